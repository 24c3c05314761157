#include "tui/restore_on_signal.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "tui/escape.hpp"

namespace zq::tui {

namespace {

// The terminal state the handler gives back. A signal handler receives no
// context, so this is the program's only static mutable state: written
// only while no handler is installed (or with the signals held), read only by the
// handler, and nothing but the descriptors and the saved settings.
struct SavedTerminal {
    int input_fd = -1;
    int output_fd = -1;
    termios settings{};
};
SavedTerminal saved_terminal;
volatile sig_atomic_t saved_terminal_set = 0;

// The leave sequences, joined at compile time so the handler only writes them.
template <std::size_t Size>
constexpr std::array<char, Size> joined(std::initializer_list<std::string_view> parts) {
    std::array<char, Size> out{};
    std::size_t at = 0;
    for (std::string_view part : parts)
        for (char c : part) out[at++] = c;
    return out;
}
constexpr std::size_t kLeaveSize = escape::kDisableMouseCapture.size() +
                                   escape::kEnableAutowrap.size() + escape::kShowCursor.size() +
                                   escape::kLeaveAlternateScreen.size();
constexpr std::array<char, kLeaveSize> kLeaveSequences =
    joined<kLeaveSize>({escape::kDisableMouseCapture, escape::kEnableAutowrap, escape::kShowCursor,
                        escape::kLeaveAlternateScreen});

// Async-signal-safe: write(2) and poll(2) only. A terminal that takes nothing for
// a second is given up, so a dead terminal cannot keep the program alive.
void write_in_handler(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd poller{fd, POLLOUT, 0};
            if (::poll(&poller, 1, 1000) > 0) continue;
        }
        return;
    }
}

extern "C" void restore_terminal_on_signal(int signal_number) {
    const int saved_errno = errno;
    if (saved_terminal_set) {
        (void)::tcsetattr(saved_terminal.input_fd, TCSANOW, &saved_terminal.settings);
        write_in_handler(saved_terminal.output_fd, kLeaveSequences.data(), kLeaveSequences.size());
    }
    // Again with the default action: the signal is held while this handler runs
    // and ends the program as soon as it returns.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    (void)::sigaction(signal_number, &default_action, nullptr);
    (void)::raise(signal_number);
    errno = saved_errno;
}

sigset_t the_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : RestoreOnSignal::kSignals) sigaddset(&set, signal_number);
    return set;
}

}  // namespace

Result<RestoreOnSignal> RestoreOnSignal::install(int input_fd, const termios& saved,
                                                 int output_fd) {
    if (saved_terminal_set) return Error("the terminal is already restored on signals");
    saved_terminal = SavedTerminal{input_fd, output_fd, saved};
    saved_terminal_set = 1;

    RestoreOnSignal installed;
    struct sigaction action {};
    action.sa_handler = restore_terminal_on_signal;
    action.sa_mask = the_signals();  // one restore at a time
    action.sa_flags = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction& previous = installed.previous_[i];
        if (::sigaction(kSignals[i], nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(kSignals[i], &action, nullptr) != 0) {
            Error error =
                Error("could not install the signal handler").with_cause(std::strerror(errno));
            installed.installed_ = true;
            installed.remove();
            return error;
        }
    }
    installed.installed_ = true;
    return installed;
}

RestoreOnSignal::RestoreOnSignal(RestoreOnSignal&& other) noexcept
    : previous_(other.previous_), installed_(other.installed_) {
    other.installed_ = false;
}

RestoreOnSignal& RestoreOnSignal::operator=(RestoreOnSignal&& other) noexcept {
    if (this != &other) {
        remove();
        previous_ = other.previous_;
        installed_ = other.installed_;
        other.installed_ = false;
    }
    return *this;
}

RestoreOnSignal::~RestoreOnSignal() {
    remove();
}

void RestoreOnSignal::remove() {
    if (!installed_) return;
    installed_ = false;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        (void)::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    saved_terminal_set = 0;
}

SignalsHeld::SignalsHeld() {
    sigset_t set = the_signals();
    (void)::sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() {
    (void)::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace zq::tui
