/*
 * Takes over a terminal and gives it back at most once per session. The optional `raw_` doubles as
 * the mark that something is left to restore: `enter` fills it, `restore` empties it, and a move
 * takes it from the source.
 */
#include "tui/terminal_session.hpp"

namespace zq::tui {

Result<TerminalSession> TerminalSession::enter(int input_fd, int output_fd) {
    // The handler and the change it undoes take effect together: a signal in
    // between waits until both stand.
    SignalsHeld held;
    ZQ_TRY(RawMode raw, RawMode::enable(input_fd));
    auto on_signal =
        RestoreOnSignal::install(input_fd, raw.saved_settings(), raw.raw_settings(), output_fd);
    if (!on_signal) return std::move(on_signal).error();
    TerminalSession session(output_fd, std::move(raw), std::move(on_signal).value());
    if (Status entered = enter_full_screen(output_fd); !entered) {
        // Undoes raw mode as well, since the session already owns it here.
        session.restore();
        return std::move(entered).error();
    }
    return session;
}

TerminalSession::TerminalSession(TerminalSession&& other) noexcept
    : output_fd_(other.output_fd_),
      raw_(std::move(other.raw_)),
      on_signal_(std::move(other.on_signal_)) {
    // A moved-from optional still holds a value, so without this reset the source's destructor
    // would take the terminal out of full screen under the new owner.
    other.raw_.reset();
    other.on_signal_.reset();
}

TerminalSession& TerminalSession::operator=(TerminalSession&& other) noexcept {
    if (this != &other) {
        // Must run before the descriptor and raw mode are overwritten.
        restore();
        output_fd_ = other.output_fd_;
        raw_ = std::move(other.raw_);
        on_signal_ = std::move(other.on_signal_);
        other.raw_.reset();
        other.on_signal_.reset();
    }
    return *this;
}

void TerminalSession::restore() {
    if (!raw_) return;
    SignalsHeld held;
    (void)raw_->disable();
    (void)leave_full_screen(output_fd_);
    raw_.reset();
    on_signal_.reset();
}

}  // namespace zq::tui
