#include "tui/output.hpp"

#include <fmt/format.h>

#include "tui/escape.hpp"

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

std::string encode_frame(const Buffer* previous, const Buffer& next,
                         std::optional<Position> cursor) {
    const Rect area = next.area();
    const bool full = previous == nullptr || previous->area() != area;
    std::string out;
    // Hidden while drawing so the cursor does not flicker across the screen.
    out += escape::kHideCursor;
    if (full) {
        out += escape::kResetStyle;
        out += escape::kClearScreen;
    }
    std::optional<CellStyle> current_style;
    std::optional<Position> at;  // where the terminal's cursor is, when known
    for (std::uint16_t y = area.top(); y < area.bottom(); ++y) {
        for (std::uint16_t x = area.left(); x < area.right(); ++x) {
            const Cell& cell = next.at(x, y);
            if (cell.is_continuation())
                continue;
            if (!full && previous->at(x, y) == cell)
                continue;
            if (!at || at->x != x || at->y != y)
                out += escape::move_cursor(Position{x, y});
            if (!current_style || *current_style != cell.style) {
                out += sgr_sequence(cell.style);
                current_style = cell.style;
            }
            out += cell.symbol;
            auto after = static_cast<unsigned>(x) + cell.width;
            // At the right edge the terminal's cursor position is not reliable.
            if (after < area.right()) {
                at = Position{static_cast<std::uint16_t>(after), y};
            } else {
                at.reset();
            }
        }
    }
    out += escape::kResetStyle;
    if (cursor && area.contains(*cursor)) {
        out += escape::move_cursor(*cursor);
        out += escape::kShowCursor;
    }
    return out;
}

}  // namespace zq::tui
