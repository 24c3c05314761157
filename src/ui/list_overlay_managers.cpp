/*
 * Draws the view manager popup, formatting name, kind and sort key only for the views inside the
 * scrolled window.
 */
#include "model/kinds.hpp"
#include "ui/list_overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

std::vector<std::string> view_manager_rows(const std::vector<View>& views, std::size_t first,
                                           std::size_t count) {
    std::vector<std::string> rows;
    // Both limits matter: the list's end guards the indexing, the count keeps the rows to the
    // window. With 3 views, first 1 and count 5, rows 1 and 2 are built.
    for (std::size_t k = first; k < views.size() && k - first < count; ++k) {
        const View& view = views[k];
        rows.push_back(pad_right(view.name, 18) + " " + pad_right(as_text(view.kind), 9) +
                       " sort: " + view.sort_key);
    }
    return rows;
}

// 66 columns wide so that the whole title fits on the border.
void draw_view_manager(tui::Frame& frame, const App& app, const ThemePalette& palette) {
    const std::size_t entries = app.views.size();
    const tui::Rect area = popup_area(frame.area(), 66, list_height(entries, 4, 0, 20));
    const ListWindow window = list_window(area, entries, app.view_selection);
    draw_list_popup(
        frame, palette, area,
        {" View Manager  (n add · e edit · Ctrl-↑↓ move · Delete discard) ", std::nullopt, true},
        window, view_manager_rows(app.views, window.offset, window.count));
}

}  // namespace zq::ui
