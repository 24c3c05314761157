/*
 * Puts pasted text into the text field the current mode has open, either the editor's buffer at
 * its cursor or the end of the selected form field. In other modes the paste is dropped.
 */
#include <string>

#include "app/app.hpp"
#include "app/pasted_text.hpp"
#include "db/settings_form.hpp"

namespace zq {

void App::handle_paste(std::string_view pasted) {
    EditBuffer* buffer = nullptr;
    std::string* field = nullptr;
    bool multiline = false;
    if (auto* editor = mode.get_if<Mode::Editor>()) {
        buffer = &editor->buffer;
        multiline = editor->multiline;
    } else if (auto* form = mode.get_if<Mode::ItemForm>()) {
        field = &form->fields[form->selected % form->fields.size()];
    } else if (auto* screen = mode.get_if<Mode::SettingsForm>()) {
        SettingsForm& form = screen->form;
        // A row with a choice list takes no text.
        if (form.selected < form.fields.size() && !setting_choices(form.kind, form.selected))
            field = &form.fields[form.selected];
    }
    if (buffer == nullptr && field == nullptr) return;

    const std::string text = pasted_text(pasted, multiline);
    if (text.empty()) return;
    if (buffer != nullptr) {
        buffer->insert_str(text);
    } else {
        *field += text;
    }
    // Reached only once text has gone in, so LEARN records what the field received, not the raw
    // paste.
    if (learn) learn_typed_text(learn->source, text);
}

}  // namespace zq
