#include "app/item_positions.hpp"

#include <algorithm>

namespace zq {

namespace {

// Ids up to this many per listed item (and a few more) index the array; a
// document with much sparser ids keeps them all in the hash table.
constexpr std::uint64_t kIdsPerItem = 4;
constexpr std::uint64_t kSpareIds = 1024;

}  // namespace

void ItemPositions::assign(const std::vector<Item>& items) {
    std::int64_t largest = -1;
    for (const Item& item : items) largest = std::max(largest, item.id);
    const std::uint64_t limit = kIdsPerItem * items.size() + kSpareIds;
    const std::uint64_t array_size =
        largest >= 0 ? std::min(static_cast<std::uint64_t>(largest) + 1, limit) : 0;
    by_id_.assign(static_cast<std::size_t>(array_size), kNone);
    others_.clear();
    for (std::size_t index = 0; index < items.size(); ++index) set(items[index].id, index);
}

}  // namespace zq
