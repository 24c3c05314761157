#pragma once

#include <optional>

#include "tui/restore_on_signal.hpp"
#include "tui/terminal.hpp"
#include "util/error.hpp"

namespace zq::tui {

// The terminal in full-screen mode for as long as the object lives: raw mode on
// the input, then the alternate screen, mouse capture, bracketed paste and
// autowrap off on the output. Meanwhile the program's signal handlers are
// installed, so a program killed or stopped from outside gives the terminal back
// too (and takes it again when continued).
class TerminalSession {
public:
    // Raw mode first: when it fails, its error is returned as it is and nothing
    // needs restoring. When the full-screen sequences cannot be written, the
    // terminal is restored and that error returned.
    static Result<TerminalSession> enter(int input_fd, int output_fd);

    TerminalSession(TerminalSession&& other) noexcept;
    TerminalSession& operator=(TerminalSession&& other) noexcept;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;
    ~TerminalSession() { restore(); }

    // Gives the terminal back: raw mode off, then bracketed paste and mouse
    // capture off, autowrap on and the main screen in one write, every failure
    // ignored (the write is tried even when raw mode could not be switched off);
    // then the signal handlers are removed. Later calls do nothing.
    void restore();

private:
    TerminalSession(int output_fd, RawMode raw, RestoreOnSignal on_signal)
        : output_fd_(output_fd), raw_(std::move(raw)), on_signal_(std::move(on_signal)) {}

    int output_fd_;
    std::optional<RawMode> raw_;
    std::optional<RestoreOnSignal> on_signal_;
};

}  // namespace zq::tui
