#pragma once

#include <string_view>

#include "filter/filter_expr.hpp"
#include "util/error.hpp"

namespace zq {

// How deeply parentheses and "not" may nest; deeper input is refused so that no
// filter text can exhaust the stack.
inline constexpr int kMaxFilterNesting = 256;

// Tokenizes and parses a whole filter text. A blank text gives MatchAll.
Result<FilterExpr> parse_filter(std::string_view text);

}  // namespace zq
