/*
 * Draws the macro manager popup, listing each macro's name and key binding, or a single
 * placeholder row when there are no macros.
 */
#include "ui/list_overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

std::vector<std::string> macro_manager_rows(const std::vector<StoredMacro>& macros,
                                            std::size_t first, std::size_t count) {
    std::vector<std::string> rows;
    // Stops at the end of the list, so a window reaching past it yields fewer rows: first 5, count
    // 4 and 7 macros give rows 5 and 6.
    for (std::size_t k = first; k < macros.size() && k - first < count; ++k) {
        rows.push_back(pad_right(macros[k].name, 35) + " " + macros[k].key_binding);
    }
    return rows;
}

void draw_macro_manager(tui::Frame& frame, App& app, const ThemePalette& palette) {
    const std::size_t entries = app.macros.size();
    const tui::Rect area = popup_area(frame.area(), 76, list_height(entries, 5, 10, 24));
    const ListPopup popup{" Macro Manager ",
                          " Ins add  F2 edit  Enter run  F7/r record  a append  F6/b key  Del ",
                          true};
    if (app.macros.empty()) {
        // One placeholder row, not selected and not clickable.
        draw_list_popup(frame, palette, area, popup, list_window(area, 1, std::nullopt),
                        {"(no macros — press Insert to create one)"});
        return;
    }
    // One window serves both the row texts and the recorded hit areas, so a click lands on the
    // macro drawn there.
    const ListWindow window = list_window(area, entries, app.macro_selection);
    draw_list_popup(frame, palette, area, popup, window,
                    macro_manager_rows(app.macros, window.offset, window.count));
    record_popup_rows(app.hit_areas, window);
}

}  // namespace zq::ui
