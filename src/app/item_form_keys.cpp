#include <cstdint>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/form_rows.hpp"
#include "db/item_patch.hpp"
#include "util/numbers.hpp"

namespace zq {

namespace {

// Field order is fixed by the indices used when saving: 0 priority, 1 when, 2 alarm, 3 recurrence.
constexpr std::size_t kItemFormFields = 4;
constexpr std::string_view kPriorityMessage = "priority must be a number from 1 to 5";

// The priority text as a whole: a signed decimal integer from 1 to 5.
Result<std::int64_t> read_priority(std::string_view text) {
    auto number = parse_i64(text);
    if (!number) return number.error().context(std::string(kPriorityMessage));
    // Both ends are included: 1 and 5 pass, 0 and 6 give the message.
    if (*number < 1 || *number > 5) return Error(std::string(kPriorityMessage));
    return *number;
}

// No date becomes an explicit clear, so saving a form with no date removes the stored one.
ClearableChange<std::string> date_change(std::optional<std::string> date) {
    if (!date) return ClearableChange<std::string>::clear();
    return ClearableChange<std::string>::set(std::move(*date));
}

// The form's texts are read first; an error there keeps the form open and shows
// on the status line. The update and the refresh of the item that follow return
// their errors (the key handler shows a refusal the same way).
Status save_item_properties(App& app) {
    const Mode::ItemForm form = *app.mode.get_if<Mode::ItemForm>();
    ItemPatch patch;
    auto read = [&]() -> Status {
        ZQ_TRY(patch.priority, read_priority(form.fields[0]));
        const OffsetDateTime now = app.clock().now();
        ZQ_TRY(auto when, parse_date_field(app.document, form.fields[1], now));
        ZQ_TRY(auto alarm, parse_date_field(app.document, form.fields[2], now));
        patch.when = date_change(std::move(when));
        patch.alarm = date_change(std::move(alarm));
        return success();
    };
    if (auto texts = read(); !texts) {
        app.status = "Cannot save properties: " + texts.error().chain_text();
        return success();
    }
    patch.recurrence = form.fields[3];
    // The fields and the rule run are one change; a refused field (a recurrence
    // that does not read) returns its error with the form still open.
    ZQ_TRY_STATUS(sql::with_write_transaction(app.document.connection(), [&] {
        return app.document.update_item(form.item_id, patch, app.clock().now());
    }));
    app.mode = Mode::View{};
    ZQ_TRY_STATUS(app.refresh_items(single_id_list(form.item_id)));
    app.status = "Properties saved";
    return success();
}

}  // namespace

Status App::handle_item_form_key(const KeyPress& key) {
    auto* form = mode.get_if<Mode::ItemForm>();
    if (form == nullptr) return success();
    switch (key.code) {
        case KeyCode::Tab:
        case KeyCode::Down:
            form->selected = (form->selected + 1) % kItemFormFields;
            break;
        case KeyCode::BackTab:
        case KeyCode::Up:
            // Adding the count before subtracting keeps the unsigned value from going below zero:
            // from field 0, (0 + 4 - 1) % 4 gives 3, the last field.
            form->selected = (form->selected + kItemFormFields - 1) % kItemFormFields;
            break;
        case KeyCode::Char:
            push_char(form->fields[form->selected % kItemFormFields], key.character);
            break;
        case KeyCode::Backspace:
            pop_last_char(form->fields[form->selected % kItemFormFields]);
            break;
        case KeyCode::Esc:
            mode = Mode::View{};
            break;
        case KeyCode::Enter:
            return save_item_properties(*this);
        default:
            break;
    }
    return success();
}

}  // namespace zq
