#include "tui/restore_on_signal.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "tui/escape.hpp"

namespace zq::tui {

namespace {

// The terminal state the handlers give back and take again. A signal handler
// receives no context, so this is the program's only static mutable state:
// written only while no handler is installed (or with the signals held), read
// only by the handlers, and nothing but the descriptors and the two settings.
struct SavedTerminal {
    int input_fd = -1;
    int output_fd = -1;
    termios settings{};  // before the session
    termios raw{};       // of the session
};
SavedTerminal saved_terminal;
volatile sig_atomic_t saved_terminal_set = 0;
// Set by the SIGCONT handler, taken by the drawing: the one thing a handler
// must tell the program's own flow.
volatile sig_atomic_t redraw_requested = 0;

// Leaving on a signal also shows the cursor, which the session's own way out
// does apart.
constexpr std::string_view kLeaveOnSignal =
    escape::joined<escape::kDisableBracketedPaste, escape::kDisableMouseCapture,
                   escape::kEnableAutowrap, escape::kShowCursor, escape::kLeaveAlternateScreen>();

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

void give_terminal_back() {
    if (!saved_terminal_set) return;
    (void)::tcsetattr(saved_terminal.input_fd, TCSANOW, &saved_terminal.settings);
    write_in_handler(saved_terminal.output_fd, kLeaveOnSignal.data(), kLeaveOnSignal.size());
}

void take_terminal_again() {
    if (!saved_terminal_set) return;
    (void)::tcsetattr(saved_terminal.input_fd, TCSANOW, &saved_terminal.raw);
    write_in_handler(saved_terminal.output_fd, escape::kEnterFullScreen.data(),
                     escape::kEnterFullScreen.size());
    redraw_requested = 1;
}

// Calls `visit(slot, signal)` for every handled signal, the ending ones first;
// the slot is where its previous action is kept.
template <typename Visit>
void for_each_handled(Visit visit) {
    std::size_t slot = 0;
    for (int signal_number : RestoreOnSignal::kEndingSignals) visit(slot++, signal_number);
    for (int signal_number : RestoreOnSignal::kJobSignals) visit(slot++, signal_number);
}

sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for_each_handled([&](std::size_t, int signal_number) { sigaddset(&set, signal_number); });
    return set;
}

void set_default_action(int signal_number) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    (void)::sigaction(signal_number, &default_action, nullptr);
}

// One handler at a time, each on the signal stack.
struct sigaction handler_action(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = handled_signals();
    action.sa_flags = SA_ONSTACK;
    return action;
}

extern "C" void end_on_signal(int signal_number) {
    const int saved_errno = errno;
    give_terminal_back();
    // Again with the default action: the signal is held while this handler runs
    // and ends the program as soon as it returns (a fault, returned to, faults
    // again and ends it the same way).
    set_default_action(signal_number);
    (void)::raise(signal_number);
    errno = saved_errno;
}

extern "C" void stop_on_signal(int signal_number) {
    const int saved_errno = errno;
    give_terminal_back();
    // Stops here, by the default action, until the program is continued; then
    // this handler is put back and the SIGCONT handler, held until this one
    // returns, takes the terminal again.
    set_default_action(signal_number);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    (void)::raise(signal_number);
    (void)::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    struct sigaction again = handler_action(stop_on_signal);
    (void)::sigaction(signal_number, &again, nullptr);
    // The system does not stop a process group that no shell watches (an
    // orphaned one): the session then goes on, and takes the terminal again here.
    sigset_t pending;
    sigemptyset(&pending);
    if (::sigpending(&pending) != 0 || !sigismember(&pending, SIGCONT)) take_terminal_again();
    errno = saved_errno;
}

extern "C" void take_back_on_signal(int) {
    const int saved_errno = errno;
    take_terminal_again();
    errno = saved_errno;
}

// What a handled signal does while the handlers are installed.
struct sigaction installed_action(int signal_number) {
    if (signal_number == SIGPIPE) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        return ignore;
    }
    if (signal_number == SIGTSTP) return handler_action(stop_on_signal);
    if (signal_number == SIGCONT) return handler_action(take_back_on_signal);
    return handler_action(end_on_signal);
}

// Room for the handlers when the program's own stack is what ran out.
constexpr std::size_t kSignalStackSize = 64 * 1024;

}  // namespace

Result<RestoreOnSignal> RestoreOnSignal::install(int input_fd, const termios& saved,
                                                 const termios& raw, int output_fd) {
    if (saved_terminal_set) return Error("the terminal is already restored on signals");
    saved_terminal = SavedTerminal{input_fd, output_fd, saved, raw};
    saved_terminal_set = 1;
    redraw_requested = 0;

    RestoreOnSignal installed;
    installed.installed_ = true;
    installed.signal_stack_ = std::make_unique<char[]>(kSignalStackSize);
    stack_t stack{};
    stack.ss_sp = installed.signal_stack_.get();
    stack.ss_size = kSignalStackSize;
    if (::sigaltstack(&stack, &installed.previous_stack_) != 0) {
        Error error =
            Error("could not install the signal handler").with_cause(std::strerror(errno));
        installed.signal_stack_.reset();
        installed.remove();
        return error;
    }

    Status status = success();
    for_each_handled([&](std::size_t slot, int signal_number) {
        if (!status) return;
        struct sigaction& previous = installed.previous_[slot];
        // A signal that was ignored stays ignored.
        if (::sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            return;
        const struct sigaction action = installed_action(signal_number);
        if (::sigaction(signal_number, &action, nullptr) != 0) {
            status =
                Error("could not install the signal handler").with_cause(std::strerror(errno));
            return;
        }
        installed.replaced_[slot] = true;
    });
    if (!status) {
        installed.remove();
        return std::move(status).error();
    }
    return installed;
}

RestoreOnSignal::RestoreOnSignal(RestoreOnSignal&& other) noexcept
    : previous_(other.previous_),
      replaced_(other.replaced_),
      signal_stack_(std::move(other.signal_stack_)),
      previous_stack_(other.previous_stack_),
      installed_(other.installed_) {
    other.installed_ = false;
}

RestoreOnSignal& RestoreOnSignal::operator=(RestoreOnSignal&& other) noexcept {
    if (this != &other) {
        remove();
        previous_ = other.previous_;
        replaced_ = other.replaced_;
        signal_stack_ = std::move(other.signal_stack_);
        previous_stack_ = other.previous_stack_;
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
    for_each_handled([&](std::size_t slot, int signal_number) {
        if (replaced_[slot]) (void)::sigaction(signal_number, &previous_[slot], nullptr);
        replaced_[slot] = false;
    });
    // The handlers are gone, so nothing runs on the stack any more.
    if (signal_stack_) {
        (void)::sigaltstack(&previous_stack_, nullptr);
        signal_stack_.reset();
    }
    saved_terminal_set = 0;
    redraw_requested = 0;
}

bool RestoreOnSignal::take_redraw_request() {
    if (!redraw_requested) return false;
    redraw_requested = 0;
    return true;
}

SignalsHeld::SignalsHeld() {
    sigset_t set = handled_signals();
    (void)::sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() {
    (void)::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace zq::tui
