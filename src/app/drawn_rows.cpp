/*
 * Works out which items the main screen draws, row by row, and keeps the current item in step with
 * those rows. Section filters sort the items into groups, the groups are joined in section order,
 * and the result is cached under a key. The functions that settle or move the selection read that
 * cache: selected_row is a position in items, drawn_row an index among the drawn rows. When
 * nothing is drawn, selected_row equals items.size(), which is no item's position.
 */
#include "app/drawn_rows.hpp"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "app/app.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"

namespace zq {

GroupPositions group_positions(const View& view, std::span<const Item> items,
                               const OffsetDateTime& now, FilterItem::WhenPlacements* placements) {
    // Even a view without sections gets one group, which drawn_positions() later reads with
    // front().
    GroupPositions groups(std::max<std::size_t>(view.sections.size(), 1));
    // The groups that take items, each with its filter; one that takes every
    // item (no sections, or a blank filter) is filled at once.
    struct Taking {
        std::size_t group;
        FilterExpr filter;
    };
    std::vector<Taking> taking;
    auto take_all = [&](std::size_t group) {
        groups[group].resize(items.size());
        std::iota(groups[group].begin(), groups[group].end(), std::size_t{0});
    };
    if (view.sections.empty()) take_all(0);
    for (std::size_t s = 0; s < view.sections.size(); ++s) {
        // A skipped section keeps its empty group, so group indexes still match section indexes.
        if (view.sections[s].collapsed) continue;
        auto filter = parse_filter(view.sections[s].filter_expr);
        if (!filter) continue;
        if (std::holds_alternative<FilterExpr::MatchAll>(filter->node))
            take_all(s);
        else
            taking.push_back(Taking{s, std::move(*filter)});
    }
    if (taking.empty()) return groups;
    // Walking the items in the outer loop appends positions in ascending order, so each group
    // stays in list order, and the sections share one reading per item.
    for (std::size_t position = 0; position < items.size(); ++position) {
        const FilterItem reading = placements ? FilterItem(items[position], *placements)
                                              : FilterItem(items[position]);
        for (const Taking& entry : taking)
            if (evaluate_filter(entry.filter, reading, now)) groups[entry.group].push_back(position);
    }
    return groups;
}

std::vector<std::size_t> drawn_item_positions(const View& view, const GroupPositions& groups,
                                              std::size_t item_count) {
    std::vector<std::size_t> positions;
    if (view.kind == ViewKind::Datebook || view.sections.empty()) {
        positions.resize(item_count);
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        return positions;
    }
    // Groups {0, 2} and {2, 3} give rows 0, 2, 2, 3.
    for (const std::vector<std::size_t>& group : groups)
        positions.insert(positions.end(), group.begin(), group.end());
    return positions;
}

const std::vector<std::size_t>& App::drawn_positions() {
    const OffsetDateTime now = clock_.now();
    // Section filters may read the clock, which the screen follows by the minute.
    const std::int64_t minute =
        std::chrono::floor<std::chrono::minutes>(now.instant()).time_since_epoch().count();
    // Calls within one minute reuse the lists; the first call after the minute turns rebuilds
    // them. A change to an item that leaves the count, view and minute alone is noticed only
    // through content_generation_.
    const DrawnKey key{content_generation_, minute, view_index, items.size()};
    if (drawn_key_ != key) {
        drawn_groups_.clear();
        drawn_.clear();
        drawn_is_group_ = false;
        if (!views.empty()) {
            const View& view = current_view();
            // The datebook draws every item in list order, whatever its sections.
            if (view.kind != ViewKind::Datebook) {
                placed_whens_.trim(items.size());
                drawn_groups_ = group_positions(view, items, now, &placed_whens_);
            }
            // Without sections the one group is what is drawn: not kept twice.
            drawn_is_group_ = view.kind != ViewKind::Datebook && view.sections.empty();
            if (!drawn_is_group_) drawn_ = drawn_item_positions(view, drawn_groups_, items.size());
        }
        drawn_key_ = key;
    }
    // The reference points into the cache, so a later call that rebuilds the lists changes what it
    // shows.
    return drawn_is_group_ ? drawn_groups_.front() : drawn_;
}

const GroupPositions& App::drawn_groups() {
    // Called for its effect: it brings drawn_groups_ up to date.
    drawn_positions();
    return drawn_groups_;
}

void App::settle_drawn_row() {
    const std::vector<std::size_t>& drawn = drawn_positions();
    if (drawn.empty()) {
        // Nothing drawn, nothing current: no key acts on a hidden item.
        drawn_row = 0;
        selected_row = items.size();
        return;
    }
    // An item may stand on several rows, so a row that still shows it is kept. With drawn {4, 7,
    // 4} and selected_row 4, drawn_row 2 stays, while drawn_row 1 moves to row 0.
    if (drawn_row < drawn.size() && drawn[drawn_row] == selected_row) return;
    for (std::size_t row = 0; row < drawn.size(); ++row)
        if (drawn[row] == selected_row) {
            drawn_row = row;
            return;
        }
    drawn_row = 0;
    selected_row = drawn.front();
}

void App::select_first_drawn_row() {
    drawn_row = 0;
    const std::vector<std::size_t>& drawn = drawn_positions();
    selected_row = drawn.empty() ? items.size() : drawn.front();
}

void App::move_drawn_row(long long step) {
    settle_drawn_row();
    const std::vector<std::size_t>& drawn = drawn_positions();
    if (drawn.empty()) return;
    const auto last = static_cast<long long>(drawn.size() - 1);
    // Signed arithmetic lets the sum fall below zero before clamping: from row 2 of 4, a step of
    // -5 gives 0 and a step of 10 gives 3.
    const long long row = std::clamp(static_cast<long long>(drawn_row) + step, 0LL, last);
    drawn_row = static_cast<std::size_t>(row);
    selected_row = drawn[drawn_row];
}

}  // namespace zq
