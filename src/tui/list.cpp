/*
 * Draws the visible part of a list into a buffer, first correcting the caller's scroll offset so
 * that the selection is in view.
 */
#include "tui/list.hpp"

#include <algorithm>

namespace zq::tui {

void List::render(Rect area, Buffer& buffer, ListState& state) const {
    area = area.intersection(buffer.area());
    buffer.set_style(area, style);
    state.offset = std::min(state.offset, items.empty() ? 0 : items.size() - 1);
    std::optional<std::size_t> selected = state.selected;
    // A selection past the end is ignored for this drawing, but state.selected itself is left
    // unchanged.
    if (selected && *selected >= items.size())
        selected.reset();
    if (selected && area.height > 0) {
        if (*selected < state.offset)
            state.offset = *selected;
        // With height 5 and row 7 selected, an offset of 0 becomes 3, showing rows 3 to 7.
        if (*selected >= state.offset + area.height)
            state.offset = *selected + 1 - area.height;
    }
    if (area.empty())
        return;
    for (std::size_t i = state.offset; i < items.size() && i - state.offset < area.height; ++i) {
        auto y = static_cast<std::uint16_t>(area.y + (i - state.offset));
        Rect row{area.x, y, area.width, 1};
        const Line& line = items[i];
        buffer.set_style(row, line.style);
        std::uint16_t x = area.x;
        for (const auto& span : line.spans) {
            x = buffer.set_text(x, y, span.text, line.style.patched(span.style), area.right());
        }
        // Applied after the text so the highlight lies over the span styles.
        if (selected && *selected == i)
            buffer.set_style(row, highlight_style);
    }
}

}  // namespace zq::tui
