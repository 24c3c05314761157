#pragma once

#include <signal.h>
#include <termios.h>

#include <array>

#include "util/error.hpp"

namespace zq::tui {

// The one signal handler of the program. While an object lives, SIGTERM, SIGHUP,
// SIGINT and SIGQUIT (each one that is not ignored) first give the terminal back:
// the saved settings on the input, then mouse capture off, autowrap on, the
// cursor shown and the main screen on the output; then the signal ends the
// program with its default action, so the exit status still shows it. A signal
// that was ignored stays ignored. Only one object can be installed at a time.
class RestoreOnSignal {
public:
    static Result<RestoreOnSignal> install(int input_fd, const termios& saved, int output_fd);

    RestoreOnSignal(RestoreOnSignal&& other) noexcept;
    RestoreOnSignal& operator=(RestoreOnSignal&& other) noexcept;
    RestoreOnSignal(const RestoreOnSignal&) = delete;
    RestoreOnSignal& operator=(const RestoreOnSignal&) = delete;
    ~RestoreOnSignal();

    // Puts the signals' previous actions back; later calls do nothing.
    void remove();

    static constexpr std::array<int, 4> kSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

private:
    RestoreOnSignal() = default;

    std::array<struct sigaction, kSignals.size()> previous_{};
    bool installed_ = false;
};

// Holds the four signals back for as long as it lives (what arrives meanwhile is
// delivered when it ends), so a terminal change and the handler that undoes it
// take effect together.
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
