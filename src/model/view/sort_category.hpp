#pragma once

#include <string_view>

#include "model/records.hpp"

namespace zq {

// Orders items by the value they hold for a category, for a stable sort: true
// when item a sorts before item b. The kind is "numeric" or "date" (as a
// column reference names it); any other kind keeps every pair in place.
// Items with a value come first, by number or by date text in byte order;
// items without one (also a NaN number, or a value whose category the item no
// longer has) never sort before another item, so they end up last in the
// order they came.
bool compare_items_by_sort_category(std::string_view kind, std::string_view category_name,
                                    const Item& a, const Item& b);

}  // namespace zq
