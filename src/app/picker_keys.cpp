#include "app/app.hpp"
#include "app/list_moves.hpp"

namespace zq {

Status App::handle_prerequisites_key(const KeyPress& key) {
    auto* picker = mode.get_if<Mode::Prerequisites>();
    if (picker == nullptr) return success();
    if (move_list_selection(key, picker->selected, picker->candidates.size())) return success();
    if (key.is_char(U' ')) {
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

Status App::handle_assign_categories_key(const KeyPress& key) {
    if (!mode.is<Mode::AssignCategories>()) return success();
    if (move_list_selection(key, category_selection, categories.size())) return success();
    if (key.is_char(U' ')) {
        const Item* item = current_item();
        if (item == nullptr || category_selection >= categories.size()) return success();
        const std::int64_t item_id = item->id;
        ZQ_TRY_STATUS(
            document.toggle_assignment(item_id, categories[category_selection].id, clock_.now()));
        ZQ_TRY_STATUS(refresh_items(single_id_list(item_id)));
        status = "Category assignment changed";
        return success();
    }
    if (key.code == KeyCode::Enter || key.code == KeyCode::Esc) mode = Mode::View{};
    return success();
}

}  // namespace zq
