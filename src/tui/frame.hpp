#pragma once

#include <optional>
#include <vector>

#include "tui/cell_buffer.hpp"
#include "tui/rect.hpp"

namespace zq::tui {

// One frame being drawn: a blank cell buffer of the screen's size and where the
// terminal cursor is to be shown (hidden when never placed).
class Frame {
  public:
    explicit Frame(Rect area) : buffer_(area) {}

    Rect area() const { return buffer_.area(); }
    Buffer& buffer() { return buffer_; }
    const Buffer& buffer() const { return buffer_; }

    void set_cursor(Position position) { cursor_ = position; }
    std::optional<Position> cursor() const { return cursor_; }

    // Widgets draw through their own `render(area, buffer)`; these read better at call sites.
    template <typename Widget>
    void render(const Widget& widget, Rect area) {
        widget.render(area, buffer_);
    }
    template <typename Widget, typename State>
    void render(const Widget& widget, Rect area, State& state) {
        widget.render(area, buffer_, state);
    }

    // Resets every cell of the area (what a popup does before it draws); the
    // area is kept in `cleared`, so that what lies under a popup can be told.
    void clear(Rect area) {
        buffer_.clear(area);
        cleared_.push_back(area);
    }
    const std::vector<Rect>& cleared() const { return cleared_; }
    // Lays a style over every cell of the area.
    void fill(Rect area, const Style& style) { buffer_.set_style(area, style); }

  private:
    Buffer buffer_;
    std::optional<Position> cursor_;
    std::vector<Rect> cleared_;
};

}  // namespace zq::tui
