#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tui/rect.hpp"

namespace zq {

// The clickable areas of the last frame drawn; every draw clears and refills
// them, so a click is tested against what the user saw.
struct HitAreas {
    std::vector<std::pair<tui::Rect, std::int64_t>> item_rows;      // area, item id
    std::vector<std::size_t> item_drawn_rows;  // per item row: its index among the drawn rows
    std::vector<std::pair<tui::Rect, std::size_t>> column_areas;    // area, column index
    std::vector<tui::Rect> function_keys;                           // F1, F2, ... in order
    std::vector<tui::Rect> view_tabs;                               // one per view, in order
    std::vector<tui::Rect> popup_rows;                              // k-th row of the popup list
    std::vector<tui::Rect> popups;  // frames of the popups drawn over the main screen

    void clear() {
        item_rows.clear();
        item_drawn_rows.clear();
        column_areas.clear();
        function_keys.clear();
        view_tabs.clear();
        popup_rows.clear();
        popups.clear();
    }
    bool operator==(const HitAreas&) const = default;
};

}  // namespace zq
