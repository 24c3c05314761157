/*
 * Handles keys for the prerequisite and category pickers. Each handler ignores keys while its
 * screen is not open, offers the key to the list movement first, then lets Space toggle the
 * selected row in the document and Enter or Esc return to the main screen. Space first asks
 * whether another connection wrote, because a reload can change which row the selection names.
 */
#include "app/app.hpp"
#include "app/list_moves.hpp"

namespace zq {

Status App::handle_prerequisites_key(const KeyPress& key) {
    auto* picker = mode.get_if<Mode::Prerequisites>();
    if (picker == nullptr) return success();
    if (move_list_selection(key, picker->selected, picker->candidates.size())) return success();
    if (key.is_char(U' ')) {
        // A list another writer changed is shown again before Space acts on it.
        ZQ_TRY(bool changed_elsewhere, document.changed_elsewhere());
        // This press toggles nothing: the reload may have moved the selection or closed the
        // picker, which would leave `picker` dangling. Space must be pressed again on the fresh
        // list.
        if (changed_elsewhere) return reload_after_other_connection();
        // Also covers an empty list, where selection 0 is not below size 0.
        if (picker->selected >= picker->candidates.size()) return success();
        ZQ_TRY_STATUS(document.toggle_prerequisite(picker->item_id,
                                                   picker->candidates.id_at(picker->selected)));
        // The picker keeps its candidates; the main screen's prerequisite
        // counts are drawn again.
        mark_content_changed();
        status = "Prerequisite changed";
        return success();
    }
    if (key.code == KeyCode::Enter || key.code == KeyCode::Esc) mode = Mode::View{};
    return success();
}

// The item the picker was opened for wins over the current item; none when there is neither.
std::optional<std::int64_t> App::category_picker_item() const {
    if (const auto* picker = mode.get_if<Mode::AssignCategories>(); picker && picker->item_id)
        return picker->item_id;
    if (const Item* item = current_item()) return item->id;
    return std::nullopt;
}

Status App::handle_assign_categories_key(const KeyPress& key) {
    if (!mode.is<Mode::AssignCategories>()) return success();
    if (move_list_selection(key, category_selection, categories.size())) return success();
    if (key.is_char(U' ')) {
        ZQ_TRY(bool changed_elsewhere, document.changed_elsewhere());
        if (changed_elsewhere) return reload_after_other_connection();
        const std::optional<std::int64_t> picked = category_picker_item();
        // Nothing is toggled without an item or a category to pair it with.
        if (!picked || category_selection >= categories.size()) return success();
        const std::int64_t item_id = *picked;
        const std::int64_t category_id = categories[category_selection].id;
        // The switch and the rule run it starts are one change.
        ZQ_TRY_STATUS(sql::with_write_transaction(document.connection(), [&] {
            return document.toggle_assignment(item_id, category_id, clock_.now());
        }));
        // Runs once the transaction has succeeded; an error above returns before the refresh and
        // the status text.
        ZQ_TRY_STATUS(refresh_items(single_id_list(item_id)));
        status = "Category assignment changed";
        return success();
    }
    if (key.code == KeyCode::Enter || key.code == KeyCode::Esc) mode = Mode::View{};
    return success();
}

}  // namespace zq
