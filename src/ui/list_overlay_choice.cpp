#include "ui/list_overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

// The choice list of a settings row, drawn alone over the main screen. Its rows
// are recorded for the mouse as they show, following the scroll.
void draw_choice_list(tui::Frame& frame, App& app, const ThemePalette& palette,
                      const Mode::Choose& choose) {
    const std::size_t entries = choose.choices.size();
    const tui::Rect area = popup_area(frame.area(), 58, list_height(entries, 2, 5, 18));
    const ListWindow window = list_window(area, entries, choose.selected);
    std::vector<std::string> rows;
    for (std::size_t k = window.offset; k < window.end(); ++k) {
        rows.push_back(choose.choices[k].label);
    }
    draw_list_popup(frame, palette, area,
                    {" Choose  (↑↓ · Enter/Space · Esc) ", std::nullopt, true}, window, rows);
    record_popup_rows(app.hit_areas, window);
}

}  // namespace zq::ui
