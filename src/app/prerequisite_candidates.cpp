/*
 * Copies the id and text of each listed item but the given one, so no item is offered as its own
 * prerequisite.
 */
#include "app/prerequisite_candidates.hpp"

namespace zq {

std::vector<ItemTextRow> prerequisite_candidates(const std::vector<Item>& listed,
                                                 std::int64_t item_id) {
    std::vector<ItemTextRow> candidates;
    candidates.reserve(listed.size());
    for (const Item& item : listed)
        if (item.id != item_id) candidates.push_back({item.id, item.text});
    return candidates;
}

}  // namespace zq
