#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zq::ui {

// A text as one screen line: every line feed becomes a blank. Other control
// characters are left to the terminal layer, which draws each as one
// replacement cell.
std::string one_line(std::string_view text);

// Exactly `width` characters (Unicode scalar values, not cells): a longer text
// keeps its first `width` - 1 characters and "…", a shorter one is padded with
// blanks on the right; width 0 gives the empty text.
std::string fit_width(std::string_view text, std::size_t width);

}  // namespace zq::ui
