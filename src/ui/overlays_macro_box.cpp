#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

// The message of a running macro; the only text popup that wraps its lines.
void draw_macro_box(tui::Frame& frame, const ThemePalette& palette, const Mode::MacroBox& box) {
    draw_text_popup(
        frame, palette, popup_area(frame.area(), 70, 9), box.title,
        {tui::Line(box.message), tui::Line(""), tui::Line("Press any key to continue the macro")},
        /*wrap=*/true);
}

void draw_macro_get_key(tui::Frame& frame, const ThemePalette& palette) {
    draw_text_popup(frame, palette, popup_area(frame.area(), 58, 7), "Macro Input",
                    {tui::Line("Press a key for the macro, or Esc to cancel")});
}

}  // namespace zq::ui
