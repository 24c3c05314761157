#include "db/export/escapers.hpp"

namespace zq {

namespace {

// Each escaper replaces single ASCII characters by fixed texts. Doing all the
// replacements in one pass gives the same result as the chain of whole-text
// replacements the formats are defined by, because no replacement text holds a
// character that a later step would replace again.
template <typename Replacement>
std::string replace_each(std::string_view text, Replacement replacement) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (std::string_view replaced = replacement(c); !replaced.empty()) {
            out += replaced;
        } else {
            out += c;
        }
    }
    return out;
}

constexpr char kHexDigits[] = "0123456789abcdef";

// The control characters that an iCalendar value must not hold: C0 but the
// tab, and DEL.
bool is_ics_control(unsigned char byte) {
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

}  // namespace

std::string csv_quote(std::string_view text) {
    return "\"" +
           replace_each(text, [](char c) -> std::string_view { return c == '"' ? "\"\"" : ""; }) +
           "\"";
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (byte < 0x20) {
                    // JSON forbids raw control characters inside a string.
                    out += "\\u00";
                    out += kHexDigits[byte >> 4];
                    out += kHexDigits[byte & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string html_escape(std::string_view text) {
    return replace_each(text, [](char c) -> std::string_view {
        switch (c) {
            case '&':
                return "&amp;";
            case '<':
                return "&lt;";
            case '>':
                return "&gt;";
            case '"':
                return "&quot;";
            default:
                return "";
        }
    });
}

std::string ics_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                // CR LF is one line break; a lone CR counts as one too.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            case '\n':
                out += "\\n";
                break;
            case ',':
                out += "\\,";
                break;
            case ';':
                out += "\\;";
                break;
            default:
                // A value may hold no control character but the tab; readers
                // refuse the others, so they are left out.
                if (is_ics_control(static_cast<unsigned char>(c))) break;
                out += c;
        }
    }
    return out;
}

}  // namespace zq
