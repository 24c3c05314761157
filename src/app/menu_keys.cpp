#include <string>

#include "app/app.hpp"

namespace zq {

// The F10 menu never stays open: every key closes it first, and a lower-case
// letter of the menu then runs its entry (capitals and other keys only close).
Status App::handle_menu_key(const KeyPress& key) {
    if (!mode.is<Mode::Menu>()) return success();
    mode = Mode::View{};
    if (key.code != KeyCode::Char) return success();

    switch (key.character) {
        case U'n':
            open_editor(EditorPurpose{EditorPurpose::NewItem{}}, "New item", "", false);
            break;
        case U's':
            ZQ_TRY_STATUS(document.checkpoint());
            status = "Saved and checkpointed";
            break;
        case U'h':
            mode = Mode::Help{};
            break;
        case U'r':
            return open_prerequisites();
        case U'p':
            open_preferences_form();
            break;
        case U'd':
            open_document_settings_form();
            break;
        case U'x':
            // Opened from the menu, the manager has no screen to go back to.
            manager_saved_mode.reset();
            mode = Mode::MacroManager{};
            break;
        case U'u':
            mode = Mode::Utilities{0};
            break;
        case U'f':
            mode = Mode::RuleConflicts{};
            break;
        case U'b': {
            ZQ_TRY(const std::string backup, document.backup());
            status = "Backup written to " + backup;
            break;
        }
        case U't':
            if (!preferences.confirm_destructive) return empty_trash();
            mode = Mode::Confirm{"Permanently empty Trash?",
                                 ConfirmAction{ConfirmAction::EmptyTrash{}}};
            break;
        case U'q':
            quit = true;
            break;
        default:
            break;
    }
    return success();
}

}  // namespace zq
