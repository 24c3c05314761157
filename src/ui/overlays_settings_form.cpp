/*
 * Draws the category, view, preferences and document settings forms through one routine. The form
 * kind selects a set of texts, and the row number ties each label to its field, its choices and,
 * for two kinds, the filter to preview. The preview asks the document how many items match, which
 * would be costly on every frame, so its line is kept in a cache that the caller passes in.
 * Reordering labels therefore means changing the fields, the choices and preview_row together.
 */
#include <fmt/format.h>

#include <chrono>

#include "db/settings_form.hpp"
#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

namespace {

// With the marker, a blank, the label and another blank, values start after 51 characters. A label
// longer than 48 is kept whole and pushes its value to the right.
constexpr std::size_t kLabelWidth = 48;

// The row whose filter the preview counts, by form kind.
std::optional<std::size_t> preview_row(SettingsFormKind kind) {
    // The numbers are positions in the label lists of settings_form_text, counted from 0, and must
    // follow any row inserted above them.
    switch (kind) {
        case SettingsFormKind::Category:
            return 5;  // Rule condition
        case SettingsFormKind::View:
            return 3;  // Boolean filter
        case SettingsFormKind::Preferences:
        case SettingsFormKind::DocumentSettings:
            return std::nullopt;
    }
    return std::nullopt;
}

// Local time rounded down to whole minutes, for use in the cache key: 10:05:01 and 10:05:59 give
// the same number and 10:06:00 the next.
std::int64_t minute_of(const OffsetDateTime& now) {
    return std::chrono::floor<std::chrono::minutes>(now.local).time_since_epoch().count();
}

std::string count_preview(App& app, const std::string& filter) {
    auto count = app.document.count_matching_items(filter, app.clock().now());
    // An error becomes the preview text and is cached like a count, so a filter that fails is not
    // tried again until the key changes.
    if (!count.ok()) return fmt::format("Preview error: {}", count.error().message());
    return fmt::format("Preview: {} existing item(s) match", *count);
}

}  // namespace

// The texts are built on the first call and live until the program ends, so callers may keep the
// reference. The order of the labels is the order of the form's fields.
const SettingsFormText& settings_form_text(SettingsFormKind kind) {
    static const SettingsFormText category{
        "Category Definition",
        {"Name", "Parent category", "Kind", "Match phrases (comma separated)",
         "Mutually exclusive (yes/no)", "Rule condition", "Rule action"},
        "Condition files live; action fires on entry (numeric:Hours=7.5)",
        ""};
    static const SettingsFormText view{
        "Live View Definition",
        {"Name", "Kind", "Filter value", "Boolean filter", "Sort key", "Show done (yes/no)",
         "Columns (numeric[Hours]:width:heading:aggregate:…)", "Sections (heading|filter; …)"},
        "Filters: category=Work and (open or priority<=2)",
        ""};
    static const SettingsFormText preferences{
        "Preferences  (~/.config/zelvor-quandrel/preferences.toml)",
        {"Theme", "Show command bar (yes/no)", "Show rule info (yes/no)",
         "Show return markers (yes/no)", "Item marker (one character)", "Autosave minutes (0-60)",
         "Confirm destructive actions", "Date format (iso/us/european/long)",
         "24-hour clock (yes/no)", "Decimal separator", "Thousands separator"},
        "Application-wide settings are stored as TOML in your home directory.",
        ""};
    static const SettingsFormText document_settings{
        "Document Settings  (stored inside this .qdrl)",
        {"Description", "Backup on open (yes/no)",
         "Trash (on-demand/on-close/end-of-day/immediate)", "Completed items (keep/trash)",
         "Automatic filing (yes/no)", "Numeric date order (ymd/mdy/dmy)",
         "Week starts (monday/sunday)", "Default time (HH:MM)", "Morning time (HH:MM)",
         "Afternoon time (HH:MM)", "Evening time (HH:MM)", "Note tab width (1-16)",
         "Report headers and footers (yes/no)"},
        "These settings travel with the SQLite document.",
        "Document preferences are saved transactionally"};
    switch (kind) {
        case SettingsFormKind::Category:
            return category;
        case SettingsFormKind::View:
            return view;
        case SettingsFormKind::Preferences:
            return preferences;
        case SettingsFormKind::DocumentSettings:
            return document_settings;
    }
    // Reached only by a kind that has no case above; it gets the category texts, so the reference
    // is valid in any case.
    return category;
}

std::vector<std::string> settings_form_rows(const SettingsForm& form) {
    const auto& labels = settings_form_text(form.kind).labels;
    std::vector<std::string> rows;
    rows.reserve(labels.size());
    for (std::size_t row = 0; row < labels.size(); ++row) {
        std::string line = setting_choices(form.kind, row) ? "▾" : " ";
        line += ' ';
        line += pad_right(labels[row], kLabelWidth);
        line += ' ';
        // The labels decide how many rows there are; a form with fewer fields shows the remaining
        // rows without a value.
        if (row < form.fields.size()) line += form.fields[row];
        rows.push_back(std::move(line));
    }
    return rows;
}

std::optional<std::string> form_preview_line(App& app, const SettingsForm& form,
                                             FormPreviewCache& cache) {
    const auto row = preview_row(form.kind);
    if (!row) return std::nullopt;
    // The key holds what the count depends on: the filter text, the state of the content and the
    // current minute, since the query is also given the time. The form kind is left out because
    // the count uses nothing else from the form.
    FormPreviewCache::Key key{*row < form.fields.size() ? form.fields[*row] : std::string(),
                              app.content_generation(), minute_of(app.clock().now())};
    if (cache.key != key) {
        // The count must come before the key is moved into the cache, because it reads the filter
        // from that key.
        cache.line = count_preview(app, key.filter);
        cache.key = std::move(key);
    }
    return cache.line;
}

void draw_settings_form(tui::Frame& frame, App& app, const ThemePalette& palette,
                        const SettingsForm& form, OverlayCache& cache) {
    const SettingsFormText& text = settings_form_text(form.kind);
    const tui::Style row_style = tui::Style::foreground(palette.bar_fg);
    std::vector<tui::Line> lines;
    std::size_t row = 0;
    for (auto& line : settings_form_rows(form)) {
        const bool selected = row++ == form.selected;
        lines.emplace_back(std::vector<tui::Span>{
            tui::Span(std::move(line), selected ? selection_style(palette) : row_style)});
    }
    lines.emplace_back("");
    lines.emplace_back(text.hint);
    // Each kind adds exactly one line here, which the popup height below counts on.
    switch (form.kind) {
        case SettingsFormKind::Category:
        case SettingsFormKind::View:
            lines.emplace_back(form_preview_line(app, form, cache.form_preview).value_or(""));
            break;
        case SettingsFormKind::Preferences:
            lines.emplace_back(fmt::format("File: {}", app.preferences_path.string()));
            break;
        case SettingsFormKind::DocumentSettings:
            lines.emplace_back(text.status);
            break;
    }
    lines.emplace_back("Space opens choices · Tab fields · Enter save · Esc back");
    // The 6 covers the blank, the hint, the line chosen by kind, the key hints and two border
    // rows. The 8 rows of the view form give 14, and a further line below the rows must raise the
    // number.
    draw_text_popup(frame, palette, popup_area(frame.area(), 110, text.labels.size() + 6),
                    text.title, std::move(lines));
}

}  // namespace zq::ui
