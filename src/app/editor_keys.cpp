/*
 * Turns key presses in the editor box into edits, cursor moves, a commit or a cancel. Special keys
 * are settled in the switch, and only characters go on to the control-key checks and the final
 * insertion. The box's purpose and its multiline flag decide which keys commit and where Esc
 * leads. Leaving the box replaces the mode that owns the editor, so those branches return at once.
 */
#include <string>

#include "app/app.hpp"

namespace zq {

namespace {

bool is_control_char(const KeyPress& key, char32_t character) {
    return key.is_char(character) && key.has(kControl);
}

}  // namespace

// The editor box. Every key that does not leave the box edits its text or
// cursor, or does nothing; committing hands the text to `submit_editor`.
Status App::handle_editor_key(const KeyPress& key) {
    auto* editor = mode.get_if<Mode::Editor>();
    if (editor == nullptr) return success();
    EditBuffer& buffer = editor->buffer;

    // The commit takes the box's data out first: it replaces the mode.
    auto commit = [this, editor]() -> Status {
        // `submit_editor` takes references and assigns the mode, which destroys this editor; the
        // copies keep its arguments alive until it returns.
        const std::string title = editor->title;
        const std::string text = editor->buffer.text();
        const EditorPurpose purpose = editor->purpose;
        return submit_editor(title, text, purpose);
    };

    switch (key.code) {
        case KeyCode::Esc:
            // Both macro editors were reached from the manager, so Esc goes back there and the
            // typed text is dropped.
            if (editor->purpose.is<EditorPurpose::MacroSource>() ||
                editor->purpose.is<EditorPurpose::MacroKeyBinding>()) {
                mode = Mode::MacroManager{};
                status = "Macro changes canceled";
                return success();
            }
            // A running macro waits for this answer, so canceling stops the run, which also picks
            // the screen to return to.
            if (editor->purpose.is<EditorPurpose::MacroInput>())
                return stop_macro("Macro input canceled");
            mode = Mode::View{};
            status = "Canceled";
            return success();
        case KeyCode::Enter:
            // Enter commits a one-line box. In a multiline box it is text, and Ctrl-S commits
            // instead.
            if (!editor->multiline) return commit();
            buffer.insert_char(U'\n');
            return success();
        case KeyCode::Function:
            // F5 is a second way to commit, for macro source only; other function keys do nothing.
            if (key.function_number == 5 && editor->purpose.is<EditorPurpose::MacroSource>())
                return commit();
            return success();
        case KeyCode::Backspace:
            buffer.backspace();
            return success();
        case KeyCode::Delete:
            buffer.delete_forward();
            return success();
        case KeyCode::Left:
            buffer.move_left();
            return success();
        case KeyCode::Right:
            buffer.move_right();
            return success();
        case KeyCode::Up:
            if (editor->multiline) buffer.move_vertical(-1);
            return success();
        case KeyCode::Down:
            if (editor->multiline) buffer.move_vertical(+1);
            return success();
        case KeyCode::Home:
            buffer.move_line_start();
            return success();
        case KeyCode::End:
            buffer.move_line_end();
            return success();
        case KeyCode::Tab:
            // Tab becomes spaces, so a width of 4 inserts four of them and no tab character enters
            // the text.
            if (editor->multiline) buffer.insert_str(std::string(settings.note_tab_width, ' '));
            return success();
        case KeyCode::Char:
            break;
        default:
            return success();
    }

    if (is_control_char(key, U's')) {
        if (editor->multiline) return commit();
        // Ctrl-S in a one-line box is swallowed and neither commits nor types an "s".
        return success();
    }
    if (is_control_char(key, U'a')) {
        buffer.move_text_start();
        return success();
    }
    if (is_control_char(key, U'e')) {
        buffer.move_text_end();
        return success();
    }
    // Remaining control combinations stop here, or their letter would be typed into the text.
    if (key.has(kControl)) return success();
    buffer.insert_char(key.character);
    return success();
}

}  // namespace zq
