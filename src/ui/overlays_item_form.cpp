/*
 * Draws the item properties popup, where each field takes a label row and a value row and the
 * selected field stands out in both.
 */
#include <array>

#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

namespace {

// The position is the link to the form: label k describes form.fields[k], and form.selected counts
// the same way. Reordering the labels alone would put them over the wrong values.
constexpr std::array<const char*, 4> kItemFormLabels{
    "Priority (1 highest)",
    "When (phrase or RFC3339)",
    "Alarm (phrase or RFC3339)",
    "Recurrence (daily/weekly/monthly/every N days)",
};

}  // namespace

void draw_item_form(tui::Frame& frame, const ThemePalette& palette, const Mode::ItemForm& form) {
    std::vector<tui::Line> lines;
    for (std::size_t field = 0; field < kItemFormLabels.size(); ++field) {
        const bool selected = field == form.selected;
        lines.emplace_back(std::vector<tui::Span>{
            tui::Span(kItemFormLabels[field],
                      tui::Style::foreground(selected ? tui::Color(fixed_colors::kSelectedLabel)
                                                      : palette.bar_fg))});
        lines.emplace_back(std::vector<tui::Span>{
            tui::Span("> " + form.fields[field],
                      selected ? selection_style(palette) : popup_content_style(palette))});
    }
    lines.emplace_back("");
    lines.emplace_back("Tab fields · Enter save · Esc cancel");
    // Four fields of two rows, a blank and the key hints make 10 lines, within the 14 inner rows.
    draw_text_popup(frame, palette, popup_area(frame.area(), 78, 16), "Item Properties",
                    std::move(lines));
}

}  // namespace zq::ui
