#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/form_rows.hpp"
#include "app/list_moves.hpp"
#include "db/rule_action.hpp"
#include "db/settings_form.hpp"
#include "model/settings_kinds.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

std::string trimmed(std::string_view text) {
    return std::string(trim(text));
}

// An unsigned form number: "+" and digits only; else `message` with the
// reader's reason as its cause.
template <typename T>
Result<T> read_unsigned(std::string_view text, std::string_view message) {
    auto number = parse_integer<T>(text);
    if (!number) return number.error().context(std::string(message));
    return *number;
}

// Rows: Name, Parent category, Kind, Match phrases, Mutually exclusive, Rule
// condition, Rule action.
Status save_category_form(App& app, const SettingsForm& form) {
    const std::vector<std::string>& rows = form.fields;
    // The rule store's own checks, run before the category is stored, so that
    // a refused rule leaves nothing half-saved.
    ZQ_TRY_STATUS(parse_category_rule(rows[5], rows[6]));
    std::optional<std::int64_t> parent;
    if (const std::string parent_name = trimmed(rows[1]); !parent_name.empty()) {
        // A name that matches no category files the category at the top level.
        if (const Category* found = find_category_by_name(app.categories, parent_name))
            parent = found->id;
    }
    // The category, its rules and the refiling they cause are one change.
    ZQ_TRY_STATUS(sql::with_write_transaction(app.document.connection(), [&]() -> Status {
        ZQ_TRY(const std::int64_t id,
               app.document.save_category(form.target_id, rows[0], parent, trimmed(rows[2]),
                                          rows[3], is_truthy(rows[4])));
        ZQ_TRY_STATUS(app.document.save_category_rules(id, rows[5], rows[6]));
        return app.document.refile_all(app.clock().now());
    }));
    ZQ_TRY_STATUS(app.reload());
    app.mode = Mode::CategoryManager{};
    app.status = "Category definition saved";
    return success();
}

// Rows: Name, Kind, Filter value, Boolean filter, Sort key, Show done, Columns,
// Sections.
Status save_view_form(App& app, const SettingsForm& form) {
    const std::vector<std::string>& rows = form.fields;
    ZQ_TRY(const std::int64_t id,
           app.document.save_view(form.target_id, rows[0], trimmed(rows[1]), rows[2],
                                  trimmed(rows[4]), is_truthy(rows[5]), rows[3], rows[6], rows[7]));
    ZQ_TRY_STATUS(app.reload());
    app.view_selection = 0;
    for (std::size_t index = 0; index < app.views.size(); ++index)
        if (app.views[index].id == id) {
            app.view_selection = index;
            break;
        }
    app.mode = Mode::ViewManager{};
    app.status = "Live view saved";
    return success();
}

// Rows in the field order of the preferences. Nothing is written or changed
// unless every row reads and the record validates.
Status save_preferences_form(App& app, const SettingsForm& form) {
    const std::vector<std::string>& rows = form.fields;
    AppPreferences next;
    next.theme = trimmed(rows[0]);
    ZQ_TRY(next.show_command_bar, parse_settings_flag(rows[1]));
    ZQ_TRY(next.show_rule_info, parse_settings_flag(rows[2]));
    ZQ_TRY(next.show_carriage_returns, parse_settings_flag(rows[3]));
    next.item_marker = parse_space_word(rows[4]);
    ZQ_TRY(next.autosave_minutes,
           read_unsigned<std::uint64_t>(rows[5], "autosave interval must be a number"));
    ZQ_TRY(next.confirm_destructive, parse_settings_flag(rows[6]));
    next.date_format = trimmed(rows[7]);
    ZQ_TRY(next.clock_24h, parse_settings_flag(rows[8]));
    next.decimal_separator = rows[9];
    next.thousands_separator = parse_space_word(rows[10]);
    ZQ_TRY_STATUS(save_preferences(next, app.preferences_path));

    app.preferences = std::move(next);
    app.last_autosave = app.clock().monotonic();
    app.mode = Mode::View{};
    // Nothing is read again, but what the screen keeps between frames is drawn
    // with the preferences and is rebuilt under the new ones.
    app.mark_content_changed();
    app.status = "Preferences saved to " + app.preferences_path.string();
    return success();
}

// Rows in the order of the document settings. The store validates the record
// before it writes any row.
Status save_document_settings_form(App& app, const SettingsForm& form) {
    const std::vector<std::string>& rows = form.fields;
    DocumentSettings next;
    next.description = trimmed(rows[0]);
    ZQ_TRY(next.backup_on_open, parse_settings_flag(rows[1]));
    ZQ_TRY(next.trash_policy, trash_policy_from_text(trim(rows[2])));
    ZQ_TRY(next.done_policy, done_policy_from_text(trim(rows[3])));
    ZQ_TRY(next.automatic_filing, parse_settings_flag(rows[4]));
    ZQ_TRY(next.date_order, date_order_from_text(trim(rows[5])));
    ZQ_TRY(next.week_start, week_start_from_text(trim(rows[6])));
    next.default_time = trimmed(rows[7]);
    next.morning_time = trimmed(rows[8]);
    next.afternoon_time = trimmed(rows[9]);
    next.evening_time = trimmed(rows[10]);
    ZQ_TRY(next.note_tab_width,
           read_unsigned<std::uint8_t>(rows[11], "note tab width must be a number"));
    ZQ_TRY(next.report_headers, parse_settings_flag(rows[12]));
    // The settings and the refiling under them are one change.
    ZQ_TRY_STATUS(sql::with_write_transaction(app.document.connection(),
                                              [&] { return app.document.save_settings(next); }));

    app.settings = std::move(next);
    app.mode = Mode::View{};
    ZQ_TRY_STATUS(app.reload());
    app.status = "Document settings saved inside the .qdrl file";
    return success();
}

Status save_form(App& app, const SettingsForm& form) {
    switch (form.kind) {
        case SettingsFormKind::Category:
            return save_category_form(app, form);
        case SettingsFormKind::View:
            return save_view_form(app, form);
        case SettingsFormKind::Preferences:
            return save_preferences_form(app, form);
        case SettingsFormKind::DocumentSettings:
            return save_document_settings_form(app, form);
    }
    return success();
}

Mode leave_form(SettingsFormKind kind) {
    switch (kind) {
        case SettingsFormKind::Category:
            return Mode::CategoryManager{};
        case SettingsFormKind::View:
            return Mode::ViewManager{};
        case SettingsFormKind::Preferences:
        case SettingsFormKind::DocumentSettings:
            break;
    }
    return Mode::View{};
}

// The choice list of the selected row, opened on the row's current value.
Mode::Choose choice_list(const SettingsForm& form, const std::vector<SettingChoice>& choices) {
    Mode::Choose list{form, {}, 0};
    list.choices.reserve(choices.size());
    for (const SettingChoice& choice : choices)
        list.choices.push_back(FormChoice{std::string(choice.label), std::string(choice.value)});
    for (std::size_t index = 0; index < list.choices.size(); ++index)
        if (list.choices[index].value == form.fields[form.selected]) {
            list.selected = index;
            break;
        }
    return list;
}

}  // namespace

Status App::handle_settings_form_key(const KeyPress& key) {
    auto* screen = mode.get_if<Mode::SettingsForm>();
    if (screen == nullptr) return success();
    SettingsForm& form = screen->form;
    // One text per row of the kind; the forms are opened that way.
    const std::size_t rows = settings_form_labels(form.kind).size();
    if (form.fields.size() != rows) form.fields.resize(rows);
    form.selected = std::min(form.selected, rows - 1);
    const auto choices = setting_choices(form.kind, form.selected);

    switch (key.code) {
        case KeyCode::Tab:
        case KeyCode::Down:
            form.selected = (form.selected + 1) % rows;
            return success();
        case KeyCode::BackTab:
        case KeyCode::Up:
            form.selected = (form.selected + rows - 1) % rows;
            return success();
        case KeyCode::Backspace:
            if (!choices) pop_last_char(form.fields[form.selected]);
            return success();
        case KeyCode::Esc:
            mode = leave_form(form.kind);
            return success();
        case KeyCode::Enter: {
            const SettingsForm saved = form;
            return save_form(*this, saved);
        }
        case KeyCode::Char:
            break;
        default:
            return success();
    }

    if (choices) {
        if (key.character == U' ') mode = choice_list(form, *choices);
        return success();
    }
    if (!key.has(kControl)) push_char(form.fields[form.selected], key.character);
    return success();
}

Status App::handle_choose_key(const KeyPress& key) {
    auto* list = mode.get_if<Mode::Choose>();
    if (list == nullptr) return success();
    if (move_list_selection(key, list->selected, list->choices.size())) return success();

    if (key.code == KeyCode::Home) {
        list->selected = 0;
    } else if (key.code == KeyCode::End) {
        list->selected = list->choices.empty() ? 0 : list->choices.size() - 1;
    } else if (key.code == KeyCode::Enter || key.is_char(U' ')) {
        SettingsForm form = std::move(list->form);
        if (list->selected < list->choices.size() && form.selected < form.fields.size())
            form.fields[form.selected] = list->choices[list->selected].value;
        mode = Mode::SettingsForm{std::move(form)};
    } else if (key.code == KeyCode::Esc) {
        mode = Mode::SettingsForm{std::move(list->form)};
    }
    return success();
}

}  // namespace zq
