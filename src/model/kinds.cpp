#include "model/kinds.hpp"

#include "util/quoted.hpp"

namespace zq {

namespace {

template <typename Enum, std::size_t N>
Result<Enum> read_word(std::string_view text, const std::array<std::string_view, N>& words,
                       std::string_view kind_name) {
    for (std::size_t index = 0; index < N; ++index) {
        if (words[index] == text) return static_cast<Enum>(index);
    }
    return Error::format("unsupported {} {}", kind_name, quoted_form(text));
}

}  // namespace

std::string_view as_text(CategoryKind kind) { return kCategoryKindWords[static_cast<std::size_t>(kind)]; }
std::string_view as_text(RuleActionKind kind) {
    return kRuleActionKindWords[static_cast<std::size_t>(kind)];
}
std::string_view as_text(ViewKind kind) { return kViewKindWords[static_cast<std::size_t>(kind)]; }
std::string_view as_text(Aggregate aggregate) {
    return kAggregateWords[static_cast<std::size_t>(aggregate)];
}

Result<CategoryKind> category_kind_from_text(std::string_view text) {
    return read_word<CategoryKind>(text, kCategoryKindWords, "CategoryKind");
}
Result<RuleActionKind> rule_action_kind_from_text(std::string_view text) {
    return read_word<RuleActionKind>(text, kRuleActionKindWords, "RuleActionKind");
}
Result<ViewKind> view_kind_from_text(std::string_view text) {
    return read_word<ViewKind>(text, kViewKindWords, "ViewKind");
}
Result<Aggregate> aggregate_from_text(std::string_view text) {
    return read_word<Aggregate>(text, kAggregateWords, "Aggregate");
}

}  // namespace zq
