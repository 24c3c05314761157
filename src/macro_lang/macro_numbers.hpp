#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// Gives the value of a macro variable by name, or none.
using MacroVariableLookup = std::function<std::optional<std::string>(std::string_view)>;

struct NumericPrefix {
    double value = 0;
    std::size_t end = 0;  // offset just past the expression
};

// Reads the longest numeric expression at the start of the text: + - * / over
// numbers, variables holding numbers and parentheses, in 64-bit floats.
Result<NumericPrefix> eval_numeric_expression(std::string_view text,
                                              const MacroVariableLookup& lookup);

// A whole text as one numeric expression (trailing whitespace allowed).
Result<double> eval_whole_numeric_expression(std::string_view text,
                                             const MacroVariableLookup& lookup);

// Numbers as macro variables hold them: whole numbers without a fraction,
// others in the shortest plain decimal form; "inf", "-inf", "NaN".
std::string format_macro_number(double value);

// An unsigned decimal count (optional plus sign), or none.
std::optional<std::uint64_t> parse_count(std::string_view text);

}  // namespace zq
