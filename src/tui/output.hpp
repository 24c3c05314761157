#pragma once

#include <optional>
#include <string>

#include "tui/cell_buffer.hpp"

namespace zq::tui {

// The SGR sequence that sets a cell style from a reset state: named colours as
// 30-37/90-97 (foreground) and 40-47/100-107 (background), RGB as 38;2;r;g;b and
// 48;2;r;g;b, bold as 1.
std::string sgr_sequence(const CellStyle& style);

// What the terminal's cursor shows: nothing known (before the first frame, or
// after something else showed or hid it), hidden, or shown at a cell.
struct CursorState {
    bool known = false;
    std::optional<Position> shown_at;  // when known: absent means hidden

    static CursorState unknown() { return {}; }
    static CursorState hidden() { return {true, std::nullopt}; }
    static CursorState shown(Position at) { return {true, at}; }
    bool operator==(const CursorState&) const = default;
};

// The bytes that turn a terminal showing `previous` with its cursor as
// `previous_cursor` into one showing `next` with the cursor at `cursor` (hidden
// when absent or outside the frame). Only cells that differ are written, each run
// after one cursor move, and the style is set only where it changes; after a
// cluster of more than one code point the cursor is placed explicitly and the
// rest of its row is written again, so a terminal that draws the cluster wider
// than its cells can neither shift nor leave behind what follows. Without a
// previous frame of the same size the screen is cleared and every cell written.
// The cursor is hidden or shown only when its visibility or place changes: an
// unchanged frame is no bytes at all.
std::string encode_frame(const Buffer* previous, CursorState previous_cursor, const Buffer& next,
                         std::optional<Position> cursor);

// The same with nothing known about the cursor before.
std::string encode_frame(const Buffer* previous, const Buffer& next,
                         std::optional<Position> cursor);

// The cursor state a terminal is left in by `encode_frame` with this `cursor`.
CursorState cursor_after_frame(const Buffer& next, std::optional<Position> cursor);

}  // namespace zq::tui
