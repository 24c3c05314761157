/*
 * Turns a key pressed in the macro list into an action on the selected macro or on the list: run,
 * create, edit, bind, record or delete. Movement keys are tried first, then one chain of tests in
 * which the first match wins. Editing, binding and deleting pass on the macro's id rather than its
 * row, so what follows does not rest on the selection.
 */
#include <string>

#include "app/app.hpp"
#include "app/list_moves.hpp"
#include "app/macro_editor_titles.hpp"
#include "app/saved_mode.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

bool is_function(const KeyPress& key, std::uint8_t number) {
    return key.code == KeyCode::Function && key.function_number == number;
}

bool name_taken(const std::vector<StoredMacro>& macros, std::string_view name) {
    for (const StoredMacro& macro : macros)
        if (nocase_equal(macro.name, name)) return true;
    return false;
}

// The first free name "macro{n}", counting from one above the number of macros.
std::string new_macro_name(const std::vector<StoredMacro>& macros) {
    // With two macros named "a" and "macro3", the count starts at 3, finds macro3 taken and
    // returns macro4.
    std::size_t number = macros.size() + 1;
    std::string name = "macro" + std::to_string(number);
    while (name_taken(macros, name)) name = "macro" + std::to_string(++number);
    return name;
}

}  // namespace

Status App::handle_macro_manager_key(const KeyPress& key) {
    if (!mode.is<Mode::MacroManager>()) return success();
    // This takes k and j with any modifiers, so neither letter can serve as a command below.
    if (move_list_selection(key, macro_selection, macros.size())) return success();
    // An empty list leaves the selection at 0, which is no row; each branch that indexes `macros`
    // tests this first.
    const bool within = macro_selection < macros.size();

    if (key.code == KeyCode::Enter) {
        // Without a saved screen (opened from the menu) the run goes to the
        // main screen; `start_macro` sees to that.
        if (within) return start_macro(std::string(macros[macro_selection].name));
    } else if (key.code == KeyCode::Insert || key.is_char(U'n')) {
        // The purpose carries no id because no listed macro has this name yet.
        open_editor(EditorPurpose{EditorPurpose::MacroSource{std::nullopt}},
                    std::string(kMacroEditorTitle), "{" + new_macro_name(macros) + "}\n", true);
    } else if (is_function(key, 2) || key.is_char(U'e')) {
        if (!within) return success();
        const StoredMacro& macro = macros[macro_selection];
        open_editor(EditorPurpose{EditorPurpose::MacroSource{macro.id}},
                    std::string(kMacroEditorTitle), macro.source, true);
    } else if (is_function(key, 6) || key.is_char(U'b')) {
        if (!within) return success();
        const StoredMacro& macro = macros[macro_selection];
        open_editor(
            EditorPurpose{EditorPurpose::MacroKeyBinding{macro.id, macro.name, macro.source}},
            std::string(kKeyBindingTitle), macro.key_binding, false);
    } else if (is_function(key, 7)) {
        start_learn(key.has(kShift));
    } else if (key.is_char(U'r')) {
        // Shift turns appending on for r as for F7; a capital R is another key.
        start_learn(key.has(kShift));
    } else if (key.is_char(U'a')) {
        start_learn(true);
    } else if (key.code == KeyCode::Delete || is_function(key, 4)) {
        if (!within) return success();
        const StoredMacro& macro = macros[macro_selection];
        if (!preferences.confirm_destructive) return delete_macro(macro.id);
        // The question holds the id, so the list may change before it is answered.
        mode = Mode::Confirm{"Delete macro “" + macro.name + "”?",
                             ConfirmAction{ConfirmAction::DeleteMacro{macro.id}}};
    } else if (key.code == KeyCode::Esc) {
        // The menu clears the saved mode before opening this screen, so there may be none to take.
        mode = take_saved_mode(manager_saved_mode);
    }
    return success();
}

}  // namespace zq
