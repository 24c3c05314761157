#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/graphemes.hpp"
#include "tui/rect.hpp"
#include "tui/style.hpp"

namespace zq::tui {

// One terminal cell: one grapheme of width 1 or 2, or (width 0, empty symbol)
// the right half of the wide glyph in the cell before it.
struct Cell {
    std::string symbol = " ";
    std::uint8_t width = 1;
    CellStyle style;

    bool is_continuation() const { return width == 0; }
    bool operator==(const Cell&) const = default;
};

// The cells of one frame. Every write is clipped to the buffer's area, and a
// wide glyph is never left half drawn: overwriting either half blanks the other.
class Buffer {
  public:
    explicit Buffer(Rect area);

    Rect area() const { return area_; }
    const Cell& at(std::uint16_t x, std::uint16_t y) const { return cells_[index(x, y)]; }

    // Every cell blank with the default style.
    void reset();
    // Resets the cells of `rect` (clipped to the buffer).
    void clear(Rect rect);
    // Lays `style` over every cell of `rect`; the symbols stay.
    void set_style(Rect rect, const Style& style);

    // Draws text from (x, y) rightwards, never past `right` (exclusive) or the
    // buffer's edge; a wide glyph that would cross the edge is not drawn. The
    // style is laid over what the cells had. Returns the column after the last
    // cell drawn.
    std::uint16_t set_text(std::uint16_t x, std::uint16_t y, std::string_view text,
                           const Style& style, std::uint16_t right = 65535);
    // One grapheme at (x, y); false (nothing drawn) when it does not fit before `right`.
    bool set_grapheme(std::uint16_t x, std::uint16_t y, const Grapheme& grapheme,
                      const Style& style, std::uint16_t right = 65535);

    // The text of each row, continuation cells left out.
    std::vector<std::string> lines() const;

    bool operator==(const Buffer&) const = default;

  private:
    std::size_t index(std::uint16_t x, std::uint16_t y) const {
        return std::size_t{static_cast<std::uint16_t>(y - area_.y)} * area_.width +
               static_cast<std::uint16_t>(x - area_.x);
    }
    Cell& cell(std::uint16_t x, std::uint16_t y) { return cells_[index(x, y)]; }
    void blank_orphans(std::uint16_t x, std::uint16_t y, std::uint16_t width);

    Rect area_;
    std::vector<Cell> cells_;
};

}  // namespace zq::tui
