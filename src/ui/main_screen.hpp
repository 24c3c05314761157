#pragma once

// The parts of the main screen, one band each, drawn by `draw_screen` in this
// order: title bar, view tabs, item list, status line, function-key tiles.

#include <string_view>

#include "app/app.hpp"
#include "tui/frame.hpp"
#include "tui/rect.hpp"
#include "ui/main_screen_cache.hpp"
#include "ui/theme.hpp"

namespace zq::ui {

inline constexpr std::string_view kTooSmallMessage = "Zelvor Quandrel needs at least 40×10";
inline constexpr std::uint16_t kMinimumWidth = 40;
inline constexpr std::uint16_t kMinimumHeight = 10;

struct MainScreenBands {
    tui::Rect title;   // 2 lines with the command bar on, else none
    tui::Rect tabs;    // 1 line
    tui::Rect list;    // the rest, at least 3 lines
    tui::Rect status;  // 1 line
    tui::Rect keys;    // 2 lines; left black with the command bar off
};
MainScreenBands main_screen_bands(tui::Rect frame, bool command_bar);

// main_screen_bars.cpp
void draw_title_bar(tui::Frame& frame, App& app, const ThemePalette& palette,
                    MainScreenCache& cache, tui::Rect band);
void draw_view_tabs(tui::Frame& frame, App& app, const ThemePalette& palette, tui::Rect band);
void draw_status_line(tui::Frame& frame, const App& app, const ThemePalette& palette,
                      tui::Rect band);
void draw_function_keys(tui::Frame& frame, App& app, const ThemePalette& palette, tui::Rect band);

// main_screen_list.cpp: the empty-list text, the table or the datebook.
void draw_item_list(tui::Frame& frame, App& app, const ThemePalette& palette,
                    MainScreenCache& cache, tui::Rect band);

}  // namespace zq::ui
