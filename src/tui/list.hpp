#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tui/cell_buffer.hpp"
#include "tui/text.hpp"

namespace zq::tui {

// The selection and scroll position of a list. `offset` is the first row shown;
// drawing moves it just far enough to keep the selected row visible (a selection
// below the last visible row becomes the last visible row) and leaves it there
// for the caller to read.
struct ListState {
    std::optional<std::size_t> selected;
    std::size_t offset = 0;
};

// One line per entry from the top of the area; the selected entry's whole row
// gets the highlight style on top of its own. Lines are cut at the right edge.
struct List {
    std::vector<Line> items;
    Style style;            // laid over the whole area
    Style highlight_style;  // the selected row

    void render(Rect area, Buffer& buffer, ListState& state) const;
};

}  // namespace zq::tui
