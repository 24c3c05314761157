#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/app.hpp"
#include "app/list_moves.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"

namespace zq {

namespace {

// The items of the current view that lie in the first section (in the view's
// order) holding the current item; none without a current item or such a
// section. A section whose filter does not parse holds no item.
std::vector<std::int64_t> current_section_ids(const App& app, const OffsetDateTime& now) {
    const Item* current = app.current_item();
    if (current == nullptr) return {};
    for (const ViewSection& section : app.current_view().sections) {
        // Parsed once for the whole list: the same test as `item_in_section`.
        auto filter = parse_filter(section.filter_expr);
        // An item that fits the first and third sections counts as lying in the first, because the
        // loop returns at the first match.
        if (!filter || !evaluate_filter(*filter, *current, now)) continue;
        std::vector<std::int64_t> ids;
        for (const Item& item : app.items)
            if (evaluate_filter(*filter, item, now)) ids.push_back(item.id);
        return ids;
    }
    return {};
}

Result<std::vector<std::int64_t>> scope_ids(App& app, std::size_t scope,
                                            const OffsetDateTime& now) {
    switch (static_cast<UtilitiesScope>(scope)) {
        case UtilitiesScope::CurrentItem:
            if (const Item* item = app.current_item()) return single_id_list(item->id);
            return std::vector<std::int64_t>{};
        case UtilitiesScope::MarkedItems:
            // The marks are taken as they stand, without comparing them with the items of the
            // current view.
            return std::vector<std::int64_t>(app.marked.begin(), app.marked.end());
        case UtilitiesScope::CurrentSection:
            return current_section_ids(app, now);
        case UtilitiesScope::CurrentView: {
            std::vector<std::int64_t> ids;
            ids.reserve(app.items.size());
            for (const Item& item : app.items) ids.push_back(item.id);
            return ids;
        }
        case UtilitiesScope::WholeDocument:
            return app.document.live_item_ids();
    }
    return std::vector<std::int64_t>{};
}

Status execute_scope(App& app, std::size_t scope) {
    const OffsetDateTime now = app.clock().now();
    ZQ_TRY(const std::vector<std::int64_t> ids, scope_ids(app, scope, now));
    // A failing rule leaves no item's runs behind.
    ZQ_TRY(const RuleExecution run, sql::with_write_transaction(app.document.connection(), [&] {
               return app.document.execute_rules(ids, now);
           }));
    ZQ_TRY_STATUS(app.reload());
    app.mode = Mode::View{};
    app.status = fmt::format("Executed conditions/actions for {} item(s) — {} conflict(s)",
                             run.item_count, run.conflict_count);
    return success();
}

}  // namespace

Status App::handle_utilities_key(const KeyPress& key) {
    auto* screen = mode.get_if<Mode::Utilities>();
    if (screen == nullptr) return success();
    if (move_list_selection(key, screen->scope, kUtilitiesScopeCount)) return success();
    if (key.code == KeyCode::Enter || key.is_char(U' ')) {
        // The cap at 4, the last scope, keeps the enum cast within its named values. The index is
        // passed by value because execute_scope replaces the mode that screen points into.
        return execute_scope(*this, std::min(screen->scope, kUtilitiesScopeCount - 1));
    }
    if (key.code == KeyCode::Esc) mode = Mode::View{};
    return success();
}

}  // namespace zq
