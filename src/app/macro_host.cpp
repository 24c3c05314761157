/*
 * Builds the snapshot of session state that a running macro can query: date and time, document
 * file, current view, screen, highlighted cell, prompt, marks and category depth.
 * macro_host_context reads the App without changing it, and the helpers above it turn the open
 * mode and the column field into the words macros see. Values that do not apply at the moment keep
 * their defaults or an empty text.
 */
#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "app/app.hpp"
#include "model/view/cell.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Screens without a word of their own, such as forms, menus and confirmations, all report BOX.
std::string mode_word(const Mode& mode) {
    if (mode.is<Mode::View>()) return "VIEW";
    if (mode.is<Mode::Editor>()) return "EDITOR";
    if (mode.is<Mode::AssignCategories>() || mode.is<Mode::CategoryManager>()) return "CATEGORY";
    if (mode.is<Mode::MacroManager>()) return "MACRO";
    return "BOX";
}

// Fields not named here, including unknown ones, count as TEXT.
std::string highlight_type(std::string_view field) {
    for (std::string_view word : {"date", "when", "done", "alarm", "created", "updated"})
        if (field == word) return "DATE";
    if (field == "item") return "ITEM";
    if (field == "value" || field == "numeric" || field == "priority") return "NUMERIC";
    if (field == "categories") return "CATEGORY";
    return "TEXT";
}

std::string prompt_of(const Mode& mode) {
    if (const auto* settings = mode.get_if<Mode::SettingsForm>()) {
        const auto& labels = settings_form_labels(settings->form.kind);
        // A selection past the labels gives an empty prompt instead of reading out of range.
        return settings->form.selected < labels.size() ? labels[settings->form.selected] : "";
    }
    if (const auto* form = mode.get_if<Mode::ItemForm>()) {
        return form->selected < kItemFormFieldNames.size()
                   ? std::string(kItemFormFieldNames[form->selected])
                   : "";
    }
    if (const auto* editor = mode.get_if<Mode::Editor>()) return editor->title;
    return "";
}

// Ancestors of the selected category, following parent ids through the list;
// the walk ends at a parent that is not listed and at a loop.
std::uint64_t category_depth(const std::vector<Category>& categories, std::size_t selection) {
    // An empty list, or a selection left beyond its end, has depth 0.
    if (selection >= categories.size()) return 0;
    // Built for every macro step, so it stays free of allocations in the usual
    // case: a few ancestors, each found by a scan of the list.
    std::vector<std::int64_t> seen{categories[selection].id};
    std::optional<std::int64_t> parent = categories[selection].parent_id;
    // Looking the parent up in seen stops a loop: if 1 has parent 2 and 2 has parent 1, starting
    // at 1 gives seen {1, 2} and depth 1.
    while (parent && std::find(seen.begin(), seen.end(), *parent) == seen.end()) {
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const Category& category) { return category.id == *parent; });
        // A parent that is not listed is not added to seen, so it does not count towards the
        // depth.
        if (found == categories.end()) break;
        seen.push_back(*parent);
        parent = found->parent_id;
    }
    // The selected category is itself in seen, hence the minus one: for 3 under 2 under 1, seen is
    // {3, 2, 1} and the depth is 2.
    return seen.size() - 1;
}

}  // namespace

MacroHostContext App::macro_host_context() const {
    MacroHostContext context;
    // The clock is read once, so date and time cannot fall on different sides of midnight.
    const OffsetDateTime now = clock_.now();
    const auto day = date::floor<date::days>(now.local);
    context.date = date::format("%Y-%m-%d", date::year_month_day{day});
    // Time since local midnight, with fractions dropped: 09:05:07.9 is shown as 09:05:07.
    const date::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(now.local - day)};
    context.time = fmt::format("{:02}:{:02}:{:02}", time.hours().count(), time.minutes().count(),
                               time.seconds().count());

    const std::filesystem::path path(document_path);
    if (path.has_filename()) context.file_name = to_valid_utf8(path.filename().string());
    // A bare file name has no parent path, and file_path then keeps its default.
    if (path.has_parent_path()) context.file_path = path.parent_path().string();

    context.view_name = current_view().name;
    context.mode = mode_word(mode);
    context.highlight_type = "NONE";
    const View& view = current_view();
    // A cell needs both a listed item and a valid column; without either, the type stays NONE and
    // the value is not set.
    if (const Item* item = current_item(); item && selected_column < view.columns.size()) {
        const ViewColumn& column = view.columns[selected_column];
        context.highlight_type = highlight_type(column.field);
        context.highlight_value = column_cell_text(column, *item);
    }
    context.prompt = prompt_of(mode);
    // Counts every mark, including items the current view does not list; marked_in_view counts
    // just the listed ones.
    context.mark_count = marked.size();
    // The marks are few next to the listed items: ask the position index for each.
    for (std::int64_t id : marked)
        if (position_of(id)) ++context.marked_in_view;
    context.depth = category_depth(categories, category_selection);
    context.key_hit = key_hit;
    return context;
}

}  // namespace zq
