/*
 * Turns the text of a category rule into a condition and a typed action, and an action back into
 * text. parse_category_rule checks the condition with the filter parser and hands the action to
 * parse_rule_action, which splits off the kind and tests the value's form for some kinds. Nothing
 * is executed or stored here.
 */
#include "db/rule_action.hpp"

#include <fmt/format.h>

#include "date/recurrence/recurrence.hpp"
#include "filter/filter_parser.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// A fixed instant to try a repeat value on, so that saving a rule does not
// depend on the day it is saved.
constexpr std::string_view kRepeatProbeDate = "2026-01-05T09:00:00+00:00";

bool needs_value(RuleActionKind kind) {
    switch (kind) {
        case RuleActionKind::None:
        case RuleActionKind::Assign:
        case RuleActionKind::Exclude:
        case RuleActionKind::Remove:
            return false;
        // A kind not listed above requires a value, so a new kind that works without one must be
        // added to the list.
        default:
            return true;
    }
}

}  // namespace

std::string rule_action_text(const RuleAction& action) {
    return fmt::format("{}:{}", as_text(action.kind), action.value);
}

Result<CategoryValueAction> parse_category_value_action(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        return Error("category value actions must use Category=value");
    }
    // Later equals signs stay in the value: "Distance=a=b" gives "Distance" and "a=b".
    const std::string_view name = trim(text.substr(0, equals));
    const std::string_view value = trim(text.substr(equals + 1));
    if (name.empty() || value.empty()) {
        return Error("category value actions must use Category=value");
    }
    return CategoryValueAction{std::string(name), std::string(value)};
}

Result<RuleAction> parse_rule_action(std::string_view text) {
    const std::string_view trimmed = trim(text);
    if (trimmed.empty()) return RuleAction{};

    const auto colon = trimmed.find(':');
    const std::string_view kind_part = trimmed.substr(0, colon);
    // Without the npos test, colon + 1 would wrap to 0 and a bare "done" would get itself as its
    // value instead of failing for lack of one.
    const std::string_view value_part =
        colon == std::string_view::npos ? std::string_view{} : trim(trimmed.substr(colon + 1));

    auto kind = rule_action_kind_from_text(to_lower(trim(kind_part)));
    if (!kind) {
        return std::move(kind).error().context(
            "rule action must be assign, exclude, remove, priority, numeric, date, when, alarm, "
            "repeat, done, export, or discard");
    }
    if (needs_value(*kind) && value_part.empty()) {
        return Error::format("rule action {} needs a value", as_text(*kind));
    }
    switch (*kind) {
        case RuleActionKind::Numeric:
        case RuleActionKind::Date:
            ZQ_TRY_STATUS(parse_category_value_action(value_part));
            break;
        case RuleActionKind::Export:
            if (value_part.find('|') == std::string_view::npos) {
                return Error("export action must use export:jsonl|path or export:csv|path");
            }
            break;
        case RuleActionKind::Repeat:
            // The computed date is dropped; the call only shows whether the repeat value can be
            // used.
            ZQ_TRY_STATUS(next_occurrence(kRepeatProbeDate, value_part));
            break;
        default:
            break;
    }
    return RuleAction{*kind, std::string(value_part)};
}

Result<std::optional<CategoryRuleTexts>> parse_category_rule(std::string_view condition,
                                                             std::string_view action) {
    const std::string_view trimmed_condition = trim(condition);
    if (trimmed_condition.empty() && trim(action).empty())
        return std::optional<CategoryRuleTexts>{};
    if (auto parsed = parse_filter(trimmed_condition); !parsed)
        return std::move(parsed).error().context("invalid category rule condition");
    ZQ_TRY(RuleAction parsed_action, parse_rule_action(action));
    // The condition remains a view into the caller's text, so that text must outlive the result,
    // whereas the action owns its value.
    return std::optional<CategoryRuleTexts>{CategoryRuleTexts{trimmed_condition, parsed_action}};
}

}  // namespace zq
