#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/local_time.hpp"

namespace zq {

// The item rows the main screen draws for the view, in the order it draws them:
// positions in `items`. The datebook and a view without sections draw every item
// once, in list order; otherwise each section in turn draws the items its
// filter selects (an item selected by several sections stands at each place),
// and a collapsed section or one whose filter does not read draws none.
std::vector<std::size_t> drawn_item_positions(const View& view, std::span<const Item> items,
                                              const OffsetDateTime& now);

}  // namespace zq
