#include "db/effective_categories.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "util/unicode.hpp"

namespace zq {

namespace {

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

}  // namespace

CategoriesById index_categories(const std::vector<Category>& categories) {
    CategoriesById index;
    index.reserve(categories.size());
    for (const auto& category : categories) index.emplace(category.id, category);
    return index;
}

std::size_t walk_effective_categories(std::span<const AssignmentRow> rows,
                                      const CategoriesById& categories,
                                      std::vector<const Category*>& found) {
    found.clear();
    // An item has few rows: asking them is cheaper than building a set.
    auto excluded = [&](std::int64_t id) {
        return std::any_of(rows.begin(), rows.end(), [&](const AssignmentRow& row) {
            return row.kind == AssignmentKind::Excluded && row.category_id == id;
        });
    };
    WalkedIds walked;
    for (const auto& row : rows) {
        if (row.kind == AssignmentKind::Excluded) continue;
        std::optional<std::int64_t> next = row.category_id;
        while (next && walked.insert(*next)) {
            auto entry = categories.find(*next);
            if (entry == categories.end()) break;
            if (!excluded(entry->first)) found.push_back(&entry->second);
            next = entry->second.parent_id;
        }
    }
    return found.size();
}

bool nocase_category_less(const Category& a, const Category& b) {
    int order = nocase_compare(a.name, b.name);
    return order != 0 ? order < 0 : a.id < b.id;
}

std::vector<Category> copy_categories(std::span<const Category* const> found) {
    std::vector<Category> result;
    result.reserve(found.size());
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
