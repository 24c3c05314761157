/*
 * Draws the popup menu of a running macro, with the macro's own title and prompt on the frame, and
 * records the visible rows for the mouse.
 */
#include "ui/list_overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

// The menu a running macro shows; its rows are recorded for the mouse.
void draw_macro_menu(tui::Frame& frame, App& app, const ThemePalette& palette,
                     const Mode::MacroMenu& menu) {
    const std::size_t entries = menu.choices.size();
    const tui::Rect area = popup_area(frame.area(), 64, list_height(entries, 5, 8, 22));
    const ListWindow window = list_window(area, entries, menu.selected);
    std::vector<std::string> rows;
    // Labels are indexed unchecked, so the window must end within the choices.
    for (std::size_t k = window.offset; k < window.end(); ++k) {
        rows.push_back(menu.choices[k].label);
    }
    draw_list_popup(
        frame, palette, area,
        {" " + menu.title + " ", " " + menu.prompt + " · Enter chooses · Esc cancels ", true},
        window, rows);
    record_popup_rows(app.hit_areas, window);
}

}  // namespace zq::ui
