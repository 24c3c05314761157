/*
 * Turns a theme name into a palette of seven colours and builds the recurring text styles from it.
 * The name is compared with each known theme in turn, and the last return serves every other text,
 * so a lookup has no failure to handle. The style functions keep no state and read only the
 * palette they are given, so a new theme takes effect with the next palette passed in.
 */
#include "ui/theme.hpp"

namespace zq {

namespace {

using tui::Color;
using tui::NamedColor;

constexpr Color hex(std::uint32_t value) {
    return Color::hex(value);
}

}  // namespace

// The values are matched to the palette's fields by position: bar background and text, list
// background, heading, selection background and text, list text. In amber the third value,
// 0x201800, is thus the list background. As all fields share one type, a swapped pair would still
// compile.
ThemePalette theme_palette(std::string_view name) {
    if (name == "mono") {
        return {NamedColor::Black,    NamedColor::White, NamedColor::Gray, NamedColor::Black,
                NamedColor::DarkGray, hex(0xffffff),     NamedColor::Black};
    }
    if (name == "amber") {
        return {NamedColor::Black, hex(0xffbf00), hex(0x201800), hex(0xffbf00),
                hex(0x703800),     hex(0xffffff), hex(0xffbf00)};
    }
    if (name == "greenscreen") {
        return {NamedColor::Black, hex(0x79a86b), hex(0x030704), hex(0x9ac58d),
                hex(0x284b2f),     hex(0xdce8d8), hex(0x8fbd80)};
    }
    if (name == "nord") {
        return {hex(0x2e3440), hex(0x88c0d0), hex(0x3b4252), hex(0xeceff4),
                hex(0xeceff4), hex(0x2e3440), hex(0xeceff4)};
    }
    if (name == "catppuccin-mocha") {
        return {hex(0x181825), hex(0xcba6f7), hex(0x1e1e2e), hex(0xcdd6f4),
                hex(0xcba6f7), hex(0x11111b), hex(0xcdd6f4)};
    }
    // classic, and every other name
    return {hex(0x000080), NamedColor::Cyan, hex(0xc0c0c0),    hex(0x000080),
            hex(0x800000), hex(0xffffff),    NamedColor::Black};
}

tui::Style bar_style(const ThemePalette& palette, bool bold) {
    return tui::Style::colors(fixed_colors::kBarText, palette.bar_bg).with_bold(bold);
}

tui::Style status_style(const ThemePalette& palette) {
    return tui::Style::colors(palette.bar_fg, palette.bar_bg);
}

tui::Style list_style(const ThemePalette& palette) {
    return tui::Style::colors(palette.list_fg, palette.list_bg);
}

// Headings use the list's background, so they differ from item rows only by text colour and bold.
tui::Style heading_style(const ThemePalette& palette, bool bold) {
    return tui::Style::colors(palette.heading_fg, palette.list_bg).with_bold(bold);
}

tui::Style selection_style(const ThemePalette& palette, bool bold) {
    return tui::Style::colors(palette.selection_fg, palette.selection_bg).with_bold(bold);
}

tui::Style popup_border_style(const ThemePalette& palette) {
    return tui::Style::colors(palette.bar_fg, palette.bar_bg);
}

// The text is white in every theme, so a new palette needs a bar background on which white can be
// read.
tui::Style popup_content_style(const ThemePalette& palette) {
    return tui::Style::colors(fixed_colors::kBarText, palette.bar_bg);
}

}  // namespace zq
