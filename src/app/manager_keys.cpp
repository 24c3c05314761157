/*
 * Handles keys for the view list and the category list, which share their movement, edit and new
 * keys. Both open a form for the selected row or a new entry, and delete by id, at once or after a
 * question. Views can also be reordered: the move is stored first, then the current view and the
 * selection are found again by id, because their indexes may have changed.
 */
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/list_moves.hpp"

namespace zq {

namespace {

std::optional<std::size_t> view_position(const std::vector<View>& views, std::int64_t id) {
    for (std::size_t index = 0; index < views.size(); ++index)
        if (views[index].id == id) return index;
    return std::nullopt;
}

bool is_edit_key(const KeyPress& key) {
    return (key.code == KeyCode::Function && key.function_number == 2) || key.is_char(U'e');
}

bool is_new_key(const KeyPress& key) {
    return key.code == KeyCode::Insert || key.is_char(U'n');
}

// Moves the selected view one place; the current view stays current, wherever
// it now stands, and the selection follows the moved view.
Status move_selected_view(App& app, int delta) {
    // Both ids are read before the move, while the indexes still match `app.views`; the caller has
    // checked that the selection is a row.
    const std::int64_t moved = app.views[app.view_selection].id;
    const std::int64_t current = app.current_view().id;
    // Two rows change places: both or neither.
    ZQ_TRY_STATUS(sql::with_write_transaction(
        app.document.connection(), [&] { return app.document.move_view(moved, delta); }));
    ZQ_TRY(auto reordered, app.document.load_views());
    // Set before the reload, so the index already fits the new order. With views A, B, C, B
    // current and C moved up, the order becomes A, C, B and the index goes from 1 to 2.
    if (auto position = view_position(reordered, current)) app.view_index = *position;
    ZQ_TRY_STATUS(app.reload());
    // Searched in the list as it stands after the reload; a view no longer there sends the
    // selection to the first row.
    app.view_selection = view_position(app.views, moved).value_or(0);
    app.status = delta < 0 ? "View moved up" : "View moved down";
    return success();
}

}  // namespace

Status App::handle_view_manager_key(const KeyPress& key) {
    if (!mode.is<Mode::ViewManager>()) return success();
    const bool within = view_selection < views.size();
    const bool vertical = key.code == KeyCode::Up || key.code == KeyCode::Down;
    // Must come before the movement helper, which accepts Up and Down whatever the modifiers and
    // would only move the selection.
    if (vertical && key.has(kControl)) {
        if (!within) return success();
        return move_selected_view(*this, key.code == KeyCode::Up ? -1 : +1);
    }
    if (move_list_selection(key, view_selection, views.size())) return success();

    if (key.code == KeyCode::Enter) {
        selected_row = 0;
        scroll_top = 0;
        mode = Mode::View{};
        // The mode has changed by now, so an error here leaves the main screen up, not the
        // manager.
        ZQ_TRY_STATUS(show_view(view_selection));
        // Read only now, since `show_view` loads the views again and clamps the index.
        status = "View: " + current_view().name;
    } else if (is_edit_key(key)) {
        if (within) open_view_form(&views[view_selection]);
    } else if (is_new_key(key)) {
        open_view_form(nullptr);
    } else if (key.code == KeyCode::Delete) {
        if (!within) return success();
        const View& view = views[view_selection];
        if (!preferences.confirm_destructive) return delete_view(view.id);
        mode = Mode::Confirm{"Delete view “" + view.name + "”?",
                             ConfirmAction{ConfirmAction::DeleteView{view.id}}};
    } else if (key.code == KeyCode::Esc) {
        mode = Mode::View{};
    }
    return success();
}

Status App::handle_category_manager_key(const KeyPress& key) {
    if (!mode.is<Mode::CategoryManager>()) return success();
    if (move_list_selection(key, category_selection, categories.size())) return success();
    const bool within = category_selection < categories.size();

    // Enter edits here, while in the view list it shows the selected view.
    if (key.code == KeyCode::Enter || is_edit_key(key)) {
        if (within) open_category_form(&categories[category_selection]);
    } else if (is_new_key(key)) {
        open_category_form(nullptr);
    } else if (key.code == KeyCode::Delete) {
        if (!within) return success();
        const Category& category = categories[category_selection];
        if (!preferences.confirm_destructive) return delete_category(category.id);
        mode = Mode::Confirm{"Delete category “" + category.name + "”?",
                             ConfirmAction{ConfirmAction::DeleteCategory{category.id}}};
    } else if (key.code == KeyCode::Esc) {
        mode = Mode::View{};
    }
    return success();
}

}  // namespace zq
