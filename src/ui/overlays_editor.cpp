/*
 * Draws the editor popup and puts the cursor in it. The buffer text is split at newlines and
 * turned into styled lines according to the editor's purpose. Separately, the cursor's line and
 * column are worked out from the same text and give the scroll offsets. The drawn lines must
 * therefore match the buffer line for line, or the cursor would stand beside the wrong character.
 */
#include <algorithm>

#include "tui/graphemes.hpp"
#include "ui/overlays.hpp"
#include "ui/overlays_macro_source.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

namespace {

// The result has at least one entry: an empty text gives one empty line, and a text ending in a
// newline gives an empty last line for the cursor to stand on. The views point into the text,
// which must outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<tui::Line> editor_lines(const App& app, const Mode::Editor& editor) {
    const std::string& text = editor.buffer.text();
    std::vector<tui::Line> lines;
    // Tested before the empty-text case, so an empty macro source shows a blank line and not the
    // placeholder.
    if (editor.purpose.is<EditorPurpose::MacroSource>()) {
        for (auto line : split_lines(text)) lines.emplace_back(macro_source_spans(line));
        return lines;
    }
    if (text.empty()) {
        lines.emplace_back(std::vector<tui::Span>{
            tui::Span("Type here…", tui::Style::foreground(fixed_colors::kDoneText))});
        return lines;
    }
    const bool markers = editor.multiline && app.preferences.show_carriage_returns;
    const auto parts = split_lines(text);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        std::string line(parts[k]);
        // Only a line that ends in a newline gets the marker, so the last one stays bare. Being
        // added at the end, it does not shift the columns before it.
        if (markers && k + 1 < parts.size()) line += "↵";
        lines.emplace_back(std::move(line));
    }
    return lines;
}

// The smallest offset that still shows the position: position 20 in 16 rows gives 20 - 15 = 5,
// which puts it on the last row. An extent of 0 counts as 1, so the subtraction cannot wrap.
std::uint16_t scroll_for(std::size_t position, std::uint16_t extent) {
    const std::size_t visible_last = extent == 0 ? 0 : extent - 1u;
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(position > visible_last ? position - visible_last : 0, 65535));
}

}  // namespace

void draw_editor_box(tui::Frame& frame, const App& app, const ThemePalette& palette,
                     const Mode::Editor& editor) {
    const tui::Rect screen = frame.area();
    tui::Rect area;
    if (editor.purpose.is<EditorPurpose::MacroSource>()) {
        area = popup_area(screen, tui::saturating_sub(screen.width, 4),
                          tui::saturating_sub(screen.height, 4));
    } else {
        area = popup_area(screen, 78, editor.multiline ? 18 : 7);
    }

    // The cursor's line and its display column on that line; the box scrolls so
    // that the cursor stays inside.
    const std::string_view text = editor.buffer.text();
    const std::string_view before = text.substr(0, std::min(editor.buffer.cursor(), text.size()));
    const std::size_t line =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const std::size_t column = tui::display_width(before.substr(line_start));

    const tui::Rect inner = popup_inner(area);
    const std::uint16_t down = scroll_for(line, inner.height);
    const std::uint16_t right = scroll_for(column, inner.width);
    tui::Paragraph content(editor_lines(app, editor));
    content.scrolled(down, right);
    draw_popup_frame(frame, area, editor.title, std::move(content), palette.bar_bg, palette.bar_fg);
    if (inner.empty()) return;
    // Subtracting the scroll gives a place inside the box: column 80 in 76 cells scrolls by 5, so
    // the cursor lands on cell 75, the last one.
    frame.set_cursor(tui::Position{static_cast<std::uint16_t>(inner.x + (column - right)),
                                   static_cast<std::uint16_t>(inner.y + (line - down))});
}

}  // namespace zq::ui
