/*
 * Builds category lists that own their records. The records and an array of pointers to them live
 * in one shared block, which the list holds through a type-erased owner, so copies of a list share
 * both. Appending never touches that block but replaces it with a new one.
 */
#include "model/category_list.hpp"

#include <algorithm>

#include "model/records.hpp"

namespace zq {

namespace {

// `entries` points into `records`, so `records` must not grow or be reassigned once the pointers
// are taken.
struct OwnedCategories {
    std::vector<Category> records;
    std::vector<const Category*> entries;
};

}  // namespace

CategoryList::CategoryList(std::vector<Category> categories) {
    if (categories.empty()) return;
    auto owned = std::make_shared<OwnedCategories>();
    owned->records = std::move(categories);
    owned->entries.reserve(owned->records.size());
    for (const Category& category : owned->records) owned->entries.push_back(&category);
    entries_ = owned->entries.data();
    size_ = owned->entries.size();
    owner_ = std::move(owned);
}

CategoryList::CategoryList(std::initializer_list<Category> categories)
    : CategoryList(std::vector<Category>(categories)) {}

// Copies every record on each call, so building a long list this way takes quadratic time; lists
// sharing the old block keep their contents.
void CategoryList::push_back(Category category) {
    std::vector<Category> records(begin(), end());
    records.push_back(std::move(category));
    *this = CategoryList(std::move(records));
}

bool CategoryList::operator==(const CategoryList& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

}  // namespace zq
