#pragma once

#include <string>
#include <string_view>

namespace zq {

// The quoted form of a rejected word: between double quotes, with \", \\, \n,
// \r, \t, \0 and \u{..} escapes for the other control characters.
std::string quoted_form(std::string_view text);

}  // namespace zq
