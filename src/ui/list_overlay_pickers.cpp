/*
 * Draws the popup that marks which candidates an item waits for. `draw_prerequisites` finds the
 * visible window, reads and sorts the item's prerequisite ids, and lets `prerequisite_rows` build
 * the text of that window alone.
 */
#include <algorithm>

#include "ui/list_overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

std::vector<std::string> prerequisite_rows(const PrerequisiteCandidates& candidates,
                                           const std::vector<std::int64_t>& prerequisite_ids,
                                           std::size_t first, std::size_t count) {
    std::vector<std::string> rows;
    // Counting from `first` avoids the overflow that `first + count` could have; a window past the
    // end gives fewer rows, or none.
    for (std::size_t k = first; k < candidates.size() && k - first < count; ++k) {
        // Relies on the caller having sorted the ids.
        const bool waits_for = std::binary_search(prerequisite_ids.begin(), prerequisite_ids.end(),
                                                  candidates.id_at(k));
        rows.push_back((waits_for ? "[×] " : "[ ] ") + candidates.text_at(k));
    }
    return rows;
}

// The picker reads the item's prerequisites once per frame; a failing read
// shows no check marks.
void draw_prerequisites(tui::Frame& frame, App& app, const ThemePalette& palette,
                        const Mode::Prerequisites& picker) {
    const std::size_t entries = picker.candidates.size();
    const tui::Rect area = popup_area(frame.area(), 76, list_height(entries, 4, 8, 22));
    const ListWindow window = list_window(area, entries, picker.selected);
    std::vector<std::int64_t> prerequisite_ids;
    if (auto ids = app.document.prerequisite_ids(picker.item_id); ids.ok()) {
        prerequisite_ids = std::move(*ids);
        // The row builder's binary search needs this order; without it, marks could be missing.
        std::sort(prerequisite_ids.begin(), prerequisite_ids.end());
    }
    draw_list_popup(
        frame, palette, area,
        {" Prerequisites  (Space toggles · Enter closes) ", std::nullopt, true}, window,
        prerequisite_rows(picker.candidates, prerequisite_ids, window.offset, window.count));
}

}  // namespace zq::ui
