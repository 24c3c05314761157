// Another program (or another session) may write the same document at any
// time; SQLite tells this connection cheaply when someone did, and the App then
// reads everything back instead of trusting what it listed.

#include <algorithm>

#include "app/app.hpp"

namespace zq {

Status App::follow_other_connections() {
    ZQ_TRY(bool changed, document.changed_elsewhere());
    if (!changed) return success();
    return reload_after_other_connection();
}

Status App::reload_after_other_connection() {
    ZQ_TRY(settings, document.load_settings());
    ZQ_TRY(macros, document.list_macros());
    // A running macro keeps the variables it started with; they are stored when it ends.
    if (!macro_run) {
        ZQ_TRY(macro_globals, document.load_macro_variables());
    }
    ZQ_TRY_STATUS(reload());

    // A mark stays on an item still in sight: live, or listed here (the trash).
    if (!marked.empty()) {
        ZQ_TRY(std::vector<std::int64_t> live, document.live_item_ids());
        std::sort(live.begin(), live.end());
        std::erase_if(marked, [&](std::int64_t id) {
            return !std::binary_search(live.begin(), live.end(), id) && !position_of(id);
        });
    }

    // The lists' selections stay within what they list now.
    auto within = [](std::size_t selection, std::size_t count) {
        return std::min(selection, count == 0 ? std::size_t{0} : count - 1);
    };
    category_selection = within(category_selection, categories.size());
    view_selection = within(view_selection, views.size());
    macro_selection = within(macro_selection, macros.size());

    // An open picker acts on what the document holds now; the one whose item
    // is gone closes.
    if (auto* picker = mode.get_if<Mode::Prerequisites>()) {
        ZQ_TRY(bool exists, document.item_exists(picker->item_id));
        if (!exists) {
            mode = Mode::View{};
            return success();
        }
        const std::optional<std::int64_t> selected_id =
            picker->selected < picker->candidates.size()
                ? std::optional<std::int64_t>(picker->candidates[picker->selected].id)
                : std::nullopt;
        ZQ_TRY(PrerequisiteCandidates candidates, prerequisite_entries(picker->item_id));
        picker = mode.get_if<Mode::Prerequisites>();
        picker->candidates = std::move(candidates);
        std::size_t kept = 0;
        while (kept < picker->candidates.size() &&
               !(selected_id && picker->candidates.id_at(kept) == *selected_id))
            ++kept;
        picker->selected = kept < picker->candidates.size()
                               ? kept
                               : within(picker->selected, picker->candidates.size());
    } else if (auto* assign = mode.get_if<Mode::AssignCategories>(); assign && assign->item_id) {
        ZQ_TRY(bool exists, document.item_exists(*assign->item_id));
        if (!exists) mode = Mode::View{};
    }
    return success();
}

}  // namespace zq
