/*
 * Converts the kind enumerations to their stored words and back through the shared word tables. An
 * enumerator's numeric value is its index in the table, so table and enumeration must change
 * together.
 */
#include "model/kinds.hpp"

#include "model/enum_words.hpp"

namespace zq {

std::string_view as_text(CategoryKind kind) { return enum_word(kind, kCategoryKindWords); }
std::string_view as_text(RuleActionKind kind) { return enum_word(kind, kRuleActionKindWords); }
std::string_view as_text(ViewKind kind) { return enum_word(kind, kViewKindWords); }
std::string_view as_text(Aggregate aggregate) { return enum_word(aggregate, kAggregateWords); }

// The enumeration picks the table, so one word can mean different positions: "numeric" is index 2
// here but index 6 for a rule action.
Result<CategoryKind> category_kind_from_text(std::string_view text) {
    return read_enum_word<CategoryKind>(text, kCategoryKindWords, "CategoryKind");
}
Result<RuleActionKind> rule_action_kind_from_text(std::string_view text) {
    return read_enum_word<RuleActionKind>(text, kRuleActionKindWords, "RuleActionKind");
}
Result<ViewKind> view_kind_from_text(std::string_view text) {
    return read_enum_word<ViewKind>(text, kViewKindWords, "ViewKind");
}
Result<Aggregate> aggregate_from_text(std::string_view text) {
    return read_enum_word<Aggregate>(text, kAggregateWords, "Aggregate");
}

}  // namespace zq
