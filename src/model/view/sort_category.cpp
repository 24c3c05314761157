#include "model/view/sort_category.hpp"

#include <cmath>
#include <optional>
#include <string>

namespace zq {

namespace {

std::optional<double> numeric_key(const Item& item, std::string_view category_name) {
    auto number = item_numeric_value(item, category_name);
    // NaN has no place in an order; it sorts with the items that have no value.
    if (number && std::isnan(*number)) return std::nullopt;
    return number;
}

std::optional<std::string> date_key(const Item& item, std::string_view category_name) {
    auto date = item_date_value(item, category_name);
    // An empty date text is no date: it sorts with the items that have none.
    if (date && date->empty()) return std::nullopt;
    return date;
}

template <typename Key>
bool key_before(const std::optional<Key>& a, const std::optional<Key>& b) {
    if (!a) return false;
    if (!b) return true;
    return *a < *b;
}

}  // namespace

bool compare_items_by_sort_category(std::string_view kind, std::string_view category_name,
                                    const Item& a, const Item& b) {
    if (kind == "numeric") {
        return key_before(numeric_key(a, category_name), numeric_key(b, category_name));
    }
    if (kind == "date") {
        // std::string compares its bytes as unsigned, so this is byte order.
        return key_before(date_key(a, category_name), date_key(b, category_name));
    }
    return false;
}

}  // namespace zq
