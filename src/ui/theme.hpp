#pragma once

#include <string_view>

#include "tui/style.hpp"

namespace zq {

// The seven colours of a theme.
struct ThemePalette {
    tui::Color bar_bg;        // title bar, tabs, status line, key tiles, every popup
    tui::Color bar_fg;        // status text, too-small message, popup border and title
    tui::Color list_bg;       // tab band, item list, header, footer, section lines, datebook
    tui::Color heading_fg;    // section lines, column header, footer, datebook dates
    tui::Color selection_bg;  // selected cell, datebook row, popup list highlight
    tui::Color selection_fg;
    tui::Color list_fg;  // item rows that are not done

    bool operator==(const ThemePalette&) const = default;
};

// The palette of the theme with exactly this name (case-sensitive): mono, nord,
// amber, greenscreen or catppuccin-mocha; any other text gives classic.
ThemePalette theme_palette(std::string_view name);

// Colours that do not depend on the theme.
namespace fixed_colors {
inline constexpr tui::Color kFrameBackground = tui::NamedColor::Black;
inline constexpr tui::Color kBarText =
    tui::NamedColor::White;  // title bar, tabs, tiles, popup content
inline constexpr tui::Color kDoneText = tui::NamedColor::DarkGray;  // done rows, placeholder
inline constexpr tui::Color kSelectedLabel = tui::NamedColor::Yellow;
// Macro source colouring in the editor box.
inline constexpr tui::Color kMacroPunctuation = tui::NamedColor::DarkGray;
inline constexpr tui::Color kMacroLabel = tui::NamedColor::LightGreen;
inline constexpr tui::Color kMacroCommand = tui::NamedColor::LightCyan;
inline constexpr tui::Color kMacroPersistentVariable = tui::NamedColor::LightYellow;
inline constexpr tui::Color kMacroVariable = tui::NamedColor::Yellow;
inline constexpr tui::Color kMacroKeyName = tui::NamedColor::LightMagenta;
inline constexpr tui::Color kMacroNumber = tui::NamedColor::LightBlue;
inline constexpr tui::Color kMacroText = tui::NamedColor::White;
}  // namespace fixed_colors

// The recurring style combinations the drawing builds from a palette. A style
// that is not bold asks for nothing about bold, so laying it over a bold cell
// keeps the cell bold.
tui::Style bar_style(const ThemePalette& palette, bool bold);               // White on bar_bg
tui::Style status_style(const ThemePalette& palette);                       // bar_fg on bar_bg
tui::Style list_style(const ThemePalette& palette);                         // list_fg on list_bg
tui::Style heading_style(const ThemePalette& palette, bool bold = true);    // heading_fg on list_bg
tui::Style selection_style(const ThemePalette& palette, bool bold = true);  // selection colours
tui::Style popup_border_style(const ThemePalette& palette);                 // bar_fg on bar_bg
tui::Style popup_content_style(const ThemePalette& palette);                // White on bar_bg

}  // namespace zq
