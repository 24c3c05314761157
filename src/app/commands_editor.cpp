// The editor box as a command: opening it and committing its text by purpose.

#include <algorithm>
#include <string>

#include "app/app.hpp"
#include "app/saved_mode.hpp"
#include "macro_lang/key_names.hpp"
#include "macro_lang/macro_source.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::string_view kNumericValueRefused = "numeric category value must be a number";

// The pointer refers into `macros`, so it is good only until that vector is next reassigned; null
// means no macro has the id.
const StoredMacro* macro_with_id(const std::vector<StoredMacro>& macros, std::int64_t id) {
    auto found = std::find_if(macros.begin(), macros.end(),
                              [id](const StoredMacro& macro) { return macro.id == id; });
    return found == macros.end() ? nullptr : &*found;
}

// The number typed into a numeric value box; none for a blank box. (The
// document refuses a NaN with the same message.)
Result<std::optional<double>> read_numeric_value(std::string_view text) {
    // Blanks around the number are ignored: " 2.5 " gives 2.5, a box of blanks gives no value, and
    // "abc" is an error that carries the parser's message as its cause.
    const std::string_view trimmed = trim(text);
    if (trimmed.empty()) return std::optional<double>{};
    auto number = parse_f64(trimmed);
    if (!number)
        return Error(std::string(kNumericValueRefused)).with_cause(number.error().chain_text());
    return std::optional<double>{*number};
}

}  // namespace

void App::open_editor(EditorPurpose purpose, std::string title, std::string text, bool multiline) {
    mode =
        Mode::Editor{std::move(purpose), std::move(title), EditBuffer(std::move(text)), multiline};
}

// Without a current item no box opens and the mode stays. The box is multiline, which is what
// makes Enter add a line and Ctrl-S commit in `handle_editor_key`.
void App::open_note_editor() {
    const Item* item = current_item();
    if (item == nullptr) return;
    open_editor(EditorPurpose{EditorPurpose::Note{item->id}},
                "Item note  (Ctrl-S saves; Enter adds a line)", item->note, true);
}

Status App::submit_editor(const std::string& /*title*/, const std::string& text,
                          const EditorPurpose& purpose) {
    const OffsetDateTime now = clock_.now();

    // A command on one item reads that item again, not the whole view. The
    // writes of a command and the rule runs they start are one transaction, so
    // a refusal anywhere leaves the document as it was and the box open.
    sql::Connection& connection = document.connection();
    if (purpose.is<EditorPurpose::NewItem>()) {
        ZQ_TRY(std::int64_t id, sql::with_write_transaction(
                                    connection, [&] { return document.add_item(text, now); }));
        mode = Mode::View{};
        ZQ_TRY_STATUS(refresh_items(single_id_list(id)));
        status = "Item captured and conditions/actions evaluated";
        return success();
    }
    if (const auto* edit = purpose.get_if<EditorPurpose::EditText>()) {
        const std::int64_t id = edit->item_id;
        ItemPatch patch;
        patch.text = text;
        ZQ_TRY_STATUS(sql::with_write_transaction(
            connection, [&] { return document.update_item(id, patch, now); }));
        mode = Mode::View{};
        ZQ_TRY_STATUS(refresh_items(single_id_list(id)));
        status = "Item updated and filing re-evaluated";
        return success();
    }
    if (const auto* note = purpose.get_if<EditorPurpose::Note>()) {
        const std::int64_t id = note->item_id;
        ItemPatch patch;
        patch.note = text;
        ZQ_TRY_STATUS(sql::with_write_transaction(
            connection, [&] { return document.update_item(id, patch, now); }));
        mode = Mode::View{};
        ZQ_TRY_STATUS(refresh_items(single_id_list(id)));
        status = "Note saved";
        return success();
    }
    if (purpose.is<EditorPurpose::Search>()) {
        std::string typed(text);
        mode = Mode::View{};
        ZQ_TRY_STATUS(set_search(std::move(typed)));
        // The arguments may live in the editor just replaced: only copies are read
        // once the mode has changed.
        status = search.empty() ? std::string("Search cleared")
                                : "Filtering for \u201c" + search + "\u201d";
        return success();
    }
    if (const auto* source = purpose.get_if<EditorPurpose::MacroSource>()) {
        ZQ_TRY(std::string name, macro_source_name(text));
        // Read afresh: a macro deleted while its source was open is saved as a
        // new one, as LEARN saves it.
        ZQ_TRY(macros, document.list_macros());
        std::optional<std::int64_t> macro_id;
        std::string binding;
        if (source->macro_id) {
            if (const StoredMacro* stored = macro_with_id(macros, *source->macro_id)) {
                macro_id = stored->id;
                binding = stored->key_binding;
            }
        }
        ZQ_TRY(std::int64_t id, document.save_macro(macro_id, name, text, binding));
        ZQ_TRY(macros, document.list_macros());
        auto saved = std::find_if(macros.begin(), macros.end(),
                                  [id](const StoredMacro& macro) { return macro.id == id; });
        macro_selection =
            saved == macros.end() ? 0 : static_cast<std::size_t>(saved - macros.begin());
        mode = Mode::MacroManager{};
        status = "Macro " + name + " saved";
        return success();
    }
    if (const auto* binding = purpose.get_if<EditorPurpose::MacroKeyBinding>()) {
        const std::string trimmed(trim(text));
        if (!trimmed.empty()) ZQ_TRY_STATUS(parse_key_binding(trimmed));
        // A macro deleted while its binding was open comes back as a new one
        // under its name, with the source it had when the box opened.
        ZQ_TRY(macros, document.list_macros());
        std::optional<std::int64_t> macro_id;
        std::string name = binding->macro_name;
        std::string macro_source = binding->macro_source;
        if (const StoredMacro* stored = macro_with_id(macros, binding->macro_id)) {
            macro_id = stored->id;
            name = stored->name;
            macro_source = stored->source;
        }
        ZQ_TRY_STATUS(document.save_macro(macro_id, name, macro_source, trimmed));
        ZQ_TRY(macros, document.list_macros());
        macro_selection = std::min(macro_selection, macros.empty() ? 0 : macros.size() - 1);
        mode = Mode::MacroManager{};
        status = "Macro key binding saved";
        return success();
    }
    if (const auto* input = purpose.get_if<EditorPurpose::MacroInput>()) {
        if (macro_run) {
            ZQ_TRY_STATUS(macro_run->set_variable(input->variable, text));
            macro_run->set_waiting(false);
        }
        mode = take_saved_mode(macro_saved_mode);
        return success();
    }

    const auto& value = *purpose.get_if<EditorPurpose::CategoryValue>();
    const std::int64_t item_id = value.item_id;
    switch (value.kind) {
        case CategoryKind::Standard:
            return Error("standard categories do not hold values");
        case CategoryKind::Date: {
            ZQ_TRY(std::optional<std::string> date, parse_date_field(document, text, now));
            ZQ_TRY_STATUS(sql::with_write_transaction(connection, [&]() -> Status {
                ZQ_TRY_STATUS(document.set_category_value(value.item_id, value.category_id,
                                                          std::nullopt, date));
                return document.apply_rules(value.item_id, now);
            }));
            mode = Mode::View{};
            ZQ_TRY_STATUS(refresh_items(single_id_list(item_id)));
            status = "Date category value saved";
            return success();
        }
        case CategoryKind::Numeric: {
            ZQ_TRY(std::optional<double> number, read_numeric_value(text));
            ZQ_TRY_STATUS(sql::with_write_transaction(connection, [&]() -> Status {
                ZQ_TRY_STATUS(document.set_category_value(value.item_id, value.category_id, number,
                                                          std::nullopt));
                return document.apply_rules(value.item_id, now);
            }));
            mode = Mode::View{};
            ZQ_TRY_STATUS(refresh_items(single_id_list(item_id)));
            status = "Numeric category value saved";
            return success();
        }
    }
    return success();
}

}  // namespace zq
