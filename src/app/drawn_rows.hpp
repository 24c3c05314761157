#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "filter/filter_eval.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/local_time.hpp"

namespace zq {

// The items each group of the main screen takes, as positions in `items` in
// list order: for a view without sections one group of every item, else one
// group per section, of the items its filter selects (none for a collapsed
// section or one whose filter does not read). The items are walked once for
// all sections, each when placed in the local zone through `placements` when
// given.
using GroupPositions = std::vector<std::vector<std::size_t>>;
GroupPositions group_positions(const View& view, std::span<const Item> items,
                               const OffsetDateTime& now,
                               FilterItem::WhenPlacements* placements = nullptr);

// The item rows the main screen draws for the view, in the order it draws them:
// positions in `items`. The datebook and a view without sections draw every item
// once, in list order; otherwise each section in turn draws the items of its
// group (an item selected by several sections stands at each place).
std::vector<std::size_t> drawn_item_positions(const View& view, const GroupPositions& groups,
                                              std::size_t item_count);

}  // namespace zq
