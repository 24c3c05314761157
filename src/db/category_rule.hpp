#pragma once

#include <cstdint>
#include <string>

#include "model/kinds.hpp"

namespace zq {

// One stored rule of a category: a condition in the filter language and an
// action that runs once while an item belongs to the category.
struct CategoryRule {
    std::int64_t id = 0;
    std::int64_t category_id = 0;
    std::string condition_expr;
    RuleActionKind action_kind = RuleActionKind::None;
    std::string action_value;
    bool enabled = true;

    bool operator==(const CategoryRule&) const = default;
};

// An item whose last rule evaluation did not settle.
struct RuleConflict {
    std::int64_t item_id = 0;
    std::string item_text;
    std::string message;

    bool operator==(const RuleConflict&) const = default;
};

// What running the rules again for chosen items reports: how many ids were
// given and how many of them now carry a conflict.
struct RuleExecution {
    std::size_t item_count = 0;
    std::int64_t conflict_count = 0;

    bool operator==(const RuleExecution&) const = default;
};

inline constexpr const char* kRuleConflictMessage =
    "category conditions did not converge after 16 passes";

}  // namespace zq
