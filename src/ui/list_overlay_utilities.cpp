/*
 * Draws the fixed list of scopes for executing rules, with the chosen one selected.
 */
#include "ui/list_overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

// The scopes of the rule-execution screen; its selection is not bold.
void draw_utilities(tui::Frame& frame, const ThemePalette& palette,
                    const Mode::Utilities& utilities) {
    // Built on the first call and kept. The order matters: `utilities.scope` selects a row by its
    // position here.
    static const std::vector<std::string> scopes{"Current item", "Marked items", "Current section",
                                                 "Current view", "Whole document"};
    const tui::Rect area = popup_area(frame.area(), 62, 9);
    const ListWindow window = list_window(area, scopes.size(), utilities.scope);
    // Iterator arithmetic is unchecked, so the window must lie within the five scopes.
    std::vector<std::string> rows(scopes.begin() + static_cast<std::ptrdiff_t>(window.offset),
                                  scopes.begin() + static_cast<std::ptrdiff_t>(window.end()));
    draw_list_popup(
        frame, palette, area,
        {" Utilities Execute ", " Enter applies conditions/actions · Esc cancels ", false}, window,
        rows);
}

}  // namespace zq::ui
