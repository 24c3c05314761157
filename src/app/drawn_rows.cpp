#include "app/drawn_rows.hpp"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "app/app.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"

namespace zq {

std::vector<std::size_t> drawn_item_positions(const View& view, std::span<const Item> items,
                                              const OffsetDateTime& now) {
    std::vector<std::size_t> positions;
    if (view.kind == ViewKind::Datebook || view.sections.empty()) {
        positions.resize(items.size());
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        return positions;
    }
    for (const ViewSection& section : view.sections) {
        if (section.collapsed) continue;
        auto filter = parse_filter(section.filter_expr);
        if (!filter) continue;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (evaluate_filter(*filter, FilterItem(items[i]), now)) positions.push_back(i);
    }
    return positions;
}

const std::vector<std::size_t>& App::drawn_positions() {
    const OffsetDateTime now = clock_.now();
    // Section filters may read the clock, which the screen follows by the minute.
    const std::int64_t minute =
        std::chrono::floor<std::chrono::minutes>(now.instant()).time_since_epoch().count();
    const DrawnKey key{content_generation_, minute, view_index, items.size()};
    if (drawn_key_ != key) {
        drawn_ = views.empty() ? std::vector<std::size_t>{}
                               : drawn_item_positions(current_view(), items, now);
        drawn_key_ = key;
    }
    return drawn_;
}

void App::settle_drawn_row() {
    const std::vector<std::size_t>& drawn = drawn_positions();
    if (drawn.empty()) {
        // Nothing drawn, nothing current: no key acts on a hidden item.
        drawn_row = 0;
        selected_row = items.size();
        return;
    }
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
    const long long row = std::clamp(static_cast<long long>(drawn_row) + step, 0LL, last);
    drawn_row = static_cast<std::size_t>(row);
    selected_row = drawn[drawn_row];
}

}  // namespace zq
