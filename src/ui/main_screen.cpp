#include "ui/draw_screen.hpp"

namespace zq::ui {

void draw_screen(tui::Frame& frame, App& app, ScreenCache& cache) {
    app.hit_areas.clear();
    draw_overlays(frame, app, theme_palette(app.preferences.theme), cache.overlays);
}

}  // namespace zq::ui
