/*
 * Turns styled lines into rows of graphemes and draws the part that an area shows.
 * Paragraph::render clips the area, flattens each line with line_graphemes, wraps it with
 * wrap_line or keeps it whole, then scrolls, aligns and writes the rows into the buffer. wrap_text
 * runs the same wrap_line on plain text, so both break alike. Widths count terminal cells, not
 * bytes.
 */
#include "tui/paragraph.hpp"

#include <algorithm>

#include "util/unicode.hpp"

namespace zq::tui {

namespace {

struct StyledGrapheme {
    Grapheme grapheme;
    Style style;
};
using Row = std::vector<StyledGrapheme>;

Row line_graphemes(const Line& line) {
    Row row;
    for (const auto& span : line.spans) {
        Style style = line.style.patched(span.style);
        for (auto& grapheme : split_graphemes(span.text))
            row.push_back({std::move(grapheme), style});
    }
    return row;
}

// A blank a line may break at; the no-break spaces hold their words together.
bool is_blank(const Grapheme& grapheme) {
    // The whole grapheme must be one code point, so a space that carries a combining mark is not a
    // blank.
    DecodedChar decoded = decode_utf8(grapheme.text, 0);
    const bool no_break = decoded.code == 0xA0 || decoded.code == 0x2007 || decoded.code == 0x202F;
    return decoded.valid && decoded.length == grapheme.text.size() &&
           is_white_space(decoded.code) && !no_break;
}

std::size_t row_width(const Row& row) {
    std::size_t width = 0;
    for (const auto& g : row) width += g.grapheme.width;
    return width;
}

// Breaks one line into rows of at most `width` cells at word boundaries.
void wrap_line(Row line, std::size_t width, std::vector<Row>& rows) {
    Row current;
    std::size_t current_width = 0;
    bool after_break = false;  // the blanks at a break are dropped
    auto end_row = [&] {
        rows.push_back(std::move(current));
        current.clear();
        current_width = 0;
    };
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_blank(line[i].grapheme)) {
            const auto& g = line[i++];
            if (after_break)
                continue;
            // At width 5, "hello world" fills the row with its first word; the blank would make 6,
            // so it ends the row and is dropped.
            if (current_width + g.grapheme.width > width) {
                end_row();
                after_break = true;
                continue;
            }
            current_width += g.grapheme.width;
            current.push_back(g);
            continue;
        }
        std::size_t end = i;
        std::size_t word_width = 0;
        while (end < line.size() && !is_blank(line[end].grapheme))
            word_width += line[end++].grapheme.width;
        // A word moves to a new row only if it fits there whole. A wider one starts in the cells
        // left: at width 4, "x abcdefgh" gives "x ab", "cdef" and "gh".
        if (current_width + word_width > width && current_width > 0 && word_width <= width)
            end_row();
        for (; i < end; ++i) {
            // A grapheme wider than the row gets a row of its own, with no empty row before it.
            if (current_width + line[i].grapheme.width > width && current_width > 0)
                end_row();
            current_width += line[i].grapheme.width;
            current.push_back(std::move(line[i]));
        }
        after_break = false;
    }
    // An empty line still yields one empty row. Nothing is added only when the line ended in
    // blanks dropped at a break.
    if (!current.empty() || rows.empty() || !after_break)
        end_row();
}

}  // namespace

// A width of 0 is treated as 1.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width) {
    Row line;
    for (auto& grapheme : split_graphemes(text)) line.push_back({std::move(grapheme), Style{}});
    std::vector<Row> rows;
    wrap_line(std::move(line), std::max<std::size_t>(width, 1), rows);
    std::vector<std::string> texts;
    for (const Row& row : rows) {
        std::string joined;
        for (const auto& g : row) joined += g.grapheme.text;
        texts.push_back(std::move(joined));
    }
    return texts;
}

void Paragraph::render(Rect area, Buffer& buffer) const {
    area = area.intersection(buffer.area());
    buffer.set_style(area, style);
    if (area.empty())
        return;

    std::vector<Row> rows;
    for (const auto& line : lines) {
        Row graphemes = line_graphemes(line);
        if (wrap) {
            wrap_line(std::move(graphemes), area.width, rows);
        } else {
            rows.push_back(std::move(graphemes));
        }
        // Further rows would lie below the area: with scroll_rows 2 and height 3, five are enough.
        if (rows.size() >= std::size_t{scroll_rows} + area.height)
            break;
    }

    for (std::size_t r = scroll_rows; r < rows.size() && r - scroll_rows < area.height; ++r) {
        const Row& row = rows[r];
        auto y = static_cast<std::uint16_t>(area.y + (r - scroll_rows));
        // Scroll right: skip whole graphemes; a wide one cut by the scroll edge
        // leaves a blank in its visible half.
        std::size_t skipped = 0;
        std::size_t first = 0;
        std::size_t lead_blanks = 0;
        while (first < row.size() && skipped < scroll_columns) {
            skipped += row[first].grapheme.width;
            ++first;
        }
        // With scroll_columns 3 and two graphemes of 2 cells, both are skipped, skipped is 4 and
        // one blank is left, in the style of the cut grapheme.
        if (skipped > scroll_columns)
            lead_blanks = skipped - scroll_columns;
        Row visible;
        for (std::size_t k = 0; k < lead_blanks; ++k)
            visible.push_back({Grapheme{" ", 1}, row[first - 1].style});
        visible.insert(visible.end(), row.begin() + static_cast<std::ptrdiff_t>(first), row.end());

        std::size_t width = row_width(visible);
        std::uint16_t x = area.x;
        // The width is taken after scrolling, so what remains is centred: 5 cells in 10 start at
        // offset 2. A row too wide starts at the left edge.
        if (alignment == Alignment::Center && width < area.width) {
            x = static_cast<std::uint16_t>(x + (area.width - width) / 2);
        }
        for (const auto& g : visible) {
            if (!buffer.set_grapheme(x, y, g.grapheme, g.style, area.right()))
                break;
            x = static_cast<std::uint16_t>(x + g.grapheme.width);
        }
    }
}

}  // namespace zq::tui
