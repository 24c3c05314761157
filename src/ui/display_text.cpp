/*
 * Measures, cuts and pads text by screen cells rather than bytes.
 */
#include "ui/display_text.hpp"

#include "tui/graphemes.hpp"

namespace zq::ui {

std::string one_line(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

std::size_t text_width(std::string_view text) {
    return tui::display_width(text);
}

std::string cut_with_ellipsis(std::string_view text, std::size_t width) {
    // Width 0 must leave here, since `width - 1` below would wrap round to a huge number.
    if (width == 0) return {};
    std::string cut;
    std::size_t used = 0;
    for (const tui::Grapheme& grapheme : tui::split_graphemes(text)) {
        // One cell stays free for the ellipsis: at width 4, three 2-cell characters keep just the
        // first (2 + 2 > 3), giving 3 cells.
        if (used + grapheme.width > width - 1) break;
        used += grapheme.width;
        cut += grapheme.text;
    }
    return cut + "…";
}

std::string cut_to_width(std::string_view text, std::size_t width) {
    if (text_width(text) <= width) return std::string(text);
    return cut_with_ellipsis(text, width);
}

std::string pad_to_width(std::string_view text, std::size_t width) {
    std::string padded(text);
    const std::size_t used = text_width(text);
    if (used < width) padded.append(width - used, ' ');
    return padded;
}

std::string fit_width(std::string_view text, std::size_t width) {
    if (width == 0) return {};
    // Padding matters after a cut too, as a wide cluster can leave it short.
    return pad_to_width(cut_to_width(text, width), width);
}

}  // namespace zq::ui
