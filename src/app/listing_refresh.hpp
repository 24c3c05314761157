#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/item_positions.hpp"
#include "db/document.hpp"
#include "db/view_order.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// How a listing takes in a change of known items: the listed places of the
// items that changed (`leaving`, ascending) come out, and each of `fresh`
// (the changed items the view lists now, in its order) goes in at its index
// among the rest (`places`).
struct ListingChange {
    std::vector<std::size_t> leaving;
    std::vector<Item> fresh;
    std::vector<std::size_t> places;
};

// The change of `items` (listed for `view`, indexed by `positions`) after the
// items `touched` (sorted, each once) changed, `fresh` being what listing the
// view among them gives now; none when a place cannot be told exactly (a tie,
// an unknown manual position), and the view must be listed afresh. Nothing
// is changed yet.
Result<std::optional<ListingChange>> plan_listing_change(const View& view,
                                                         const std::vector<Item>& items,
                                                         const ItemPositions& positions,
                                                         const std::vector<std::int64_t>& touched,
                                                         std::vector<Item> fresh,
                                                         ManualPositions& manual);

// `plan_listing_change` for a listing of `view` (narrowed by `search`, listed
// at `listed_at`) after the items `touched` changed, reading what the view
// lists of them now; none also when the time since `listed_at` moved what the
// view lists.
Result<std::optional<ListingChange>> listing_change_at(
    Document& document, const View& view, std::string_view search,
    const OffsetDateTime& listed_at, const OffsetDateTime& now, const std::vector<Item>& items,
    const ItemPositions& positions, const std::vector<std::int64_t>& touched,
    ManualPositions& manual);

// Carries out the change planned for `items`, keeping `positions` its id index.
void apply_listing_change(std::vector<Item>& items, ItemPositions& positions,
                          const std::vector<std::int64_t>& touched, ListingChange change);

}  // namespace zq
