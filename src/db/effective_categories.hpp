#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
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
// The walk with the categories found by `find(id)` (a `const Category*`, null
// for an id without a category).
template <typename FindCategory>
std::size_t walk_effective_categories_with(std::span<const AssignmentRow> rows, FindCategory&& find,
                                           std::vector<const Category*>& found);
bool nocase_category_less(const Category& a, const Category& b);
std::vector<Category> copy_categories(std::span<const Category* const> found);

namespace effective_categories_detail {

// The categories met on the walks of one item: a handful, kept without an
// allocation; a long chain spills into a hash set.
class WalkedIds {
public:
    // False when the id was met before.
    bool insert(std::int64_t id) {
        for (std::size_t index = 0; index < inline_count_; ++index) {
            if (inline_[index] == id) return false;
        }
        if (inline_count_ < inline_.size()) {
            inline_[inline_count_++] = id;
            return true;
        }
        return spilled_.insert(id).second;
    }

private:
    std::array<std::int64_t, 16> inline_;
    std::size_t inline_count_ = 0;
    std::unordered_set<std::int64_t> spilled_;
};

}  // namespace effective_categories_detail

template <typename FindCategory>
std::size_t walk_effective_categories_with(std::span<const AssignmentRow> rows, FindCategory&& find,
                                           std::vector<const Category*>& found) {
    found.clear();
    // An item has few rows: asking them is cheaper than building a set.
    auto excluded = [&](std::int64_t id) {
        for (const AssignmentRow& row : rows) {
            if (row.kind == AssignmentKind::Excluded && row.category_id == id) return true;
        }
        return false;
    };
    effective_categories_detail::WalkedIds walked;
    for (const auto& row : rows) {
        if (row.kind == AssignmentKind::Excluded) continue;
        std::optional<std::int64_t> next = row.category_id;
        while (next && walked.insert(*next)) {
            const Category* category = find(*next);
            if (category == nullptr) break;
            if (!excluded(category->id)) found.push_back(category);
            next = category->parent_id;
        }
    }
    return found.size();
}

}  // namespace zq
