/*
 * Draws the question of a pending confirmation above its key hints, in a popup of nominally 66 by
 * 7 cells.
 */
#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

void draw_confirm(tui::Frame& frame, const ThemePalette& palette, const Mode::Confirm& confirm) {
    draw_text_popup(frame, palette, popup_area(frame.area(), 66, 7), "Confirm",
                    {tui::Line(confirm.question), tui::Line(""),
                     tui::Line("Enter/Y confirms · N/Esc cancels")});
}

}  // namespace zq::ui
