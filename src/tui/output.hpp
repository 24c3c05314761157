#pragma once

#include <optional>
#include <string>

#include "tui/cell_buffer.hpp"

namespace zq::tui {

// The SGR sequence that sets a cell style from a reset state: named colours as
// 30-37/90-97 (foreground) and 40-47/100-107 (background), RGB as 38;2;r;g;b and
// 48;2;r;g;b, bold as 1.
std::string sgr_sequence(const CellStyle& style);

// The bytes that turn a terminal showing `previous` into one showing `next`:
// only cells that differ are written, each run after one cursor move, and the
// style is set only where it changes. Without a previous frame of the same size
// the screen is cleared and every cell written. Ends with the style reset and
// the cursor shown at `cursor` or hidden.
std::string encode_frame(const Buffer* previous, const Buffer& next,
                         std::optional<Position> cursor);

}  // namespace zq::tui
