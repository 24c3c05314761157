#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq::tui {

// What a control character (C0, DEL or C1) or an invalid UTF-8 byte shows as:
// one cell of U+FFFD REPLACEMENT CHARACTER, so nothing we draw can steer the
// terminal.
inline constexpr std::string_view kReplacementSymbol = "\xEF\xBF\xBD";

// One user-perceived character as drawn: its UTF-8 text and its width in cells
// (1 or 2).
struct Grapheme {
    std::string text;
    std::uint8_t width = 1;
    bool operator==(const Grapheme&) const = default;
};

// Cuts text into grapheme clusters (Unicode extended grapheme clusters, by
// utf8proc) with their display widths. A cluster takes the width of its first
// glyph, as terminals give it: a skin-tone modifier or a zero-width-joiner
// sequence is as wide as the emoji it starts with, a flag (a pair of regional
// indicators) is two cells. Control characters and invalid bytes
// become one replacement cell each; clusters of width 0 (a combining mark with
// nothing to sit on, format characters such as U+200B or bidirectional
// overrides) are dropped, as they would occupy no cell.
std::vector<Grapheme> split_graphemes(std::string_view text);

// Number of cells the text takes when drawn.
std::size_t display_width(std::string_view text);

// True for C0 controls, DEL and C1 controls.
constexpr bool is_control_code(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

}  // namespace zq::tui
