#pragma once

#include <optional>

#include <string>
#include <string_view>

#include "model/kinds.hpp"
#include "util/error.hpp"

namespace zq {

// The parsed form of a rule's action text "kind:value"; the value is trimmed.
struct RuleAction {
    RuleActionKind kind = RuleActionKind::None;
    std::string value;

    bool operator==(const RuleAction&) const = default;
};

// The two halves of "Category=value", each trimmed.
struct CategoryValueAction {
    std::string category_name;
    std::string value;

    bool operator==(const CategoryValueAction&) const = default;
};

// The text form of an action: the kind word, a colon and the value.
std::string rule_action_text(const RuleAction& action);

// Splits at the first "="; fails with "category value actions must use
// Category=value" without one or when either half is blank.
Result<CategoryValueAction> parse_category_value_action(std::string_view text);

// Reads an action text as typed into a rule: the kind word before the first
// ":" (trimmed, lower-cased), the value after it. The kinds that need a value
// must have one; category-value, export and repeat values are checked for their
// form. Priorities, numbers, date phrases and export formats are only read when
// the action runs.
Result<RuleAction> parse_rule_action(std::string_view text);

// A category's rule as typed: the trimmed condition and the action read.
struct CategoryRuleTexts {
    std::string_view condition;
    RuleAction action;
};

// Checks a rule as the rule store does before it stores one: the condition
// must parse ("invalid category rule condition" with the parse error as cause),
// then the action. None when both texts are blank, which means no rule.
Result<std::optional<CategoryRuleTexts>> parse_category_rule(std::string_view condition,
                                                             std::string_view action);

}  // namespace zq
