#include "ui/draw_screen.hpp"

namespace zq::ui {

void draw_overlays(tui::Frame&, App&, const ThemePalette&, OverlayCache&) {}

}  // namespace zq::ui
