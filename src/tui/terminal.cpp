/*
 * Switches a terminal to raw mode and back, writes bytes to it in full, and turns its input and
 * size changes into events. RawMode carries the duty to restore the settings; its fd_ is -1 once
 * that is done or handed over. EventReader::read_event loops: finished events first, then a size
 * check, then a wait and a read that feeds the decoder for the next pass.
 */
#include "tui/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tui/escape.hpp"

namespace zq::tui {

namespace {

// The error number is passed in, so building the text cannot overwrite errno before it is used.
Error system_error(std::string_view what, int error_number) {
    return Error(std::string(what)).with_cause(std::strerror(error_number));
}

}  // namespace

Result<RawMode> RawMode::enable(int fd) {
    termios saved{};
    if (tcgetattr(fd, &saved) != 0)
        return system_error("could not read the terminal settings", errno);
    termios raw = saved;
    // Ctrl-C, Ctrl-Z and Ctrl-S now arrive as bytes instead of acting on the program or its
    // output.
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG | ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    // A blocking read returns as soon as one byte is there; the time limits come from poll in
    // read_event.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSAFLUSH, &raw) != 0) {
        return system_error("could not switch the terminal to raw mode", errno);
    }
    return RawMode(fd, saved, raw);
}

RawMode::RawMode(RawMode&& other) noexcept
    : fd_(other.fd_), saved_(other.saved_), raw_(other.raw_) {
    other.fd_ = -1;
}

RawMode& RawMode::operator=(RawMode&& other) noexcept {
    if (this != &other) {
        (void)disable();
        fd_ = other.fd_;
        saved_ = other.saved_;
        raw_ = other.raw_;
        other.fd_ = -1;
    }
    return *this;
}

RawMode::~RawMode() {
    (void)disable();
}

Status RawMode::disable() {
    if (fd_ < 0)
        return success();
    int fd = fd_;
    // Cleared before the attempt, so a failed restore is not tried again by the destructor.
    fd_ = -1;
    if (tcsetattr(fd, TCSAFLUSH, &saved_) != 0) {
        return system_error("could not restore the terminal settings", errno);
    }
    return success();
}

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return system_error("could not write to the terminal", errno);
            // Full: wait until the terminal takes more instead of spinning.
            pollfd poller{fd, POLLOUT, 0};
            if (::poll(&poller, 1, -1) < 0 && errno != EINTR)
                return system_error("could not write to the terminal", errno);
            continue;
        }
        // A write may take only part: of 10 bytes with 4 written, the last 6 go round again.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return success();
}

Status enter_full_screen(int fd) {
    return write_all(fd, escape::kEnterFullScreen);
}

Status leave_full_screen(int fd) {
    return write_all(fd, escape::kLeaveFullScreen);
}

Result<ResizeEvent> terminal_size(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0)
        return system_error("could not read the terminal size", errno);
    return ResizeEvent{size.ws_col, size.ws_row};
}

// The size at the start is no event; if it cannot be read, the first size read later is reported
// as one.
EventReader::EventReader(int input_fd, int size_fd) : input_fd_(input_fd), size_fd_(size_fd) {
    auto size = terminal_size(size_fd_);
    if (size)
        last_size_ = *size;
}

Result<std::optional<Event>> EventReader::read_event(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // One read can bring several events; they are handed out one per call before more input is
        // read.
        if (auto event = decoder_.next())
            return std::optional<Event>(std::move(*event));
        if (auto size = terminal_size(size_fd_); size && (!last_size_ || !(*last_size_ == *size))) {
            last_size_ = *size;
            return std::optional<Event>(*size);
        }
        // A deadline already passed is clamped to 0 below, because poll takes a negative time as
        // no limit; with 0 it still reports waiting input.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Held bytes (a lone Esc) wait the short pause even past the time-out.
        auto wait = decoder_.waiting() ? InputDecoder::kEscapeWait
                                       : std::max(left, std::chrono::milliseconds(0));
        pollfd poller{input_fd_, POLLIN, 0};
        int ready = ::poll(&poller, 1, static_cast<int>(wait.count()));
        if (ready < 0) {
            // A handled signal (a continue after a stop) wants a frame now.
            if (errno == EINTR) return std::optional<Event>();
            return system_error("could not wait for terminal input", errno);
        }
        if (ready == 0) {
            // The pause is over, so the next pass asks the decoder again; the deadline set at the
            // start still holds.
            if (decoder_.waiting()) {
                decoder_.pause_elapsed();
                continue;
            }
            return std::optional<Event>();
        }
        // A hang-up may still leave bytes to read; the read then tells the end.
        if (poller.revents & (POLLIN | POLLHUP)) {
            char bytes[4096];
            ssize_t count = ::read(input_fd_, bytes, sizeof bytes);
            if (count == 0)
                return Error("terminal input ended");
            if (count < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return system_error("could not read terminal input", errno);
            }
            decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
            continue;
        }
        // Reached when poll reports a condition without data or hang-up; another pass could meet
        // it again at once and spin.
        return Error("terminal input failed");
    }
}

}  // namespace zq::tui
