/*
 * Keeps a frame's cells row by row in one vector and clips writes to the buffer's area. Text is
 * split into graphemes, and each passes through set_grapheme, which repairs any wide glyph it cuts
 * into before storing its own cells. clear makes the same repair, while set_style leaves symbols
 * and widths alone and needs none.
 */
#include "tui/cell_buffer.hpp"

#include <algorithm>

namespace zq::tui {

Buffer::Buffer(Rect area) : area_(area), cells_(area.area()) {}

void Buffer::reset() {
    std::fill(cells_.begin(), cells_.end(), Cell{});
}

void Buffer::clear(Rect rect) {
    Rect r = rect.intersection(area_);
    for (std::uint16_t y = r.top(); y < r.bottom(); ++y) {
        // Must run before the reset, because it finds cut glyphs by the widths of the old cells.
        blank_orphans(r.left(), y, r.width);
        for (std::uint16_t x = r.left(); x < r.right(); ++x) cell(x, y) = Cell{};
    }
}

void Buffer::set_style(Rect rect, const Style& style) {
    Rect r = rect.intersection(area_);
    for (std::uint16_t y = r.top(); y < r.bottom(); ++y) {
        for (std::uint16_t x = r.left(); x < r.right(); ++x) style.apply_to(cell(x, y).style);
    }
}

// Before cells [x, x + width) of row y are replaced: a wide glyph that starts
// inside and ends outside, or starts outside and ends inside, loses its other
// half, which becomes a blank.
void Buffer::blank_orphans(std::uint16_t x, std::uint16_t y, std::uint16_t width) {
    // With a width of 0, `last` would be the cell before x.
    if (width == 0)
        return;
    std::uint16_t last = static_cast<std::uint16_t>(x + width - 1);
    // With a wide glyph in columns 4 and 5, a write starting at 5 blanks column 4 here, and one
    // ending at 4 blanks column 5 below. The blanked half keeps its style.
    if (cell(x, y).is_continuation() && x > area_.left()) {
        Cell& owner = cell(static_cast<std::uint16_t>(x - 1), y);
        owner.symbol = " ";
        owner.width = 1;
    }
    if (cell(last, y).width == 2 && last + 1 < area_.right()) {
        Cell& tail = cell(static_cast<std::uint16_t>(last + 1), y);
        tail.symbol = " ";
        tail.width = 1;
    }
}

bool Buffer::set_grapheme(std::uint16_t x, std::uint16_t y, const Grapheme& grapheme,
                          const Style& style, std::uint16_t right) {
    std::uint16_t limit = std::min(right, area_.right());
    if (y < area_.top() || y >= area_.bottom() || x < area_.left())
        return false;
    // Added as unsigned, so a column near 65535 cannot wrap around and pass. With a limit of 80, a
    // wide glyph at column 79 needs 81 and is refused.
    if (unsigned{x} + grapheme.width > limit)
        return false;
    blank_orphans(x, y, grapheme.width);
    Cell& head = cell(x, y);
    head.symbol = grapheme.text;
    head.width = grapheme.width;
    style.apply_to(head.style);
    // The right half gets an empty symbol and width 0, which is how blank_orphans recognises it
    // later, and the same style as the left half.
    if (grapheme.width == 2) {
        Cell& tail = cell(static_cast<std::uint16_t>(x + 1), y);
        tail.symbol.clear();
        tail.width = 0;
        tail.style = head.style;
    }
    return true;
}

std::uint16_t Buffer::set_text(std::uint16_t x, std::uint16_t y, std::string_view text,
                               const Style& style, std::uint16_t right) {
    // Stops at the first grapheme that does not fit, so a narrower one after it is not drawn
    // either. A one-cell letter at column 78 of 80 followed by a wide glyph returns 79.
    for (const auto& grapheme : split_graphemes(text)) {
        if (!set_grapheme(x, y, grapheme, style, right))
            break;
        x = static_cast<std::uint16_t>(x + grapheme.width);
    }
    return x;
}

std::vector<std::string> Buffer::lines() const {
    std::vector<std::string> rows;
    rows.reserve(area_.height);
    for (std::uint16_t y = area_.top(); y < area_.bottom(); ++y) {
        std::string row;
        for (std::uint16_t x = area_.left(); x < area_.right(); ++x) row += at(x, y).symbol;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace zq::tui
