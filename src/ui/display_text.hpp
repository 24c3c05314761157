#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zq::ui {

// A text as one screen line: every line feed becomes a blank. Other control
// characters are left to the terminal layer, which draws each as one
// replacement cell.
std::string one_line(std::string_view text);

// The cells the text takes on screen, as the terminal layer draws it
// (grapheme clusters: a CJK character or an emoji 2, a combining mark 0). The
// one measure of every layout.
std::size_t text_width(std::string_view text);

// At most `width` cells: a text that fits as it is; a longer one cut at a
// cluster boundary to at most `width` - 1 cells and ended with "…".
std::string cut_to_width(std::string_view text, std::size_t width);

// The text cut at a cluster boundary to at most `width` - 1 cells, then "…".
std::string cut_with_ellipsis(std::string_view text, std::size_t width);

// Exactly `width` cells: `cut_to_width`, padded with blanks on the right; width
// 0 gives the empty text.
std::string fit_width(std::string_view text, std::size_t width);

// The text padded on the right with blanks to `width` cells (none when wider).
std::string pad_to_width(std::string_view text, std::size_t width);

}  // namespace zq::ui
