/*
 * Evaluates arithmetic in macro text by recursive descent and converts numbers to and from their
 * text form. The reader moves one cursor forward through the text while sums call products and
 * products call factors, which gives * and / their higher precedence. A factor is a parenthesised
 * expression or a word, and a word is a number or a variable resolved through the caller's lookup.
 * The prefix form reports where reading stopped, and the whole-text form builds on it by rejecting
 * leftovers.
 */
#include "macro_lang/macro_numbers.hpp"

#include <cmath>
#include <limits>

#include "util/numbers.hpp"

namespace zq {

namespace {

// Parentheses nest by recursion; a bound keeps a hostile source from
// exhausting the stack.
constexpr int kMaxNesting = 256;

bool is_expression_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Operators are not word characters, so "a-1" reads as the variable a, a minus and 1.
bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '%' || c == '.' || c == '_';
}

// Keeps a view of the text and a reference to the lookup, so both must outlive the reader.
class ExpressionReader {
public:
    ExpressionReader(std::string_view text, const MacroVariableLookup& lookup)
        : text_(text), lookup_(lookup) {}

    // The loop folds from the left: "10-4-3" is (10-4)-3 = 3. `depth` is passed on unchanged, as
    // just an opening parenthesis adds a level.
    Result<double> expression(int depth) {
        ZQ_TRY(double value, term(depth));
        while (true) {
            if (peek('+')) {
                ++pos_;
                ZQ_TRY(double rhs, term(depth));
                value += rhs;
            } else if (peek('-')) {
                ++pos_;
                ZQ_TRY(double rhs, term(depth));
                value -= rhs;
            } else {
                return value;
            }
        }
    }

    std::size_t position() const { return pos_; }

private:
    Result<double> term(int depth) {
        ZQ_TRY(double value, factor(depth));
        while (true) {
            if (peek('*')) {
                ++pos_;
                ZQ_TRY(double rhs, factor(depth));
                value *= rhs;
            } else if (peek('/')) {
                ++pos_;
                ZQ_TRY(double rhs, factor(depth));
                value /= rhs;  // IEEE division: x/0 is an infinity (or NaN for 0/0)
            } else {
                return value;
            }
        }
    }

    // Whitespace is skipped only here, before a factor: an operator or a closing
    // parenthesis must follow its operand directly, so "2 + 3" is no expression
    // while "2+ 3" is.
    Result<double> factor(int depth) {
        skip_space();
        if (peek('(')) {
            if (depth >= kMaxNesting) return Error("numeric expression is nested too deeply");
            ++pos_;
            ZQ_TRY(double value, expression(depth + 1));
            if (!peek(')')) return Error("missing closing parenthesis");
            ++pos_;
            return value;
        }
        bool negative = false;
        // This minus belongs to the operand. In "3--2" the sum consumes the first and the factor
        // the second, giving 5.
        if (peek('-')) {
            negative = true;
            ++pos_;
        }
        std::size_t start = pos_;
        while (pos_ < text_.size() && is_word_char(text_[pos_])) ++pos_;
        if (pos_ == start) return Error("expected number or variable");
        ZQ_TRY(double value, word_value(text_.substr(start, pos_ - start)));
        return negative ? -value : value;
    }

    Result<double> word_value(std::string_view word) {
        // A word that parses as a number is never looked up. A variable must hold a plain number,
        // since its text is not evaluated as an expression.
        if (auto number = parse_f64(word)) return *number;
        if (auto text = lookup_(word)) {
            if (auto number = parse_f64(*text)) return *number;
        }
        return Error::format("\u201c{}\u201d is not numeric", word);
    }

    void skip_space() {
        while (pos_ < text_.size() && is_expression_space(text_[pos_])) ++pos_;
    }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    std::string_view text_;
    const MacroVariableLookup& lookup_;
    std::size_t pos_ = 0;
};

}  // namespace

// "2+3 apples" gives the value 5 and the end offset 3. A dangling operator as in "2+" is an error,
// not the value 2.
Result<NumericPrefix> eval_numeric_expression(std::string_view text,
                                              const MacroVariableLookup& lookup) {
    ExpressionReader reader(text, lookup);
    ZQ_TRY(double value, reader.expression(0));
    return NumericPrefix{value, reader.position()};
}

Result<double> eval_whole_numeric_expression(std::string_view text,
                                             const MacroVariableLookup& lookup) {
    ZQ_TRY(auto prefix, eval_numeric_expression(text, lookup));
    for (std::size_t i = prefix.end; i < text.size(); ++i) {
        if (!is_expression_space(text[i])) return Error("invalid numeric expression");
    }
    return prefix.value;
}

std::string format_macro_number(double value) {
    // NaN and infinities must leave first, because the whole-number test below relies on a finite
    // difference.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    double whole = std::trunc(value);
    // The tolerance removes tiny residues near zero, so 1e-17 is written as a whole number.
    if (std::abs(value - whole) < std::numeric_limits<double>::epsilon()) {
        // The shortest writer, so 1e23 reads as 1 and 23 zeros, not its binary expansion.
        return format_double(whole);
    }
    return format_double(value);
}

// Failure becomes none instead of an error, so callers choose their own default with `value_or`.
std::optional<std::uint64_t> parse_count(std::string_view text) {
    auto count = parse_integer<std::uint64_t>(text);
    if (!count) return std::nullopt;
    return *count;
}

}  // namespace zq
