#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "db/reader_pool.hpp"
#include "db/rule_item_state.hpp"
#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// A test of one live item's state. It is called from several threads at once,
// so it must only read what nothing writes during the walk.
using RuleItemTest = std::function<bool(const RuleItemState& state)>;

// The ids, in id order, of the live items whose state passes `test`: what the
// walk of `each_live_rule_item_state` on `main` picks. When the items are many
// the walk is split by id over the connections of `readers`, one part a
// thread; the parts' picks, in range order, are the one walk's picks, as every
// part reads the state `main` sees and the ranges cover every id. When the
// split read does not count (see `ReaderPool::read_in_parts`), `main` walks
// alone, and its error is the result's.
Result<std::vector<std::int64_t>> pick_live_rule_items(sql::Connection& main, ReaderPool& readers,
                                                       const RuleItemTest& test);

}  // namespace zq
