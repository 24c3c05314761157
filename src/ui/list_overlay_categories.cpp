/*
 * Draws the category popup, either with check boxes for one item or as a plain list.
 * `draw_category_list` works out which rows are visible, gathers the category names and the item's
 * assigned and excluded ids, and passes them in a context to `category_list_rows`, which formats
 * just those rows.
 */
#include <fmt/format.h>

#include <algorithm>

#include "model/kinds.hpp"
#include "ui/list_overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

namespace {

// The ids must be in ascending order; in an unsorted list the binary search could miss an id that
// is there.
bool contains(const std::vector<std::int64_t>& sorted_ids, std::int64_t id) {
    return std::binary_search(sorted_ids.begin(), sorted_ids.end(), id);
}

std::vector<std::int64_t> sorted_or_empty(Result<std::vector<std::int64_t>> ids) {
    // A failed read looks the same as an item without such categories.
    if (!ids.ok()) return {};
    std::vector<std::int64_t> sorted = std::move(*ids);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::string rule_part(App& app, const Category& category) {
    // Tested before the read, so that rows cost no rule lookup while the preference is off.
    if (!app.preferences.show_rule_info) return "";
    auto rules = app.document.list_category_rules(category.id);
    if (!rules.ok() || rules->empty()) return "";
    const CategoryRule& rule = rules->front();
    return fmt::format(" rule: {} → {}:{}", rule.condition_expr, as_text(rule.action_kind),
                       rule.action_value);
}

}  // namespace

std::unordered_map<std::int64_t, std::string> category_names_by_id(
    const std::vector<Category>& categories) {
    std::unordered_map<std::int64_t, std::string> names;
    names.reserve(categories.size());
    // `emplace` keeps the first name should an id occur twice.
    for (const auto& category : categories) names.emplace(category.id, category.name);
    return names;
}

std::vector<std::string> category_list_rows(App& app, const CategoryRowContext& context,
                                            std::size_t first, std::size_t count) {
    std::vector<std::string> rows;
    // `k - first` cannot wrap because k starts at `first`, whereas `first + count` could overflow
    // for a large count. With first 5 and count 3 the rows are 5, 6 and 7, or fewer at the end of
    // the list.
    for (std::size_t k = first; k < app.categories.size() && k - first < count; ++k) {
        const Category& category = app.categories[k];
        std::string_view mark = " • ";
        if (context.with_check_boxes) {
            // Assigned is tested first, so an id in both lists shows as assigned.
            mark = contains(context.assigned_ids, category.id)   ? "[×]"
                   : contains(context.excluded_ids, category.id) ? "[-]"
                                                                 : "[ ]";
        }
        std::string parent;
        // A parent id without a known name leaves out the parenthesis, but the row is still
        // indented below.
        if (category.parent_id && context.names_by_id != nullptr) {
            if (auto found = context.names_by_id->find(*category.parent_id);
                found != context.names_by_id->end()) {
                parent = fmt::format(" ({})", found->second);
            }
        }
        // A child category with a match text reads, for example, "[×]   └ Calls (Work)  matches:
        // phone".
        rows.push_back(fmt::format(
            "{} {}{}{}  {}{}", mark, category.parent_id ? "  └ " : "", category.name, parent,
            category.match_text.empty() ? std::string() : "matches: " + category.match_text,
            rule_part(app, category)));
    }
    return rows;
}

// Two assignment reads for the picker's item, and with rule information one rule
// read per category on screen, on every frame; failures show as empty results.
void draw_category_list(tui::Frame& frame, App& app, const ThemePalette& palette,
                        std::string_view title, bool with_check_boxes) {
    const std::size_t entries = app.categories.size();
    const tui::Rect area = popup_area(frame.area(), 78, list_height(entries, 4, 0, 22));
    const ListWindow window = list_window(area, entries, app.category_selection);

    // Built from all categories, not just the window, because a visible child's parent may be
    // scrolled away. The context keeps a pointer to this map, so it must live until the rows are
    // built.
    const auto names = category_names_by_id(app.categories);
    CategoryRowContext context;
    context.with_check_boxes = with_check_boxes;
    context.names_by_id = &names;
    if (with_check_boxes) {
        if (const std::optional<std::int64_t> item_id = app.category_picker_item()) {
            context.assigned_ids = sorted_or_empty(app.document.assigned_category_ids(*item_id));
            context.excluded_ids = sorted_or_empty(app.document.excluded_category_ids(*item_id));
        }
    }
    draw_list_popup(frame, palette, area, {std::string(title), std::nullopt, true}, window,
                    category_list_rows(app, context, window.offset, window.count));
}

}  // namespace zq::ui
