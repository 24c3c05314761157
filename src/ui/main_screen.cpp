/*
 * Lays out and paints a whole frame. The background is filled first, then each band is drawn by
 * its own function, and the overlays come last so that they cover the bands. A frame below the
 * minimum size gets only a message.
 */
#include "ui/main_screen.hpp"

#include "tui/layout.hpp"
#include "tui/paragraph.hpp"
#include "ui/draw_screen.hpp"

namespace zq::ui {

// The constraints must stand in the field order of MainScreenBands, since the results are assigned
// by index. A frame 24 lines high gives 2, 1, 18, 1 and 2 lines with the command bar, and a list
// of 20 without it.
MainScreenBands main_screen_bands(tui::Rect frame, bool command_bar) {
    auto bands = tui::split(
        frame, tui::Direction::Vertical,
        {tui::Constraint::length(command_bar ? 2 : 0), tui::Constraint::length(1),
         tui::Constraint::min(3), tui::Constraint::length(1), tui::Constraint::length(2)});
    return MainScreenBands{bands[0], bands[1], bands[2], bands[3], bands[4]};
}

void draw_screen(tui::Frame& frame, App& app, ScreenCache& cache) {
    const ThemePalette palette = theme_palette(app.preferences.theme);
    const tui::Rect area = frame.area();
    frame.fill(area, tui::Style::background(fixed_colors::kFrameBackground));

    // Too small: the message alone, and nothing on screen can be clicked.
    if (area.width < kMinimumWidth || area.height < kMinimumHeight) {
        // Areas left from a larger frame would otherwise still answer clicks.
        app.hit_areas.clear();
        tui::Paragraph message({tui::Line(std::string(kTooSmallMessage))});
        message.with_style(status_style(palette)).centered();
        frame.render(message, area);
        return;
    }

    const MainScreenBands bands = main_screen_bands(area, app.preferences.show_command_bar);
    draw_title_bar(frame, app, palette, cache.main, bands.title);
    draw_view_tabs(frame, app, palette, bands.tabs);
    draw_item_list(frame, app, palette, cache.main, bands.list);
    draw_status_line(frame, app, palette, bands.status);
    draw_function_keys(frame, app, palette, bands.keys);
    draw_overlays(frame, app, palette, cache.overlays);
}

}  // namespace zq::ui
