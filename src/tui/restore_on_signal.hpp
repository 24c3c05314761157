#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <cstddef>
#include <memory>

#include "util/error.hpp"

namespace zq::tui {

// The one set of signal handlers of the program, installed while an object
// lives. Each signal that was not ignored is handled:
// - every signal whose default action ends the process first gives the terminal
//   back (the saved settings on the input, then bracketed paste and mouse
//   capture off, autowrap on, the cursor shown and the main screen on the
//   output), then ends the program with its default action, so the exit status
//   still shows it; the handlers run on a stack of their own, so a stack
//   overflow is handled too;
// - SIGPIPE is ignored: the write that meets a closed terminal fails instead;
// - SIGTSTP gives the terminal back and stops the program;
// - SIGCONT takes the terminal back (raw settings, the full screen) and asks for
//   the whole frame to be drawn again (`take_redraw_request`).
// Only async-signal-safe calls are made in the handlers. Only one object can be
// installed at a time.
class RestoreOnSignal {
public:
    // `saved` are the settings before raw mode, `raw` those of the session.
    static Result<RestoreOnSignal> install(int input_fd, const termios& saved, const termios& raw,
                                           int output_fd);

    RestoreOnSignal(RestoreOnSignal&& other) noexcept;
    RestoreOnSignal& operator=(RestoreOnSignal&& other) noexcept;
    RestoreOnSignal(const RestoreOnSignal&) = delete;
    RestoreOnSignal& operator=(const RestoreOnSignal&) = delete;
    ~RestoreOnSignal();

    // Puts the signals' previous actions (and signal stack) back; later calls do
    // nothing.
    void remove();

    // True once after the program was continued: the screen was taken back and
    // the next frame must repaint every cell.
    static bool take_redraw_request();

    static constexpr std::array<int, 16> kEndingSignals = {
        SIGTERM, SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE,  SIGILL,
        SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
    static constexpr std::array<int, 3> kJobSignals = {SIGPIPE, SIGTSTP, SIGCONT};

private:
    RestoreOnSignal() = default;

    static constexpr std::size_t kHandled = kEndingSignals.size() + kJobSignals.size();
    std::array<struct sigaction, kHandled> previous_{};
    std::array<bool, kHandled> replaced_{};
    std::unique_ptr<char[]> signal_stack_;
    stack_t previous_stack_{};
    bool installed_ = false;
};

// Holds the handled signals back for as long as it lives (what arrives
// meanwhile is delivered when it ends), so a terminal change and the handler
// that undoes it take effect together.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_{};
};

}  // namespace zq::tui
