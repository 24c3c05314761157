#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zq {

// True for the code points of the Unicode White_Space property.
bool is_white_space(char32_t code);

// Strips leading and trailing White_Space (the whole Unicode set, not only ASCII).
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

// Full Unicode default case mappings: the simple mapping plus the unconditional
// SpecialCasing entries, and Final_Sigma when lower-casing. Invalid UTF-8 bytes
// are kept as they are.
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// ASCII-only case folding as SQLite's NOCASE collation does it.
char ascii_lower(char c);
std::string ascii_lower(std::string_view text);
bool nocase_equal(std::string_view a, std::string_view b);
// <0, 0, >0 like memcmp over the folded bytes, shorter text first on a tie.
int nocase_compare(std::string_view a, std::string_view b);
struct NocaseLess {
    bool operator()(std::string_view a, std::string_view b) const { return nocase_compare(a, b) < 0; }
};

bool is_valid_utf8(std::string_view text);

// The number of characters (Unicode scalar values) in the text; each byte that
// is not part of valid UTF-8 counts as one.
std::size_t count_chars(std::string_view text);

// True for a Unicode scalar value: a code point up to U+10FFFF that is not a
// surrogate. Only these can be written as UTF-8.
constexpr bool is_scalar_value(char32_t code) {
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// Decodes one code point at `offset`; invalid bytes decode as themselves (length 1)
// with `valid` false.
struct DecodedChar {
    char32_t code = 0;
    std::size_t length = 0;
    bool valid = false;
};
DecodedChar decode_utf8(std::string_view text, std::size_t offset);
void append_utf8(std::string& out, char32_t code);

// The text with each byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace zq
