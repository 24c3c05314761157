/*
 * Turns filter text into an expression tree that can be tested against items. The text is first
 * cut into tokens, then a parser walks them once, one method per level: or-chains call and-chains,
 * which call primaries, and a parenthesised primary calls back to the or level. That call order
 * makes "not" bind tightest and "or" loosest. The levels share one position and one nesting depth,
 * and the first error ends the parse, so no partial tree is returned.
 */
#include "filter/filter_parser.hpp"

#include <optional>
#include <utility>

#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

using Kind = FilterToken::Kind;

// Both views point into the text given to split_range, so that string must stay alive while the
// parts are in use.
struct RangeParts {
    std::string_view minimum;
    std::string_view maximum;
};

// Splits at the first "..", trimming neither side.
Result<RangeParts> split_range(std::string_view text) {
    // Later dots stay in the second part: "1...5" gives "1" and ".5", and "..5" gives an empty
    // minimum.
    auto dots = text.find("..");
    if (dots == std::string_view::npos) return Error("ranges must use minimum..maximum");
    return RangeParts{text.substr(0, dots), text.substr(dots + 2)};
}

// A recursive-descent parser over the token list; the position only moves forward.
class Parser {
public:
    explicit Parser(std::vector<FilterToken> tokens) : tokens_(std::move(tokens)) {}

    Result<FilterExpr> parse_all() {
        ZQ_TRY(auto expr, parse_or_expr());
        // A complete expression may end before the tokens do: "open done" parses as "open" and
        // stops at Word("done"), which is reported instead of being ignored.
        if (pos_ < tokens_.size()) {
            return Error::format("unexpected token {}", token_debug_text(tokens_[pos_]));
        }
        return expr;
    }

private:
    // Null at the end of the tokens, where next_is is false for every kind. Callers check one of
    // the two before they advance, so pos_ never passes the end.
    const FilterToken* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
    bool next_is(Kind kind) const { return peek() && peek()->kind == kind; }

    // and-expressions joined by "or"; a loop, so a long chain costs no stack.
    Result<FilterExpr> parse_or_expr() {
        ZQ_TRY(auto first, parse_and_expr());
        // A lone operand is returned unwrapped, so an Or built here has at least two. "open or
        // alarm and overdue" becomes Or[open, And[alarm, overdue]].
        if (!next_is(Kind::Or)) return first;
        FilterExpr::Or chain;
        chain.operands.push_back(std::move(first));
        while (next_is(Kind::Or)) {
            ++pos_;
            ZQ_TRY(auto operand, parse_and_expr());
            chain.operands.push_back(std::move(operand));
        }
        return FilterExpr(std::move(chain));
    }

    // Primaries joined by "and", in a loop like the or-chain.
    Result<FilterExpr> parse_and_expr() {
        ZQ_TRY(auto first, parse_predicate());
        if (!next_is(Kind::And)) return first;
        FilterExpr::And chain;
        chain.operands.push_back(std::move(first));
        while (next_is(Kind::And)) {
            ++pos_;
            ZQ_TRY(auto operand, parse_predicate());
            chain.operands.push_back(std::move(operand));
        }
        return FilterExpr(std::move(chain));
    }

    // A primary: "not" primary, a parenthesised or-expression, or one predicate.
    Result<FilterExpr> parse_predicate() {
        const FilterToken* token = peek();
        if (!token) return Error("expected a value");
        switch (token->kind) {
            case Kind::Not: {
                ++pos_;
                ZQ_TRY_STATUS(enter_nesting());
                // The operand is one primary, not a whole chain: "not done and alarm" gives
                // And[Not(done), alarm].
                ZQ_TRY(auto inner, parse_predicate());
                --depth_;
                return FilterExpr(FilterExpr::Not(std::move(inner)));
            }
            case Kind::LParen: {
                ++pos_;
                ZQ_TRY_STATUS(enter_nesting());
                ZQ_TRY(auto inner, parse_or_expr());
                if (!next_is(Kind::RParen)) return Error("missing closing parenthesis");
                ++pos_;
                --depth_;
                return inner;
            }
            case Kind::Word:
            case Kind::String: {
                // A quoted string can serve as the predicate word too, so "numeric:unit cost" in
                // quotes carries a category name with a blank, in lower case.
                std::string word = to_lower(token->text);
                ++pos_;
                return parse_predicate_word(word);
            }
            default:
                return Error("expected a value");
        }
    }

    // Counts the levels now open, not all levels seen: the caller lowers the depth once its inner
    // expression has parsed, so "(open) and (alarm)" reaches 1 twice. Level 256 is accepted; level
    // 257 fails before a deeper call is made.
    Status enter_nesting() {
        if (++depth_ > kMaxFilterNesting) return Error("filter expression is nested too deeply");
        return success();
    }

    // What follows a predicate word, by the lower-cased word.
    Result<FilterExpr> parse_predicate_word(const std::string& word) {
        if (word == "text" || word == "note" || word == "category") {
            auto op = parse_optional_op();
            // The operator is optional and is not stored, so "text milk" and "text=milk" give the
            // same node. With no field to hold a negation, != has to be refused here or its
            // meaning would be lost.
            if (op == CmpOp::Ne) {
                return Error::format("use 'not {}=value' for a negative predicate", word);
            }
            ZQ_TRY(auto value, expect_filter_value());
            if (word == "text") return FilterExpr(FilterExpr::Text{std::move(value)});
            if (word == "note") return FilterExpr(FilterExpr::Note{std::move(value)});
            return FilterExpr(FilterExpr::Category{std::move(value)});
        }
        if (word == "priority") {
            ZQ_TRY(auto op, expect_comparison_op());
            ZQ_TRY(auto value, expect_filter_value());
            ZQ_TRY(auto number, parse_i64(value));
            return FilterExpr(FilterExpr::Priority{op, number});
        }
        if (word == "value") {
            ZQ_TRY(auto op, expect_comparison_op());
            ZQ_TRY(auto value, expect_filter_value());
            ZQ_TRY(auto number, parse_f64(value));
            return FilterExpr(FilterExpr::Value{op, number});
        }
        // These words take nothing after them; in "done = 1" the operator stays unread and
        // parse_all rejects it.
        if (word == "done" || word == "open") return FilterExpr(FilterExpr::Done{word == "done"});
        if (word == "has-note") return FilterExpr(FilterExpr::HasNote{});
        if (word == "dated" || word == "undated") {
            return FilterExpr(FilterExpr::Dated{word == "dated"});
        }
        if (word == "due") {
            parse_optional_op();  // written for readability; the window is always now..now+N
            ZQ_TRY(auto value, expect_filter_value());
            // "7", "7d" and "7D" all give 7; one trailing d is removed before the number is read.
            std::string days = to_lower(value);
            if (!days.empty() && days.back() == 'd') days.pop_back();
            ZQ_TRY(auto count, parse_i64(days));
            return FilterExpr(FilterExpr::Due{count});
        }
        if (word == "overdue") return FilterExpr(FilterExpr::Overdue{});
        if (word == "alarm") return FilterExpr(FilterExpr::Alarm{});
        if (word == "recurring" || word == "nonrecurring") {
            return FilterExpr(FilterExpr::Recurring{word == "recurring"});
        }
        if (word.starts_with("numeric:")) return parse_numeric(word);
        if (word.starts_with("date:")) return parse_date(word);
        return Error::format("unknown filter predicate {}", word);
    }

    Result<FilterExpr> parse_numeric(const std::string& word) {
        ZQ_TRY(auto name, category_name(word, "numeric:"));
        // The range form can be tried first because parse_range_word consumes nothing unless it
        // matches, which leaves an operator in place for the comparison below. The range must be a
        // single token: "1..5" works unquoted, while "1 .. 5" reaches split_range as "1" and
        // fails.
        if (auto inside = parse_range_word()) {
            ZQ_TRY(auto value, expect_filter_value());
            ZQ_TRY(auto range, split_range(value));
            ZQ_TRY(auto minimum, parse_f64(range.minimum));
            ZQ_TRY(auto maximum, parse_f64(range.maximum));
            return FilterExpr(FilterExpr::NumericRange{std::move(name), minimum, maximum, *inside});
        }
        ZQ_TRY(auto op, expect_comparison_op());
        ZQ_TRY(auto value, expect_filter_value());
        ZQ_TRY(auto number, parse_f64(value));
        return FilterExpr(FilterExpr::NumericCompare{std::move(name), op, number});
    }

    Result<FilterExpr> parse_date(const std::string& word) {
        ZQ_TRY(auto name, category_name(word, "date:"));
        if (auto inside = parse_range_word()) {
            ZQ_TRY(auto value, expect_filter_value());
            ZQ_TRY(auto range, split_range(value));
            // Both ends are copied as text and not checked as dates, so a malformed date does not
            // fail the parse.
            return FilterExpr(FilterExpr::DateRange{std::move(name), std::string(range.minimum),
                                                    std::string(range.maximum), *inside});
        }
        ZQ_TRY(auto op, expect_comparison_op());
        ZQ_TRY(auto value, expect_filter_value());
        return FilterExpr(FilterExpr::DateCompare{std::move(name), op, std::move(value)});
    }

    // The category of numeric:/date:: the rest of the lower-cased word, or, when
    // nothing follows the colon, the next value token as typed (names with blanks).
    Result<std::string> category_name(const std::string& word, std::string_view prefix) {
        if (word.size() > prefix.size()) return word.substr(prefix.size());
        return expect_filter_value();
    }

    std::optional<CmpOp> parse_optional_op() {
        if (!next_is(Kind::Op)) return std::nullopt;
        return tokens_[pos_++].op;
    }

    Result<CmpOp> expect_comparison_op() {
        if (!next_is(Kind::Op)) return Error("expected a comparison operator");
        return tokens_[pos_++].op;
    }

    // Takes a following inside/outside word: true for inside, false for outside.
    std::optional<bool> parse_range_word() {
        if (!next_is(Kind::Word)) return std::nullopt;
        std::string lowered = to_lower(tokens_[pos_].text);
        if (lowered != "inside" && lowered != "outside") return std::nullopt;
        ++pos_;
        return lowered == "inside";
    }

    Result<std::string> expect_filter_value() {
        // Operators, parentheses and the keywords and, or, not are refused as values; a value
        // spelled like a keyword has to be quoted, as in text="not".
        if (!next_is(Kind::Word) && !next_is(Kind::String)) return Error("expected a value");
        return tokens_[pos_++].text;
    }

    std::vector<FilterToken> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

Result<FilterExpr> parse_filter(std::string_view text) {
    ZQ_TRY(auto tokens, tokenize_filter(text));
    // With no tokens the parser would fail with "expected a value", so blank text is answered
    // before it is built.
    if (tokens.empty()) return FilterExpr(FilterExpr::MatchAll{});
    return Parser(std::move(tokens)).parse_all();
}

}  // namespace zq
