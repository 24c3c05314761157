#include "tui/paragraph.hpp"
#include "ui/display_text.hpp"
#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"
#include "util/unicode.hpp"

namespace zq::ui {

namespace {

constexpr std::string_view kContinueLine = "Press any key to continue the macro";

}  // namespace

// The message of a running macro, wrapped at words. However long it is, the
// last inner line says how to go on: the message is cut above it with "…".
void draw_macro_box(tui::Frame& frame, const ThemePalette& palette, const Mode::MacroBox& box) {
    const tui::Rect area = popup_area(frame.area(), 70, 9);
    const tui::Rect inner = popup_inner(area);
    const std::size_t height = inner.height;
    // A blank line between the message and the last line when there is room.
    const std::size_t message_rows = height >= 3 ? height - 2 : (height == 2 ? 1 : 0);
    std::vector<std::string> rows = tui::wrap_text(one_line(box.message), inner.width);
    if (rows.size() > message_rows) {
        rows.resize(message_rows);
        if (!rows.empty()) {
            // The cut shows right after the last word kept.
            const std::string last(trim_end(rows.back()));
            rows.back() =
                text_width(last) < inner.width ? last + "…" : cut_with_ellipsis(last, inner.width);
        }
    }
    std::vector<tui::Line> lines;
    for (std::string& row : rows) lines.emplace_back(std::move(row));
    if (height >= 3) lines.emplace_back("");
    if (height >= 1) lines.emplace_back(std::string(kContinueLine));
    draw_text_popup(frame, palette, area, box.title, std::move(lines));
}

void draw_macro_get_key(tui::Frame& frame, const ThemePalette& palette) {
    draw_text_popup(frame, palette, popup_area(frame.area(), 58, 7), "Macro Input",
                    {tui::Line("Press a key for the macro, or Esc to cancel")});
}

}  // namespace zq::ui
