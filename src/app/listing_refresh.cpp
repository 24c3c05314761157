#include "app/listing_refresh.hpp"

#include <algorithm>
#include <utility>

namespace zq {

Result<std::optional<ListingChange>> plan_listing_change(const View& view,
                                                         const std::vector<Item>& items,
                                                         const ItemPositions& positions,
                                                         const std::vector<std::int64_t>& touched,
                                                         std::vector<Item> fresh,
                                                         ManualPositions& manual) {
    ListingChange change;
    // Where the touched items stand now, ascending.
    for (std::int64_t id : touched)
        if (auto position = positions.find(id)) change.leaving.push_back(*position);
    std::sort(change.leaving.begin(), change.leaving.end());
    const std::vector<std::size_t>& leaving = change.leaving;

    // The list without them, seen through its indexes.
    const std::size_t remaining = items.size() - leaving.size();
    auto remaining_at = [&items, &leaving](std::size_t index) -> const Item& {
        for (std::size_t position : leaving) {
            if (position > index) break;
            ++index;
        }
        return items[index];
    };

    // Each item's place among the remaining ones, found before anything
    // changes, so that falling back to a full listing starts from the old list.
    ViewOrder order(view);
    change.places.reserve(fresh.size());
    for (std::size_t index = 0; index < fresh.size(); ++index) {
        ZQ_TRY(std::optional<std::size_t> place,
               view_position(order, remaining, remaining_at, fresh[index], manual));
        if (!place) return std::optional<ListingChange>{};
        if (index > 0) {
            // Two of them tied are in the order of the narrowed statement, which
            // need not be the order of the full one.
            ZQ_TRY(ViewOrder::Place between, order.compare(fresh[index - 1], fresh[index], manual));
            if (between != ViewOrder::Place::Before) return std::optional<ListingChange>{};
        }
        change.places.push_back(*place);
    }
    change.fresh = std::move(fresh);
    return std::optional<ListingChange>{std::move(change)};
}

Result<std::optional<ListingChange>> listing_change_at(
    Document& document, const View& view, std::string_view search,
    const OffsetDateTime& listed_at, const OffsetDateTime& now, const std::vector<Item>& items,
    const ItemPositions& positions, const std::vector<std::int64_t>& touched,
    ManualPositions& manual) {
    // A window or filter that moved with the clock can take in or drop items
    // that did not change.
    ZQ_TRY(bool moved, document.view_listing_moves(view, listed_at, now));
    if (moved) return std::optional<ListingChange>{};
    std::vector<Item> fresh;
    if (!touched.empty()) {
        ZQ_TRY(fresh, document.list_view_items_among(view, search, now, touched));
    }
    return plan_listing_change(view, items, positions, touched, std::move(fresh), manual);
}

void apply_listing_change(std::vector<Item>& items, ItemPositions& positions,
                          const std::vector<std::int64_t>& touched, ListingChange change) {
    const std::vector<std::size_t>& leaving = change.leaving;
    std::vector<Item>& fresh = change.fresh;
    const std::vector<std::size_t>& places = change.places;
    if (leaving.empty() && fresh.empty()) return;
    // Only the stretch from the first change to the last one (up to `high`)
    // moves; when the list changes length, it runs to the end. Each item is
    // indexed where it is moved to, while it is at hand: at a million items a
    // second pass over the stretch costs as much as the moves.
    const std::size_t old_size = items.size();
    std::size_t high = old_size;
    if (leaving.size() == fresh.size())
        high = std::min(old_size, std::max(leaving.back() + 1, places.back() + leaving.size()));
    for (std::int64_t id : touched) positions.erase(id);
    auto put = [&](std::size_t to, Item&& item) {
        positions.set(item.id, to);
        items[to] = std::move(item);
    };

    // The leaving items are taken out: the later ones of the stretch close up,
    // so that each remaining item stands at its index among the remaining.
    if (!leaving.empty()) {
        std::size_t write = leaving.front();
        std::size_t next = 0;
        for (std::size_t read = leaving.front(); read < high; ++read) {
            if (next < leaving.size() && leaving[next] == read) {
                ++next;
                continue;
            }
            put(write++, std::move(items[read]));
        }
    }
    const std::size_t end = high - leaving.size() + fresh.size();
    if (high == old_size) {
        if (end < old_size) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(end), items.end());
        } else {
            items.resize(end);
        }
    }
    // The fresh items go in from the back, each before the remaining item at
    // its place.
    std::size_t write = end;
    std::size_t read = high - leaving.size();
    for (std::size_t next = fresh.size(); next-- > 0;) {
        while (read > places[next]) {
            --write;
            put(write, std::move(items[--read]));
        }
        put(--write, std::move(fresh[next]));
    }
}

}  // namespace zq
