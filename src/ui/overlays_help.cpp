/*
 * Draws the help popup from a fixed list of lines, with the heading in the palette's bar colour.
 */
#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

std::vector<tui::Line> help_lines(const ThemePalette& palette) {
    return {
        tui::Line(std::vector<tui::Span>{
            tui::Span("ZELVOR QUANDREL HELP", tui::Style::foreground(palette.bar_fg).with_bold())}),
        tui::Line(""),
        tui::Line(
            "Capture a sentence first; assign categories and shape views as patterns emerge."),
        tui::Line(""),
        tui::Line("↑↓/jk move   Insert/n new   Enter/F2 edit   F3/c categories"),
        tui::Line("F4/d done    F5 note       F6/p properties F7/Space mark"),
        tui::Line("F8/v views   F9 categories F10/m menu      / search"),
        tui::Line("h/l views ([/])   r prerequisites   Delete trash/recover"),
        tui::Line("Ctrl-G macros   Ctrl-S save   q quit"),
        tui::Line(""),
        tui::Line("Mouse: click items, view tabs, or function-key tiles."),
        tui::Line("Press any key to close."),
    };
}

void draw_help(tui::Frame& frame, const ThemePalette& palette) {
    // The height of 15 leaves 13 rows inside the border for the 12 help lines, so there is room
    // for one more. Any further line needs a larger height here, because the popup does not
    // scroll.
    draw_text_popup(frame, palette, popup_area(frame.area(), 74, 15), "Help", help_lines(palette));
}

}  // namespace zq::ui
