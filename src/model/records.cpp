/*
 * Answers questions about one item from its effective categories and stored values, without
 * changing the item. The date and number lookups share one search, which uses the category-id test
 * to pass over values whose category is not effective.
 */
#include "model/records.hpp"

#include "util/unicode.hpp"

namespace zq {

bool item_has_category_id(const Item& item, std::int64_t category_id) {
    for (const auto& category : item.categories) {
        if (category.id == category_id) return true;
    }
    return false;
}

std::string item_category_names(const Item& item) {
    std::string names;
    for (std::size_t index = 0; index < item.categories.size(); ++index) {
        // The separator goes before every name but the first, so two categories A and B give "A,
        // B" and an item without categories gives an empty text.
        if (index > 0) names += ", ";
        names += item.categories[index].name;
    }
    return names;
}

namespace {

// The first value entry of the wanted kind and name whose category counts.
const ItemValue* find_counting_value(const Item& item, CategoryKind kind,
                                     std::string_view category_name) {
    for (const auto& value : item.values) {
        if (value.kind != kind) continue;
        if (!nocase_equal(value.category_name, category_name)) continue;
        // A failed test moves on to the next entry instead of ending the search, so an ineffective
        // match does not hide a later one that counts.
        if (!item_has_category_id(item, value.category_id)) continue;
        return &value;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> item_date_value(const Item& item, std::string_view category_name) {
    const auto* value = find_counting_value(item, CategoryKind::Date, category_name);
    return value ? value->date.to_optional_string() : std::nullopt;
}

std::optional<double> item_numeric_value(const Item& item, std::string_view category_name) {
    const auto* value = find_counting_value(item, CategoryKind::Numeric, category_name);
    // None means either that no entry counts or that the entry found holds no number; callers
    // cannot tell the two apart.
    return value ? value->numeric : std::nullopt;
}

}  // namespace zq
