#include <algorithm>

#include "tui/graphemes.hpp"
#include "ui/overlays.hpp"
#include "ui/overlays_macro_source.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

namespace {

// Lines `first` to `first + count - 1` of the text (fewer at its end), and
// whether each is followed by a line break.
struct TextLine {
    std::string_view text;
    bool broken = false;
};
std::vector<TextLine> lines_in_view(std::string_view text, std::size_t first, std::size_t count) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    for (std::size_t skipped = 0; skipped < first; ++skipped) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
    while (lines.size() < count) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back({text.substr(start), false});
            break;
        }
        lines.push_back({text.substr(start, end - start), true});
        start = end + 1;
    }
    return lines;
}

// The cells `first_column` to `first_column + width - 1` of a line, as a line
// of its own. A wide glyph cut by the left edge leaves a blank in its visible
// half, as a scrolled paragraph draws it.
tui::Line visible_part(const tui::Line& line, std::size_t first_column, std::size_t width) {
    tui::Line part;
    part.style = line.style;
    std::size_t column = 0;
    const std::size_t last = first_column + width;
    for (const tui::Span& span : line.spans) {
        std::string shown;
        for (const tui::Grapheme& grapheme : tui::split_graphemes(span.text)) {
            const std::size_t end = column + grapheme.width;
            if (end > first_column && column < last) {
                if (column < first_column) {
                    shown.append(end - first_column, ' ');
                } else {
                    shown += grapheme.text;
                }
            }
            column = end;
            if (column >= last) break;
        }
        if (!shown.empty()) part.spans.emplace_back(std::move(shown), span.style);
        if (column >= last) break;
    }
    return part;
}

// The lines of the box inside its view: from line `down`, `rows` of them, each
// cut to the `width` cells from column `right`. Only what shows is laid out, so
// a long text costs no more per frame than a short one.
tui::Paragraph editor_content(const App& app, const Mode::Editor& editor, std::size_t down,
                              std::size_t right, tui::Rect inner) {
    const std::string& text = editor.buffer.text();
    std::vector<tui::Line> lines;
    if (text.empty() && !editor.purpose.is<EditorPurpose::MacroSource>()) {
        lines.emplace_back(std::vector<tui::Span>{
            tui::Span("Type here…", tui::Style::foreground(fixed_colors::kDoneText))});
        return tui::Paragraph(std::move(lines));
    }
    const bool markers = editor.multiline && app.preferences.show_carriage_returns;
    for (const TextLine& shown : lines_in_view(text, down, inner.height)) {
        tui::Line line;
        if (editor.purpose.is<EditorPurpose::MacroSource>()) {
            line = tui::Line(macro_source_spans(shown.text));
        } else {
            line = tui::Line(std::string(shown.text) + (markers && shown.broken ? "↵" : ""));
        }
        lines.push_back(visible_part(line, right, inner.width));
    }
    return tui::Paragraph(std::move(lines));
}

std::size_t scroll_for(std::size_t position, std::uint16_t extent) {
    const std::size_t visible_last = extent == 0 ? 0 : extent - 1u;
    return position > visible_last ? position - visible_last : 0;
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
    const std::size_t down = scroll_for(line, inner.height);
    const std::size_t right = scroll_for(column, inner.width);
    draw_popup_frame(frame, area, editor.title, editor_content(app, editor, down, right, inner),
                     palette.bar_bg, palette.bar_fg);
    if (inner.empty()) return;
    frame.set_cursor(tui::Position{static_cast<std::uint16_t>(inner.x + (column - right)),
                                   static_cast<std::uint16_t>(inner.y + (line - down))});
}

}  // namespace zq::ui
