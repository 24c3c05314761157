#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/category_list.hpp"
#include "model/kinds.hpp"
#include "util/compact_text.hpp"

namespace zq {

// One node of the category tree.
struct Category {
    std::int64_t id = 0;
    std::string name;  // unique without regard to ASCII case
    std::optional<std::int64_t> parent_id;
    CategoryKind kind = CategoryKind::Standard;
    std::string match_text;  // comma-separated match phrases; empty for none
    bool exclusive = false;

    bool operator==(const Category&) const = default;
};

// A numeric or date value an item holds for one category. It counts only while
// its category is among the item's effective categories.
struct ItemValue {
    std::int64_t category_id = 0;
    std::string category_name;
    CategoryKind kind = CategoryKind::Numeric;
    std::optional<double> numeric;
    OptionalCompactText date;         // RFC 3339
    std::string assignment;           // explicit, automatic or conditional

    bool operator==(const ItemValue&) const = default;
};

// An item as the document store hands it out.
struct Item {
    std::int64_t id = 0;
    std::string text;
    std::string note;
    // 1 to 5, as the column's check keeps it; beside `discarded` in one word.
    std::int32_t priority = 3;
    bool discarded = false;
    // Date-times fit CompactText's inline bytes, so a listing allocates none.
    OptionalCompactText when;
    OptionalCompactText done;
    OptionalCompactText alarm;
    std::optional<double> value;
    CompactText created_at;
    CompactText updated_at;
    std::string recurrence;
    // Effective categories: assigned ones and their ancestors minus excluded ones,
    // each once, in NOCASE name order.
    CategoryList categories;
    // One per category, in NOCASE category-name order.
    std::vector<ItemValue> values;

    bool operator==(const Item&) const = default;
};

// True when the category id is among the item's effective categories.
bool item_has_category_id(const Item& item, std::int64_t category_id);

// The names of the item's categories joined with ", ".
std::string item_category_names(const Item& item);

// The value the item holds for the named category of that kind, when it counts.
std::optional<std::string> item_date_value(const Item& item, std::string_view category_name);
std::optional<double> item_numeric_value(const Item& item, std::string_view category_name);

}  // namespace zq
