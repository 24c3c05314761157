#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tui/frame.hpp"
#include "tui/output.hpp"
#include "util/error.hpp"

namespace zq::tui {

// Keeps the last frame drawn and turns each new frame into the bytes that
// update the screen (only the changed cells).
class FrameRenderer {
  public:
    // Draws one frame of the given size, starting from a blank buffer, and returns
    // the bytes for the terminal.
    std::string render(Rect area, const std::function<void(Frame&)>& draw);
    // The next frame repaints every cell (after the screen was cleared).
    void forget() {
        previous_.reset();
        terminal_cursor_ = CursorState::unknown();
    }
    // The cursor was shown or hidden outside the frames: the next frame sets it again.
    void forget_cursor() { terminal_cursor_ = CursorState::unknown(); }
    const std::optional<Buffer>& previous() const { return previous_; }
    std::optional<Position> cursor() const { return cursor_; }

  private:
    std::optional<Buffer> previous_;
    std::optional<Position> cursor_;
    CursorState terminal_cursor_;
};

// The full-screen terminal on an output descriptor: one draw call per frame.
// Raw mode, the alternate screen and mouse capture are the caller's to switch.
class TerminalScreen {
  public:
    explicit TerminalScreen(int output_fd) : fd_(output_fd) {}

    // Draws one whole frame at the terminal's current size; a frame that
    // changes nothing writes nothing.
    Status draw(const std::function<void(Frame&)>& draw_frame);
    // Clears the screen and makes the next draw repaint everything.
    Status clear();
    Status show_cursor();
    Status hide_cursor();

  private:
    int fd_;
    FrameRenderer renderer_;
};

// The same drawing without a terminal: for screen tests. Each draw keeps the
// buffer and the bytes a terminal would have received.
class HeadlessScreen {
  public:
    HeadlessScreen(std::uint16_t width, std::uint16_t height) : area_{0, 0, width, height} {}

    void resize(std::uint16_t width, std::uint16_t height) { area_ = Rect{0, 0, width, height}; }
    void draw(const std::function<void(Frame&)>& draw_frame) {
        last_output_ = renderer_.render(area_, draw_frame);
    }

    const Buffer& buffer() const { return *renderer_.previous(); }
    // Row texts of the last frame (wide glyphs once, continuations left out).
    std::vector<std::string> lines() const { return buffer().lines(); }
    const Cell& cell(std::uint16_t x, std::uint16_t y) const { return buffer().at(x, y); }
    std::optional<Position> cursor() const { return renderer_.cursor(); }
    const std::string& last_output() const { return last_output_; }

  private:
    Rect area_;
    FrameRenderer renderer_;
    std::string last_output_;
};

}  // namespace zq::tui
