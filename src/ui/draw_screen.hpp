#pragma once

#include "app/app.hpp"
#include "tui/frame.hpp"
#include "ui/screen_cache.hpp"
#include "ui/theme.hpp"

namespace zq::ui {

// Draws one whole frame from the App: the main screen, then the overlay of the
// current mode. Refills the App's hit areas and keeps the current row visible.
void draw_screen(tui::Frame& frame, App& app, ScreenCache& cache);

// Draws the overlay of the current mode over the main screen (nothing on the
// main screen itself) and records its clickable rows.
void draw_overlays(tui::Frame& frame, App& app, const ThemePalette& palette, OverlayCache& cache);

}  // namespace zq::ui
