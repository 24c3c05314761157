/*
 * Draws a box into a cell buffer in three layers: the style over the clipped area, the border
 * glyphs, then the titles over the border. Clipping comes first, so a box reaching past the buffer
 * gets its border along the visible edge.
 */
#include "tui/block.hpp"

namespace zq::tui {

namespace {

// Corners are tested before edges. In a one-row box top and bottom are both true, and the top
// corners win.
const char* border_symbol(bool top, bool bottom, bool left, bool right) {
    if (top && left)
        return "┌";
    if (top && right)
        return "┐";
    if (bottom && left)
        return "└";
    if (bottom && right)
        return "┘";
    if (top || bottom)
        return "─";
    return "│";
}

}  // namespace

void Block::render(Rect area, Buffer& buffer) const {
    area = area.intersection(buffer.area());
    buffer.set_style(area, style);
    // Has to come before the subtractions below, which could wrap for a zero width or height.
    if (area.empty())
        return;
    Style edge = style.patched(border_style);
    const std::uint16_t last_x = static_cast<std::uint16_t>(area.right() - 1);
    const std::uint16_t last_y = static_cast<std::uint16_t>(area.bottom() - 1);
    for (std::uint16_t y = area.top(); y <= last_y; ++y) {
        bool top = y == area.top(), bottom = y == last_y;
        bool border_row = top || bottom;
        // An inner row takes two passes: with columns 0 to 9, x jumps from 0 to 8 and the
        // increment lands on 9.
        for (std::uint16_t x = area.left(); x <= last_x; ++x) {
            bool left = x == area.left(), right = x == last_x;
            if (border_row || left || right) {
                buffer.set_grapheme(x, y, Grapheme{border_symbol(top, bottom, left, right), 1},
                                    edge);
            }
            // Between the side borders of an inner row there is nothing to draw.
            if (!border_row && left && last_x > x)
                x = static_cast<std::uint16_t>(last_x - 1);
        }
    }
    // last_x is the exclusive limit, so the right corner survives. The height test keeps a bottom
    // title from overwriting the top one in a one-row box.
    if (area.width > 2) {
        auto title_x = static_cast<std::uint16_t>(area.x + 1);
        buffer.set_text(title_x, area.top(), title, edge, last_x);
        if (bottom_title && area.height > 1)
            buffer.set_text(title_x, last_y, *bottom_title, edge, last_x);
    }
}

}  // namespace zq::tui
