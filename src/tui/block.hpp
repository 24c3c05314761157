#pragma once

#include <optional>
#include <string>

#include "tui/cell_buffer.hpp"

namespace zq::tui {

// A box with a one-cell border on all four sides, a title on the top border and
// optionally one on the bottom border. Titles start one cell after the left
// corner and are cut before the right corner, exactly as given (blanks kept).
struct Block {
    std::string title;
    std::optional<std::string> bottom_title;
    Style style;         // laid over the whole area, border included
    Style border_style;  // the border and both titles, on top of `style`

    // The area inside the border.
    static Rect inner(Rect area) { return area.inner(1); }

    void render(Rect area, Buffer& buffer) const;
};

}  // namespace zq::tui
