#pragma once

#include <string_view>
#include <vector>

#include "tui/text.hpp"

namespace zq::ui {

// The colouring of one line of macro source in the editor box. Outside braces
// the text is White. In a brace pair on the line the braces and semicolons are
// DarkGray; the command name is DarkGray for COMMENT, LightGreen and bold for
// LABEL and LightCyan and bold for any other; each argument is coloured by its
// trimmed text: DarkGray inside a comment, LightYellow and bold for "%%...",
// Yellow for "%...", LightMagenta for "#...", LightBlue for a number, White
// otherwise (the text itself is kept untrimmed). A "{" without a "}" after it
// leaves the rest of the line White.
std::vector<tui::Span> macro_source_spans(std::string_view line);

}  // namespace zq::ui
