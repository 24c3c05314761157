/*
 * Opens the editing forms by turning records into rows of plain text. Each opener gathers the
 * current values as strings, with enums and flags as words and missing values as empty text, and
 * puts them into the session's mode, which makes the form the current screen. Nothing is saved
 * here. The settings forms match rows to labels by position alone, so the order in
 * settings_form_labels and the order of the strings in the openers have to change together.
 */
#include <string>

#include "app/app.hpp"
#include "db/settings_form.hpp"
#include "model/kinds.hpp"
#include "model/settings_kinds.hpp"
#include "model/view/column_spec_text.hpp"
#include "model/view/section_spec_text.hpp"
#include "model/view/view_column.hpp"

namespace zq {

// The lists are static, so the returned reference stays valid for the whole run. Label and value
// counts agree for each kind: 7 for a category, 8 for a view, 11 for preferences and 13 for
// document settings. A new row needs a value at the same index in every open_form call of its
// kind; category and view have two such calls, one for a new record and one for an existing one.
const std::vector<std::string>& settings_form_labels(SettingsFormKind kind) {
    static const std::vector<std::string> category{
        "Name", "Parent category", "Kind", "Match phrases", "Mutually exclusive", "Rule condition",
        "Rule action"};
    static const std::vector<std::string> view{"Name",       "Kind",     "Filter value",
                                               "Boolean filter", "Sort key", "Show done",
                                               "Columns",    "Sections"};
    static const std::vector<std::string> preferences{"Theme",
                                                      "Show command bar",
                                                      "Show rule info",
                                                      "Show return markers",
                                                      "Item marker",
                                                      "Autosave minutes",
                                                      "Confirm destructive actions",
                                                      "Date format",
                                                      "24-hour clock",
                                                      "Decimal separator",
                                                      "Thousands separator"};
    static const std::vector<std::string> document_settings{"Description",
                                                            "Backup on open",
                                                            "Trash",
                                                            "Completed items",
                                                            "Automatic filing",
                                                            "Numeric date order",
                                                            "Week starts",
                                                            "Default time",
                                                            "Morning time",
                                                            "Afternoon time",
                                                            "Evening time",
                                                            "Note tab width",
                                                            "Report headers and footers"};
    switch (kind) {
        case SettingsFormKind::Category: return category;
        case SettingsFormKind::View: return view;
        case SettingsFormKind::Preferences: return preferences;
        case SettingsFormKind::DocumentSettings: return document_settings;
    }
    // Reached only when kind matches none of the cases; without a default, the compiler can warn
    // about a new kind left out above.
    return category;
}

namespace {

std::string yes_no(bool value) { return std::string(yes_no_word(value)); }

// target is the id of the record being edited. It is empty for a new category or view, and for
// preferences and document settings, where the session holds one record and kind alone identifies
// it.
void open_form(App& app, SettingsFormKind kind, std::optional<std::int64_t> target,
               std::vector<std::string> fields) {
    app.mode = Mode::SettingsForm{SettingsForm{kind, target, std::move(fields), 0}};
}

}  // namespace

void App::open_category_form(const Category* category) {
    if (category == nullptr) {
        open_form(*this, SettingsFormKind::Category, std::nullopt,
                  {"", "", "standard", "", "no", "", ""});
        return;
    }
    std::string parent;
    // The record holds the parent's id but the row shows its name, looked up in the categories
    // already loaded. If the id is not among them, the row stays blank.
    if (category->parent_id) {
        for (const Category& candidate : categories)
            if (candidate.id == *category->parent_id) {
                parent = candidate.name;
                break;
            }
    }
    std::string condition;
    std::string action;
    // A rule list that cannot be read leaves both rule rows empty.
    if (auto rules = document.list_category_rules(category->id); rules && !rules->empty()) {
        // The form has one condition row and one action row, so of several rules just the first is
        // shown.
        const CategoryRule& rule = rules->front();
        condition = rule.condition_expr;
        // Kind and value share one row, joined by a colon; an empty value still leaves the colon
        // at the end.
        action = std::string(as_text(rule.action_kind)) + ":" + rule.action_value;
    }
    open_form(*this, SettingsFormKind::Category, category->id,
              {category->name, parent, std::string(as_text(category->kind)), category->match_text,
               yes_no(category->exclusive), condition, action});
}

void App::open_view_form(const View* view) {
    if (view == nullptr) {
        open_form(*this, SettingsFormKind::View, std::nullopt,
                  {"", "list", "", "", "manual", "yes", std::string(kNewViewColumnsText), ""});
        return;
    }
    open_form(*this, SettingsFormKind::View, view->id,
              {view->name, std::string(as_text(view->kind)), view->filter_value, view->filter_expr,
               view->sort_key, yes_no(view->show_done), view_columns_text(*view),
               view_sections_text(*view)});
}

void App::open_item_properties() {
    const Item* item = current_item();
    if (item == nullptr) return;
    // The form keeps the item's id rather than the pointer, which a relisting would make invalid.
    // A missing date becomes a blank row, which is also what parse_date_field reads as none.
    mode = Mode::ItemForm{item->id,
                          {std::to_string(item->priority), item->when.value_or(""),
                           item->alarm.value_or(""), item->recurrence},
                          0};
}

void App::open_preferences_form() {
    const AppPreferences& p = preferences;
    // The rows come from the preferences in memory; the file is not read again. Item marker and
    // thousands separator pass through space_word, while the decimal separator is shown as stored.
    open_form(*this, SettingsFormKind::Preferences, std::nullopt,
              {p.theme, yes_no(p.show_command_bar), yes_no(p.show_rule_info),
               yes_no(p.show_carriage_returns), space_word(p.item_marker),
               std::to_string(p.autosave_minutes), yes_no(p.confirm_destructive), p.date_format,
               yes_no(p.clock_24h), p.decimal_separator, space_word(p.thousands_separator)});
}

void App::open_document_settings_form() {
    const DocumentSettings& s = settings;
    open_form(*this, SettingsFormKind::DocumentSettings, std::nullopt,
              {s.description, yes_no(s.backup_on_open), std::string(as_text(s.trash_policy)),
               std::string(as_text(s.done_policy)), yes_no(s.automatic_filing),
               std::string(as_text(s.date_order)), std::string(as_text(s.week_start)),
               s.default_time, s.morning_time, s.afternoon_time, s.evening_time,
               std::to_string(s.note_tab_width), yes_no(s.report_headers)});
}

}  // namespace zq
