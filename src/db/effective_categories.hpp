#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "db/assignment_kind.hpp"
#include "model/records.hpp"

namespace zq {

// One `item_categories` row of an item.
struct AssignmentRow {
    std::int64_t category_id = 0;
    AssignmentKind kind = AssignmentKind::Explicit;

    bool operator==(const AssignmentRow&) const = default;
};

using CategoriesById = std::unordered_map<std::int64_t, Category>;

// Every category keyed by its id, for `effective_categories`.
CategoriesById index_categories(const std::vector<Category>& categories);

// An item's effective categories from its assignment rows: the categories of its
// non-excluded rows together with all their ancestors, minus every category the
// item has an excluded row for; each once, in NOCASE name order. The walk up the
// parent chain keeps a visited set, so a loop in the tree ends it. Ancestors are
// collected also from a row whose own category is excluded. Ids missing from
// `categories` are passed over.
std::vector<Category> effective_categories(std::span<const AssignmentRow> rows,
                                           const CategoriesById& categories);

// The steps of `effective_categories`, for callers that order the categories
// by a rank of their own: the walk (`found` gets each effective category once,
// in no particular order; returns how many), the NOCASE name order (ties by
// id) and the copy.
std::size_t walk_effective_categories(std::span<const AssignmentRow> rows,
                                      const CategoriesById& categories,
                                      std::vector<const Category*>& found);
bool nocase_category_less(const Category& a, const Category& b);
std::vector<Category> copy_categories(std::span<const Category* const> found);

}  // namespace zq
