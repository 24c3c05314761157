#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "db/reader_pool.hpp"
#include "db/sqlite/connection.hpp"
#include "model/records.hpp"
#include "util/error.hpp"

namespace zq {

// What the rule engine's first pass over one item reads: the item as
// `Document::load_item` gives it, the categories it holds a conditional row
// for, the rules whose action has run for it, and whether it has a conflict row.
struct RuleItemState {
    std::optional<Item> item;  // none when no item has the id
    std::vector<std::int64_t> conditional_category_ids;
    std::vector<std::int64_t> run_rule_ids;
    bool has_conflict = false;
};

using RuleItemStates = std::unordered_map<std::int64_t, RuleItemState>;

// The states of the given items (repeats and ids without an item allowed),
// with a fixed number of statements however many ids there are (the ids are
// bound as one JSON array). Every id gets an entry. Run rows are read only for
// rules that exist, as the engine's deletes of an item's run rows reach only
// those.
Result<RuleItemStates> load_rule_item_states(sql::Connection& connection,
                                             const std::vector<std::int64_t>& item_ids);

// Reads the state of every live item, one item at a time in id order, into one
// record reused from item to item (its texts and lists keep their storage, its
// categories point into the category table), and calls `visit` with each: the
// state is what `load_rule_item_states` gives that item, valid only during the
// call. A failing read or visit ends the walk with its error.
using RuleItemVisit = std::function<Status(std::int64_t item_id, const RuleItemState& state)>;
Status each_live_rule_item_state(sql::Connection& connection, const RuleItemVisit& visit);

// The same walk over the live items whose ids lie in `ids` alone: walking
// consecutive ranges one after the other visits what the walk over every item
// visits, in the same order. The category table is read by each walk.
Status each_live_rule_item_state(sql::Connection& connection, const IdRange& ids,
                                 const RuleItemVisit& visit);

}  // namespace zq
