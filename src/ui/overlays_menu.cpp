/*
 * Holds the menu's entries as fixed text and draws them in a popup.
 */
#include "ui/overlays.hpp"
#include "ui/overlays_popup.hpp"

namespace zq::ui {

// The list is built on the first call and then shared, so the reference stays valid for later use.
const std::vector<std::string>& menu_lines() {
    static const std::vector<std::string> lines{
        " n  New item",
        " s  Save / checkpoint",
        " h  Help",
        " r  Prerequisites",
        " p  Preferences (user TOML)",
        " d  Document settings (.qdrl)",
        " x  Macro Manager (Ctrl-G)",
        " u  Utilities Execute conditions/actions",
        " f  Inspect rule conflicts",
        " b  Back up document now",
        " t  Empty Trash permanently",
        " q  Quit",
        "",
        " Esc closes the menu",
    };
    return lines;
}

void draw_menu(tui::Frame& frame, const ThemePalette& palette) {
    std::vector<tui::Line> lines(menu_lines().begin(), menu_lines().end());
    // The 14 entries and two border rows need 16 of the 17 rows; more than one further entry needs
    // a larger height.
    draw_text_popup(frame, palette, popup_area(frame.area(), 64, 17), "Zelvor Quandrel Menu",
                    std::move(lines));
}

}  // namespace zq::ui
