#include "db/effective_categories.hpp"

#include <algorithm>
#include <unordered_set>

#include "util/unicode.hpp"

namespace zq {

CategoriesById index_categories(const std::vector<Category>& categories) {
    CategoriesById index;
    index.reserve(categories.size());
    for (const auto& category : categories) index.emplace(category.id, category);
    return index;
}

std::vector<Category> effective_categories(std::span<const AssignmentRow> rows,
                                           const CategoriesById& categories) {
    std::unordered_set<std::int64_t> excluded;
    for (const auto& row : rows) {
        if (row.kind == AssignmentKind::Excluded)
            excluded.insert(row.category_id);
    }

    std::unordered_set<std::int64_t> visited;
    std::vector<Category> result;
    for (const auto& row : rows) {
        if (row.kind == AssignmentKind::Excluded)
            continue;
        std::optional<std::int64_t> next = row.category_id;
        while (next && visited.insert(*next).second) {
            auto found = categories.find(*next);
            if (found == categories.end())
                break;
            if (!excluded.contains(found->first))
                result.push_back(found->second);
            next = found->second.parent_id;
        }
    }

    std::sort(result.begin(), result.end(), [](const Category& a, const Category& b) {
        int order = nocase_compare(a.name, b.name);
        return order != 0 ? order < 0 : a.id < b.id;
    });
    return result;
}

}  // namespace zq
