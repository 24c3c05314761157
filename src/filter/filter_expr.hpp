#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "filter/filter_token.hpp"

namespace zq {

// A parsed filter expression: a tree that decides whether an item matches.
//
// "and" and "or" hold all the operands of one chain in order, so a long chain is
// a flat list rather than a deep tree; evaluating them left to right with short
// circuit is the same as grouping to the left. Depth comes only from
// parentheses and "not", which the parser limits.
struct FilterExpr {
    struct MatchAll {
        bool operator==(const MatchAll&) const = default;
    };

    // The predicates, in the order of their kinds.
    struct Text {
        std::string value;
        bool operator==(const Text&) const = default;
    };
    struct Note {
        std::string value;
        bool operator==(const Note&) const = default;
    };
    struct Category {
        std::string value;
        bool operator==(const Category&) const = default;
    };
    struct Priority {
        CmpOp op = CmpOp::Eq;
        std::int64_t number = 0;
        bool operator==(const Priority&) const = default;
    };
    struct Value {
        CmpOp op = CmpOp::Eq;
        double number = 0;
        bool operator==(const Value&) const = default;
    };
    struct NumericCompare {
        std::string category;
        CmpOp op = CmpOp::Eq;
        double number = 0;
        bool operator==(const NumericCompare&) const = default;
    };
    struct NumericRange {
        std::string category;
        double minimum = 0;
        double maximum = 0;
        bool inside = true;
        bool operator==(const NumericRange&) const = default;
    };
    struct DateCompare {
        std::string category;
        CmpOp op = CmpOp::Eq;
        std::string text;
        bool operator==(const DateCompare&) const = default;
    };
    struct DateRange {
        std::string category;
        std::string from;
        std::string to;
        bool inside = true;
        bool operator==(const DateRange&) const = default;
    };
    struct Done {
        bool done = true;  // false: open
        bool operator==(const Done&) const = default;
    };
    struct HasNote {
        bool operator==(const HasNote&) const = default;
    };
    struct Dated {
        bool dated = true;  // false: undated
        bool operator==(const Dated&) const = default;
    };
    struct Due {
        std::int64_t days = 0;
        bool operator==(const Due&) const = default;
    };
    struct Overdue {
        bool operator==(const Overdue&) const = default;
    };
    struct Alarm {
        bool operator==(const Alarm&) const = default;
    };
    struct Recurring {
        bool recurring = true;  // false: nonrecurring
        bool operator==(const Recurring&) const = default;
    };
    using Predicate = std::variant<Text, Note, Category, Priority, Value, NumericCompare,
                                   NumericRange, DateCompare, DateRange, Done, HasNote, Dated,
                                   Due, Overdue, Alarm, Recurring>;

    // The negated expression, boxed; copies copy the whole subtree.
    struct Not {
        std::unique_ptr<FilterExpr> operand;

        explicit Not(FilterExpr inner);
        Not(const Not& other);
        Not(Not&&) noexcept = default;
        Not& operator=(const Not& other);
        Not& operator=(Not&&) noexcept = default;
        ~Not();
        bool operator==(const Not& other) const;
    };
    // Two or more operands, evaluated left to right.
    struct And {
        std::vector<FilterExpr> operands;
        bool operator==(const And&) const = default;
    };
    struct Or {
        std::vector<FilterExpr> operands;
        bool operator==(const Or&) const = default;
    };

    using Node = std::variant<MatchAll, Predicate, Not, And, Or>;
    Node node;

    FilterExpr() = default;
    FilterExpr(Node value) : node(std::move(value)) {}
    template <typename P>
        requires std::is_constructible_v<Predicate, P>
    FilterExpr(P predicate) : node(Predicate(std::move(predicate))) {}

    bool operator==(const FilterExpr&) const = default;
};

inline FilterExpr::Not::Not(FilterExpr inner)
    : operand(std::make_unique<FilterExpr>(std::move(inner))) {}
inline FilterExpr::Not::Not(const Not& other)
    : operand(other.operand ? std::make_unique<FilterExpr>(*other.operand) : nullptr) {}
inline FilterExpr::Not& FilterExpr::Not::operator=(const Not& other) {
    if (this != &other) {
        operand = other.operand ? std::make_unique<FilterExpr>(*other.operand) : nullptr;
    }
    return *this;
}
inline FilterExpr::Not::~Not() = default;
inline bool FilterExpr::Not::operator==(const Not& other) const {
    if (!operand || !other.operand) return operand == other.operand;
    return *operand == *other.operand;
}

}  // namespace zq
