#include "ui/display_text.hpp"

#include "util/unicode.hpp"

namespace zq::ui {

std::string one_line(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

std::string fit_width(std::string_view text, std::size_t width) {
    if (width == 0) return {};
    std::size_t offset = 0;
    std::size_t count = 0;
    // Walk at most `width` characters; stop early at the end of the text.
    std::size_t cut = 0;  // byte offset after `width` - 1 characters
    while (offset < text.size() && count < width) {
        if (count == width - 1) cut = offset;
        offset += decode_utf8(text, offset).length;
        ++count;
    }
    if (offset < text.size()) return std::string(text.substr(0, cut)) + "…";
    std::string fitted(text);
    fitted.append(width - count, ' ');
    return fitted;
}

}  // namespace zq::ui
