/*
 * Gathers pointers to the caller's categories, sorts those pointers, and copies whole records only
 * at the end. The pointers lead into the caller's map, so it must outlive `found`. No rows give an
 * empty result.
 */
#include "db/effective_categories.hpp"

#include <algorithm>

#include "util/unicode.hpp"

namespace zq {

CategoriesById index_categories(const std::vector<Category>& categories) {
    CategoriesById index;
    index.reserve(categories.size());
    // `emplace` keeps an entry already present, so the first of two categories sharing an id wins.
    for (const auto& category : categories) index.emplace(category.id, category);
    return index;
}

std::size_t walk_effective_categories(std::span<const AssignmentRow> rows,
                                      const CategoriesById& categories,
                                      std::vector<const Category*>& found) {
    return walk_effective_categories_with(
        rows,
        [&](std::int64_t id) -> const Category* {
            auto entry = categories.find(id);
            return entry == categories.end() ? nullptr : &entry->second;
        },
        found);
}

bool nocase_category_less(const Category& a, const Category& b) {
    int order = nocase_compare(a.name, b.name);
    // "Work" with id 7 and "work" with id 3 compare equal by name, so id 3 goes first; `std::sort`
    // is not stable and would leave such ties unordered.
    return order != 0 ? order < 0 : a.id < b.id;
}

std::vector<Category> copy_categories(std::span<const Category* const> found) {
    std::vector<Category> result;
    result.reserve(found.size());
    // Requires non-null pointers; the walk stops at a null before adding it.
    for (const Category* category : found) result.push_back(*category);
    return result;
}

std::vector<Category> effective_categories(std::span<const AssignmentRow> rows,
                                           const CategoriesById& categories) {
    std::vector<const Category*> found;
    walk_effective_categories(rows, categories, found);
    std::sort(found.begin(), found.end(),
              [](const Category* a, const Category* b) { return nocase_category_less(*a, *b); });
    return copy_categories(found);
}

}  // namespace zq
