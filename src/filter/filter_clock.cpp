/*
 * Searches a filter tree for predicates whose answer depends on the current time. The visitor and
 * filter_reads_clock call each other down through negations and chains, stopping at the first hit.
 */
#include "filter/filter_clock.hpp"

#include <algorithm>

namespace zq {

namespace {

struct ReadsClock {
    bool operator()(const FilterExpr::MatchAll&) const { return false; }
    bool operator()(const FilterExpr::Predicate& predicate) const {
        // A new predicate that compares with the current time must be added here, or its filters
        // will be reported as independent of the clock.
        return std::holds_alternative<FilterExpr::Due>(predicate) ||
               std::holds_alternative<FilterExpr::Overdue>(predicate);
    }
    bool operator()(const FilterExpr::Not& negated) const {
        return negated.operand && filter_reads_clock(*negated.operand);
    }
    bool operator()(const FilterExpr::And& chain) const { return any(chain.operands); }
    bool operator()(const FilterExpr::Or& chain) const { return any(chain.operands); }

    static bool any(const std::vector<FilterExpr>& operands) {
        return std::any_of(operands.begin(), operands.end(), filter_reads_clock);
    }
};

}  // namespace

bool filter_reads_clock(const FilterExpr& expr) {
    return std::visit(ReadsClock{}, expr.node);
}

}  // namespace zq
