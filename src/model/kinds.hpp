#pragma once

#include <array>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// The kind enumerations stored in the document as lower-case words. Their order
// is the order of the words (and of every list that shows them).

enum class CategoryKind { Standard, Date, Numeric };
enum class RuleActionKind {
    None, Assign, Exclude, Remove, Priority, Value, Numeric, Date, When, Alarm, Repeat, Done,
    Export, Discard
};
enum class ViewKind { List, Category, Upcoming, Done, Datebook, Trash };
enum class Aggregate { None, Sum, Avg, Count, Min, Max };

inline constexpr std::array<std::string_view, 3> kCategoryKindWords{"standard", "date", "numeric"};
inline constexpr std::array<std::string_view, 14> kRuleActionKindWords{
    "none", "assign", "exclude", "remove", "priority", "value", "numeric",
    "date", "when",   "alarm",   "repeat", "done",     "export", "discard"};
inline constexpr std::array<std::string_view, 6> kViewKindWords{"list", "category", "upcoming",
                                                                "done", "datebook", "trash"};
inline constexpr std::array<std::string_view, 6> kAggregateWords{"none", "sum", "avg",
                                                                 "count", "min", "max"};

std::string_view as_text(CategoryKind kind);
std::string_view as_text(RuleActionKind kind);
std::string_view as_text(ViewKind kind);
std::string_view as_text(Aggregate aggregate);

// Exact, case-sensitive readers; any other text fails with "unsupported <Kind> <quoted text>".
Result<CategoryKind> category_kind_from_text(std::string_view text);
Result<RuleActionKind> rule_action_kind_from_text(std::string_view text);
Result<ViewKind> view_kind_from_text(std::string_view text);
Result<Aggregate> aggregate_from_text(std::string_view text);

}  // namespace zq
