#pragma once

#include <optional>
#include <string>

#include "model/records.hpp"
#include "model/view/view_column.hpp"

namespace zq::view_test {

// A numeric category the item belongs to, and the number it holds for it.
inline Item item_with_number(std::int64_t id, std::optional<double> number,
                             std::string category = "Hours") {
    Item item;
    item.id = id;
    item.text = "item " + std::to_string(id);
    item.categories.push_back(
        Category{7, category, std::nullopt, CategoryKind::Numeric, "", false});
    if (number) {
        item.values.push_back(
            ItemValue{7, category, CategoryKind::Numeric, number, std::nullopt, "explicit"});
    }
    return item;
}

// The value is stored but the item's assignment to the category was excluded,
// so the category is not among its effective categories.
inline Item item_with_excluded_number(std::int64_t id, double number) {
    Item item = item_with_number(id, number);
    item.categories.clear();
    return item;
}

inline ViewColumn numeric_column(std::string category = "Hours") {
    ViewColumn column;
    column.field = "numeric";
    column.category = std::move(category);
    column.heading = "Hours";
    column.alignment = "right";
    return column;
}

}  // namespace zq::view_test
