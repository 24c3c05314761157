#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/cell_buffer.hpp"
#include "tui/text.hpp"

namespace zq::tui {

// Styled lines drawn in an area: left-aligned or centred, optionally wrapped at
// words, scrolled down by whole (wrapped) lines and right by cells, and cut at
// the area's edges. The paragraph's style is laid over the whole area first;
// each line's style and then each span's style go on top of it.
struct Paragraph {
    std::vector<Line> lines;
    Style style;
    Alignment alignment = Alignment::Left;
    // Word wrap without trimming: a line keeps its leading blanks; only the blanks
    // at which a line is broken are dropped; a word wider than the area is broken
    // between graphemes.
    bool wrap = false;
    std::uint16_t scroll_rows = 0;
    std::uint16_t scroll_columns = 0;

    Paragraph() = default;
    explicit Paragraph(std::vector<Line> content) : lines(std::move(content)) {}

    Paragraph& with_style(const Style& s) {
        style = s;
        return *this;
    }
    Paragraph& centered() {
        alignment = Alignment::Center;
        return *this;
    }
    Paragraph& wrapped() {
        wrap = true;
        return *this;
    }
    Paragraph& scrolled(std::uint16_t rows, std::uint16_t columns) {
        scroll_rows = rows;
        scroll_columns = columns;
        return *this;
    }

    void render(Rect area, Buffer& buffer) const;
};

// One line of text broken into rows of at most `width` cells as a wrapped
// paragraph breaks it.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width);

}  // namespace zq::tui
