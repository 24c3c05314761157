/*
 * Routes one key to the handler of the screen that is open. The open screen is the alternative
 * held in mode.value, so std::visit picks the branch from its type and the handler then reads and
 * changes mode itself. Help and RuleConflicts have no handler and close on whatever key arrives.
 */
#include "app/app.hpp"

namespace zq {

Status App::handle_mode_key(const KeyPress& key) {
    return std::visit(
        [&](auto& screen) -> Status {
            using Screen = std::decay_t<decltype(screen)>;
            // The lambda is compiled once per screen type, and if constexpr keeps just the
            // matching branch. A screen type added to the variant without a branch here still
            // compiles and falls to the last else, where its keys are dropped silently.
            if constexpr (std::is_same_v<Screen, Mode::View>) return handle_view_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::Help> ||
                               std::is_same_v<Screen, Mode::RuleConflicts>) {
                // This assignment replaces the alternative that screen refers to, so screen must
                // not be used after it.
                mode = Mode::View{};
                return success();
            } else if constexpr (std::is_same_v<Screen, Mode::Editor>) return handle_editor_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::ItemForm>) return handle_item_form_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::SettingsForm>)
                return handle_settings_form_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::Choose>) return handle_choose_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::Prerequisites>)
                return handle_prerequisites_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::AssignCategories>)
                return handle_assign_categories_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::ViewManager>)
                return handle_view_manager_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::CategoryManager>)
                return handle_category_manager_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::Menu>) return handle_menu_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::Utilities>) return handle_utilities_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::Confirm>) return handle_confirm_key(key);
            else if constexpr (std::is_same_v<Screen, Mode::MacroManager>)
                return handle_macro_manager_key(key);
            else {
                // The macro's own screens are served before the screen keys; a key a
                // macro types while one of them is open is dropped.
                return success();
            }
        },
        mode.value);
}

}  // namespace zq
