#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/kinds.hpp"

namespace zq {

// The thirteen field words a column can show.
inline constexpr std::array<std::string_view, 13> kColumnFieldWords{
    "item",    "when",    "note",     "date",       "done",      "value",     "alarm",
    "numeric", "created", "updated",  "priority",   "categories", "recurrence"};

// One column of a view. The member defaults are the values a column
// text takes for the fields it leaves out (the heading and the
// alignment depend on the field; see the helpers below).
struct ViewColumn {
    std::string field;                    // one of kColumnFieldWords for a usable column
    std::optional<std::string> category;  // NAME of numeric[NAME] or date[NAME]
    std::string heading;
    std::uint16_t width = 20;  // terminal cells
    Aggregate aggregate = Aggregate::None;
    // "$", "£", "¥" or "€" go before the number; any other text after it.
    std::string number_label;
    std::uint8_t decimals = 2;
    std::string decimal_separator = ".";         // the character itself: "." or ","
    std::string thousands_separator = "comma";   // comma, dot, space or none
    std::string negative_style = "minus";        // minus, parentheses or trailing
    bool percent_total = false;                  // show each row's share of the total
    std::string alignment = "left";              // left, center or right

    bool operator==(const ViewColumn&) const = default;
};

// The heading a column of this field gets when none is given; empty for an
// unknown field word.
std::string_view column_default_heading(std::string_view field);

// right for value, numeric and priority columns, left for every other field.
std::string_view column_default_alignment(std::string_view field);

// The column text a new view's form starts with.
inline constexpr std::string_view kNewViewColumnsText =
    "item:48:Items:none,categories:27:Categories:none,when:20:When:none,priority:5:P:none";

}  // namespace zq
