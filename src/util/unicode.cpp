/*
 * Reads text as UTF-8 that may hold broken bytes. decode_utf8 is the step under the validity
 * check, counting, trimming, case mapping and repair: it reports at least one byte consumed even
 * on bad input, so their loops always move on, and its valid flag lets each decide what a bad byte
 * means. Case mapping asks the special-casing table first, then handles sigma, then falls back to
 * utf8proc. The NOCASE functions skip decoding and fold single bytes. Nothing is kept between
 * calls.
 */
#include "util/unicode.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <iterator>

#include "util/special_casing_table.hpp"

namespace zq {

bool is_white_space(char32_t c) {
    // 0x85 and 0xA0 are code points here. A stray byte of that value decodes to the same number,
    // so callers test the valid flag before asking.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The offset must lie below text.size(), since the fallback reads the byte there.
DecodedChar decode_utf8(std::string_view text, std::size_t offset) {
    utf8proc_int32_t code = 0;
    auto remaining = static_cast<utf8proc_ssize_t>(text.size() - offset);
    auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                                   remaining, &code);
    if (length <= 0) {
        // Going through unsigned char keeps byte 0xFF at 255; a signed char would turn into a huge
        // char32_t.
        return {static_cast<unsigned char>(text[offset]), 1, false};
    }
    return {static_cast<char32_t>(code), static_cast<std::size_t>(length), true};
}

void append_utf8(std::string& out, char32_t code) {
    // Four bytes is the longest UTF-8 form. For a code above U+10FFFF utf8proc returns length 0
    // and nothing is appended.
    utf8proc_uint8_t buffer[4];
    auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        auto decoded = decode_utf8(text, offset);
        if (!decoded.valid) return false;
        offset += decoded.length;
    }
    return true;
}

std::size_t count_chars(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count)
        offset += decode_utf8(text, offset).length;
    return count;
}

std::string_view trim_start(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        auto decoded = decode_utf8(text, offset);
        if (!decoded.valid || !is_white_space(decoded.code)) break;
        offset += decoded.length;
    }
    return text.substr(offset);
}

std::string_view trim_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        // Step back to the start of the last code point.
        std::size_t start = end - 1;
        // Continuation bytes look like 10xxxxxx, and one character has at most four bytes. For "x"
        // and U+2003 (E2 80 83), end is 4 and start goes 3, 2, 1, where E2 stops it.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
               end - start < 4) {
            --start;
        }
        auto decoded = decode_utf8(text, start);
        // The decoded character must reach exactly to end. A blank followed by a stray 0x80
        // decodes with length 1 from start 0, which is not end 2, so both bytes stay.
        if (!decoded.valid || start + decoded.length != end || !is_white_space(decoded.code)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

namespace {

const unicode_tables::SpecialCase* find_special_case(char32_t code) {
    auto begin = std::begin(unicode_tables::kSpecialCases);
    auto end = std::end(unicode_tables::kSpecialCases);
    // Binary search, so the table must be sorted by ascending code. A miss lands on the next
    // higher entry or the end, hence both tests below.
    auto found = std::lower_bound(begin, end, code, [](const auto& entry, char32_t wanted) {
        return entry.code < wanted;
    });
    return found != end && found->code == code ? found : nullptr;
}

bool is_cased(char32_t code) {
    const auto* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(code));
    auto category = property->category;
    if (category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LL ||
        category == UTF8PROC_CATEGORY_LT) {
        return true;
    }
    auto signed_code = static_cast<utf8proc_int32_t>(code);
    // Catches characters outside those categories that still have a case pair, such as the Roman
    // numeral U+2160 with U+2170.
    return utf8proc_tolower(signed_code) != signed_code ||
           utf8proc_toupper(signed_code) != signed_code;
}

bool is_case_ignorable(char32_t code) {
    // Apostrophe, full stop, colon and middle dot are punctuation by category, so the category
    // test below would miss them; they are listed by code.
    switch (code) {
        case 0x27: case 0x2E: case 0x3A: case 0x5E: case 0x60: case 0xA8: case 0xAD:
        case 0xAF: case 0xB4: case 0xB7: case 0xB8: case 0x2018: case 0x2019: case 0x2024:
        case 0x2027:
            return true;
        default:
            break;
    }
    const auto* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(code));
    auto category = property->category;
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME ||
           category == UTF8PROC_CATEGORY_CF || category == UTF8PROC_CATEGORY_LM ||
           category == UTF8PROC_CATEGORY_SK;
}

// Final_Sigma: preceded by a cased letter and not followed by one, case-ignorable
// characters skipped on both sides.
bool is_final_sigma(std::string_view text, std::size_t start, std::size_t end) {
    bool cased_before = false;
    std::size_t offset = start;
    while (offset > 0) {
        std::size_t previous = offset - 1;
        while (previous > 0 && (static_cast<unsigned char>(text[previous]) & 0xC0) == 0x80 &&
               offset - previous < 4) {
            --previous;
        }
        auto decoded = decode_utf8(text, previous);
        offset = previous;
        if (!decoded.valid) break;
        if (is_case_ignorable(decoded.code)) continue;
        cased_before = is_cased(decoded.code);
        break;
    }
    if (!cased_before) return false;
    for (offset = end; offset < text.size();) {
        auto decoded = decode_utf8(text, offset);
        offset += decoded.length;
        if (!decoded.valid) return true;
        if (is_case_ignorable(decoded.code)) continue;
        // With a full stop and a blank after the sigma, the full stop is skipped and the uncased
        // blank makes it final; an apostrophe and then a letter make it non-final.
        return !is_cased(decoded.code);
    }
    return true;
}

template <bool Lower>
std::string map_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        auto decoded = decode_utf8(text, offset);
        if (!decoded.valid) {
            out.push_back(text[offset]);
            offset += 1;
            continue;
        }
        char32_t code = decoded.code;
        std::size_t end = offset + decoded.length;
        if (code < 0x80) {
            char c = static_cast<char>(code);
            if constexpr (Lower) {
                out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
            } else {
                out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
            }
        } else if (const auto* special = find_special_case(code)) {
            // The mapping is a zero-terminated run, so one character can become several. This
            // lookup comes before utf8proc, whose mapping gives back a single code point.
            for (const char32_t* p = Lower ? special->lower : special->upper; *p; ++p) {
                append_utf8(out, *p);
            }
        } else if (Lower && code == 0x03A3) {
            append_utf8(out, is_final_sigma(text, offset, end) ? 0x03C2 : 0x03C3);
        } else {
            auto signed_code = static_cast<utf8proc_int32_t>(code);
            append_utf8(out, static_cast<char32_t>(Lower ? utf8proc_tolower(signed_code)
                                                         : utf8proc_toupper(signed_code)));
        }
        offset = end;
    }
    return out;
}

}  // namespace

std::string to_lower(std::string_view text) { return map_case<true>(text); }
std::string to_upper(std::string_view text) { return map_case<false>(text); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    // Bytes of multi-byte characters lie outside A to Z, so UTF-8 text stays intact.
    for (auto& c : out) c = ascii_lower(c);
    return out;
}

bool nocase_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

int nocase_compare(std::string_view a, std::string_view b) {
    std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared unsigned, so bytes from 0x80 up sort after ASCII even where char is signed: "z"
        // (122) comes before 0xC3 (195).
        auto x = static_cast<unsigned char>(ascii_lower(a[i]));
        auto y = static_cast<unsigned char>(ascii_lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string to_valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const DecodedChar decoded = decode_utf8(text, offset);
        if (decoded.valid) out.append(text.substr(offset, decoded.length));
        else append_utf8(out, U'\uFFFD');
        // A bad byte has length 1, so a cut-off E2 82 becomes two U+FFFD of three bytes each.
        offset += decoded.length;
    }
    return out;
}

}  // namespace zq
