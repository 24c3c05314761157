// Left clicks: a row of the popup list on screen, else (outside any popup's
// frame) an item row and its column, a function-key tile or a view tab of the
// main screen.

#include <optional>

#include "app/app.hpp"

namespace zq {

namespace {

// The index of the first area that holds the point.
template <typename Areas, typename AreaOf>
std::optional<std::size_t> first_hit(const Areas& areas, tui::Position point, AreaOf area_of) {
    for (std::size_t index = 0; index < areas.size(); ++index)
        if (area_of(areas[index]).contains(point)) return index;
    return std::nullopt;
}

std::optional<std::size_t> first_hit(const std::vector<tui::Rect>& areas, tui::Position point) {
    return first_hit(areas, point, [](const tui::Rect& area) { return area; });
}

}  // namespace

Status App::handle_mouse(const tui::MouseEvent& event) {
    return keep_session_after(route_mouse(event));
}

Status App::route_mouse(const tui::MouseEvent& event) {
    if (event.kind != tui::MouseKind::Press || event.button != tui::MouseButton::Left)
        return success();
    const tui::Position point{event.column, event.row};

    if (auto* menu = mode.get_if<Mode::MacroMenu>()) {
        auto row = first_hit(hit_areas.popup_rows, point);
        if (!row) return success();
        menu->selected = *row;
        return handle_macro_menu_key(KeyCode::Enter, 0);
    }
    if (mode.is<Mode::MacroManager>()) {
        if (auto row = first_hit(hit_areas.popup_rows, point)) macro_selection = *row;
        return success();
    }
    if (auto* choose = mode.get_if<Mode::Choose>()) {
        auto row = first_hit(hit_areas.popup_rows, point);
        if (!row || *row >= choose->choices.size()) return success();
        SettingsForm form = std::move(choose->form);
        if (form.selected < form.fields.size())
            form.fields[form.selected] = choose->choices[*row].value;
        mode = Mode::SettingsForm{std::move(form)};
        return success();
    }

    // A press inside an open popup's frame stays in the popup.
    if (first_hit(hit_areas.popups, point)) return success();

    if (auto row =
            first_hit(hit_areas.item_rows, point, [](const auto& entry) { return entry.first; })) {
        if (auto position = position_of(hit_areas.item_rows[*row].second)) {
            selected_row = *position;
            // The row clicked, of the several an item may have.
            if (*row < hit_areas.item_drawn_rows.size())
                drawn_row = hit_areas.item_drawn_rows[*row];
            settle_drawn_row();
        }
        if (auto column = first_hit(hit_areas.column_areas, point,
                                    [](const auto& entry) { return entry.first; }))
            selected_column = hit_areas.column_areas[*column].second;
        return success();
    }
    if (auto tile = first_hit(hit_areas.function_keys, point))
        return handle_key(KeyPress::function(static_cast<std::uint8_t>(*tile + 1)));
    if (auto tab = first_hit(hit_areas.view_tabs, point)) {
        selected_row = 0;
        scroll_top = 0;
        ZQ_TRY_STATUS(show_view(*tab));
        // As for a switch by key: the tab's view starts on its first row.
        select_first_drawn_row();
    }
    return success();
}

}  // namespace zq
