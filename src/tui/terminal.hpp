#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "tui/event.hpp"
#include "tui/input_decoder.hpp"
#include "tui/rect.hpp"
#include "util/error.hpp"

namespace zq::tui {

// Raw mode on a terminal for as long as the object lives: no signals from keys
// (ISIG), no flow control (IXON), no line editing (ICANON, IEXTEN), no echo.
// Output processing stays as it was; it only touches what we write ourselves.
class RawMode {
  public:
    static Result<RawMode> enable(int fd);

    RawMode(RawMode&& other) noexcept;
    RawMode& operator=(RawMode&& other) noexcept;
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    ~RawMode();

    // Puts the saved settings back now; later calls and the destructor do nothing.
    Status disable();
    // The settings the terminal had before raw mode.
    const termios& saved_settings() const { return saved_; }
    // The settings of raw mode itself.
    const termios& raw_settings() const { return raw_; }

private:
    RawMode(int fd, const termios& saved, const termios& raw) : fd_(fd), saved_(saved), raw_(raw) {}
    int fd_ = -1;
    termios saved_{};
    termios raw_{};
};

// Writes every byte, retrying after interruptions and short writes; while a
// non-blocking descriptor is full it waits until it can take more.
Status write_all(int fd, std::string_view bytes);

// Switches to the alternate screen, then mouse capture, bracketed paste, then
// autowrap off, in one write.
Status enter_full_screen(int fd);
// Switches bracketed paste and mouse capture off, autowrap on and leaves the
// alternate screen, in one write.
Status leave_full_screen(int fd);

// The size of the terminal on `fd` in cells (width, height).
Result<ResizeEvent> terminal_size(int fd);

// Reads events from a terminal's input. End of input and hang-up are errors, so
// a lost terminal never turns into a busy loop.
class EventReader {
  public:
    // `size_fd` is asked for the size on every read, to report a resize.
    explicit EventReader(int input_fd, int size_fd);

    // Waits up to `timeout` for one event; nothing when none came in time.
    Result<std::optional<Event>> read_event(std::chrono::milliseconds timeout);
    // The next event of the bytes already read; nothing without reading more.
    std::optional<Event> held_event() { return decoder_.next(); }

private:
    int input_fd_;
    int size_fd_;
    std::optional<ResizeEvent> last_size_;
    InputDecoder decoder_;
};

}  // namespace zq::tui
