#include "tui/output.hpp"

#include <fmt/format.h>

#include "tui/escape.hpp"
#include "util/unicode.hpp"

namespace zq::tui {

namespace {

void append_color(std::string& out, const Color& color, bool foreground) {
    if (color.is_named()) {
        auto n = static_cast<unsigned>(color.named());
        unsigned base = foreground ? (n < 8 ? 30 : 90) : (n < 8 ? 40 : 100);
        out += fmt::format(";{}", base + n % 8);
    } else {
        Rgb rgb = color.rgb_value();
        out += fmt::format(";{};2;{};{};{}", foreground ? 38 : 48, rgb.red, rgb.green, rgb.blue);
    }
}

// True when the symbol is more than one code point: terminals disagree on how
// wide such clusters are.
bool is_multi_code_point(const std::string& symbol) {
    if (symbol.empty())
        return false;
    DecodedChar first = decode_utf8(symbol, 0);
    return std::max<std::size_t>(first.length, 1) < symbol.size();
}

}  // namespace

std::string sgr_sequence(const CellStyle& style) {
    std::string out = "\x1b[0";
    if (style.bold)
        out += ";1";
    if (style.fg)
        append_color(out, *style.fg, true);
    if (style.bg)
        append_color(out, *style.bg, false);
    out += "m";
    return out;
}

CursorState cursor_after_frame(const Buffer& next, std::optional<Position> cursor) {
    if (cursor && next.area().contains(*cursor))
        return CursorState::shown(*cursor);
    return CursorState::hidden();
}

std::string encode_frame(const Buffer* previous, CursorState previous_cursor, const Buffer& next,
                         std::optional<Position> cursor) {
    const Rect area = next.area();
    const bool full = previous == nullptr || previous->area() != area;
    const CursorState wanted = cursor_after_frame(next, cursor);
    // Hide and show only when the visibility or the place changes (each toggle
    // restarts the terminal's blink); hidden while it moves, so it does not
    // flicker across the screen as cells are written.
    const bool hide_first = !previous_cursor.known ||
                            (previous_cursor.shown_at && previous_cursor != wanted);
    const bool show_last = wanted.shown_at && (hide_first || !previous_cursor.shown_at);

    std::string out;
    if (hide_first)
        out += escape::kHideCursor;
    if (full) {
        out += escape::kResetStyle;
        out += escape::kClearScreen;
    }
    bool wrote_cells = full;
    std::optional<CellStyle> current_style;
    std::optional<Position> at;  // where the terminal's cursor is, when known
    for (std::uint16_t y = area.top(); y < area.bottom(); ++y) {
        bool rewrite_rest = false;  // after a cluster the terminal may draw wider
        for (std::uint16_t x = area.left(); x < area.right(); ++x) {
            const Cell& cell = next.at(x, y);
            if (cell.is_continuation())
                continue;
            if (!full && !rewrite_rest && previous->at(x, y) == cell)
                continue;
            wrote_cells = true;
            if (!at || at->x != x || at->y != y)
                out += escape::move_cursor(Position{x, y});
            if (!current_style || *current_style != cell.style) {
                out += sgr_sequence(cell.style);
                current_style = cell.style;
            }
            out += cell.symbol;
            auto after = static_cast<unsigned>(x) + cell.width;
            if (is_multi_code_point(cell.symbol)) {
                // Placed explicitly after it, whatever width the terminal gave it.
                at.reset();
                rewrite_rest = true;
            } else if (after < area.right()) {
                at = Position{static_cast<std::uint16_t>(after), y};
            } else {
                // At the right edge the terminal's cursor position is not reliable.
                at.reset();
            }
        }
    }
    if (wrote_cells)
        out += escape::kResetStyle;
    if (wanted.shown_at && (wrote_cells || show_last || previous_cursor != wanted))
        out += escape::move_cursor(*wanted.shown_at);
    if (show_last)
        out += escape::kShowCursor;
    return out;
}

std::string encode_frame(const Buffer* previous, const Buffer& next,
                         std::optional<Position> cursor) {
    return encode_frame(previous, CursorState::unknown(), next, cursor);
}

}  // namespace zq::tui
