// Every key the user types: the macro machinery is served first, in a fixed
// order, and then the current screen.

#include <algorithm>
#include <string>

#include "app/app.hpp"
#include "app/macro_editor_titles.hpp"
#include "app/saved_mode.hpp"
#include "macro_lang/key_names.hpp"
#include "macro_lang/macro_source.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

bool is_control_char(const KeyPress& key, char32_t character) {
    return key.is_char(character) && key.has(kControl);
}

// Ctrl-g or Alt-F3: the macro manager, or the end of a LEARN recording.
bool is_manager_key(const KeyPress& key) {
    return is_control_char(key, U'g') ||
           (key.code == KeyCode::Function && key.function_number == 3 && key.has(kAlt));
}

// Ctrl-v or Alt-=: the next key goes into the macro editor as its text.
bool is_capture_key(const KeyPress& key) {
    return is_control_char(key, U'v') || (key.is_char(U'=') && key.has(kAlt));
}

// The first letter of a menu label, folded like the typed character.
char32_t fold_ascii(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

}  // namespace

Status App::handle_key(const KeyPress& key) {
    return keep_session_after(route_key(key));
}

Status App::route_key(const KeyPress& key) {
    // 1. The break key of a running macro; every key counts as typed meanwhile.
    if (macro_run) {
        key_hit = true;
        if (is_control_char(key, U'c')) {
            ZQ_TRY(bool handled, macro_run->run_break_handler());
            if (!handled) return stop_macro("Macro interrupted");
            status = "Macro break handler invoked";
            return success();
        }
    }

    // 2. The end of a LEARN recording: the recording is saved into its macro.
    if (learn && is_manager_key(key)) {
        LearnRecorder recorder = std::move(*learn);
        learn.reset();
        // A macro deleted while it was being recorded comes back as a new one.
        std::optional<std::int64_t> id;
        auto saved = [&]() -> Status {
            ZQ_TRY(macros, document.list_macros());
            auto target = std::find_if(macros.begin(), macros.end(), [&](const StoredMacro& m) {
                return m.id == recorder.macro_id;
            });
            std::string binding;
            if (target != macros.end()) {
                id = recorder.macro_id;
                binding = target->key_binding;
            }
            ZQ_TRY_STATUS(macro_source_name(recorder.source));
            ZQ_TRY_STATUS(document.save_macro(id, recorder.macro_name, recorder.source, binding));
            ZQ_TRY(macros, document.list_macros());
            return success();
        }();
        if (!saved) {
            // The recording is never lost: it waits in the source editor, to be
            // mended and saved with F5.
            open_editor(EditorPurpose{EditorPurpose::MacroSource{id}},
                        std::string(kMacroEditorTitle), std::move(recorder.source), true);
            return saved;
        }
        macro_selection = std::min(macro_selection, macros.empty() ? 0 : macros.size() - 1);
        mode = Mode::MacroManager{};
        status = "LEARN saved macro " + recorder.macro_name;
        return success();
    }

    // 3. The screens a running macro opened answer the key themselves.
    if (mode.is<Mode::MacroMenu>()) return handle_macro_menu_key(key.code, key.character);
    if (mode.is<Mode::MacroBox>()) {
        if (macro_run) macro_run->set_waiting(false);
        mode = take_saved_mode(macro_saved_mode);
        return success();
    }
    if (const auto* get_key = mode.get_if<Mode::MacroGetKey>()) {
        if (key.code == KeyCode::Esc) return stop_macro("Macro canceled");
        if (macro_run) {
            ZQ_TRY_STATUS(macro_run->set_variable(get_key->variable, key_event_to_macro_text(key)));
            macro_run->set_waiting(false);
        }
        mode = take_saved_mode(macro_saved_mode);
        return success();
    }

    // 4. A capture armed in a macro editor takes any key as text.
    const bool capture_was_armed = key_capture;
    if (key_capture) {
        key_capture = false;
        if (auto* editor = mode.get_if<Mode::Editor>()) {
            if (editor->purpose.is<EditorPurpose::MacroSource>()) {
                editor->buffer.insert_str(key_event_to_macro_text(key));
                status = "Captured key in macro source";
                return success();
            }
            if (editor->purpose.is<EditorPurpose::MacroKeyBinding>()) {
                editor->buffer = EditBuffer(key_event_to_macro_text(key));
                status = "Captured macro key binding";
                return success();
            }
        }
    }

    // 5. Arming the capture in the macro source and key-binding editors.
    if (const auto* editor = mode.get_if<Mode::Editor>();
        editor != nullptr && is_capture_key(key) &&
        (editor->purpose.is<EditorPurpose::MacroSource>() ||
         editor->purpose.is<EditorPurpose::MacroKeyBinding>())) {
        key_capture = true;
        status = "KEY CAPTURE \u2014 press the key to insert";
        return success();
    }

    // 6. The macro manager from any screen; Esc there returns to this one. A key
    // that was meant for an armed capture opens nothing.
    if (is_manager_key(key) && !capture_was_armed) {
        // Pressed in the manager itself, the screen saved before it stays.
        if (!mode.is<Mode::MacroManager>()) manager_saved_mode = mode;
        mode = Mode::MacroManager{};
        return success();
    }

    // 7. LEARN records every key that gets this far.
    if (learn) learn->source += learned_key_text(learn->source, key);

    // 8. Keys bound to macros, on the main screen while no macro runs.
    if (mode.is<Mode::View>() && !macro_run) {
        if (const StoredMacro* bound = find_macro_for_key(macros, key)) {
            const std::string name = bound->name;
            return start_macro(name);
        }
    }

    // 9. The current screen.
    return handle_mode_key(key);
}

Status App::handle_macro_menu_key(KeyCode code, char32_t character) {
    auto* menu = mode.get_if<Mode::MacroMenu>();
    if (menu == nullptr) return success();
    const bool is_char = code == KeyCode::Char;

    if (code == KeyCode::Down || (is_char && character == U'j')) {
        menu->selected =
            std::min(menu->selected + 1, menu->choices.empty() ? 0 : menu->choices.size() - 1);
        return success();
    }
    if (code == KeyCode::Up || (is_char && character == U'k')) {
        if (menu->selected > 0) --menu->selected;
        return success();
    }
    if (code == KeyCode::Enter || (is_char && character == U' ')) {
        // With no choice to take the menu stays; Esc still cancels the run.
        if (menu->choices.empty()) return success();
        if (menu->selected < menu->choices.size() && macro_run) {
            if (auto jumped = macro_run->goto_label(menu->choices[menu->selected].target); !jumped)
                return fail_macro_run(jumped.error());
            macro_run->set_waiting(false);
        }
        mode = take_saved_mode(macro_saved_mode);
        return success();
    }
    if (code == KeyCode::Esc) return stop_macro("Macro menu canceled");
    if (is_char) {
        const char32_t wanted = fold_ascii(character);
        for (std::size_t index = 0; index < menu->choices.size(); ++index) {
            const std::string& label = menu->choices[index].label;
            if (!label.empty() && fold_ascii(decode_utf8(label, 0).code) == wanted) {
                menu->selected = index;
                break;
            }
        }
    }
    return success();
}

}  // namespace zq
