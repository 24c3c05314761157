/*
 * Shows the document's rule conflicts in a popup, one formatted line for each conflict that fits.
 */
#include <fmt/format.h>

#include <algorithm>

#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

std::vector<std::string> rule_conflict_lines(const std::vector<RuleConflict>& conflicts) {
    std::vector<std::string> lines;
    lines.reserve(conflicts.size());
    for (const auto& conflict : conflicts) {
        lines.push_back(
            fmt::format("#{} {} — {}", conflict.item_id, conflict.item_text, conflict.message));
    }
    return lines;
}

// The conflicts are read anew on every frame; a failing read shows none.
void draw_rule_conflicts(tui::Frame& frame, App& app, const ThemePalette& palette) {
    std::vector<RuleConflict> conflicts;
    if (auto listed = app.document.list_rule_conflicts(); listed.ok()) {
        conflicts = std::move(*listed);
    }
    // The height comes from the full count: 3 conflicts give 3 + 4 = 7 rows, 10 give 14 and 30
    // stop at 22.
    const tui::Rect area = popup_area(frame.area(), 90, list_height(conflicts.size(), 4, 7, 22));
    // Taken before the resize below, which empties the list when the popup has no inner rows;
    // existing conflicts would otherwise be reported as none.
    const bool none = conflicts.empty();
    // Lines below the popup's inner area would be cut anyway.
    conflicts.resize(std::min<std::size_t>(conflicts.size(), popup_inner(area).height));
    std::vector<tui::Line> lines;
    if (none) {
        lines.emplace_back("No rule conflicts.");
    } else {
        for (auto& line : rule_conflict_lines(conflicts)) lines.emplace_back(std::move(line));
    }
    draw_text_popup(frame, palette, area, "Rule Conflicts  (any key closes)", std::move(lines));
}

}  // namespace zq::ui
