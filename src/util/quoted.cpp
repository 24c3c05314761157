/*
 * Walks the text one decoded code point at a time and copies it, escapes it or, where decoding
 * fails, shows a single byte in hex.
 */
#include "util/quoted.hpp"

#include <fmt/format.h>

#include "util/unicode.hpp"

namespace zq {

std::string quoted_form(std::string_view text) {
    std::string out = "\"";
    for (std::size_t offset = 0; offset < text.size();) {
        auto decoded = decode_utf8(text, offset);
        if (!decoded.valid) {
            // Not UTF-8: show the byte itself as an escape rather than pass it on.
            out += fmt::format("\\x{:02x}", static_cast<unsigned>(decoded.code));
            offset += 1;
            continue;
        }
        char32_t c = decoded.code;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
                } else {
                    out.append(text.substr(offset, decoded.length));
                }
        }
        offset += decoded.length;
    }
    out += '"';
    return out;
}

}  // namespace zq
