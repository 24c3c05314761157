#include "app/placed_whens.hpp"

namespace zq {

namespace {

// Placements kept past this many per listed item (and a few more) are dropped.
constexpr std::size_t kPlacementsPerItem = 2;
constexpr std::size_t kSparePlacements = 1024;

}  // namespace

const std::optional<OffsetDateTime>& PlacedWhens::place(const Item& item) {
    if (!item.when) return kUndated;
    Placed& placed = by_id_[item.id];
    if (placed.text != *item.when) {
        placed.text = *item.when;
        placed.local = parse_stored_local(placed.text);
    }
    return placed.local;
}

void PlacedWhens::trim(std::size_t item_count) {
    if (by_id_.size() > kPlacementsPerItem * item_count + kSparePlacements) by_id_.clear();
}

}  // namespace zq
