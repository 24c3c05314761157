// Overlays drawn by the whole frame: over the main screen, which shows around
// the popup.
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"
#include "ui/overlay_screen.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::boxed;

// Draws complete frames, main screen and overlay together, to check that a popup covers just its
// own rectangle and that the cursor appears only for the editor box. draw_whole() renders into a
// screen and cache owned by the test and returns the rows as text, while the screen keeps cells,
// styles and cursor for later checks. region() then cuts the popup out of that screen. The App's
// mode must be set before drawing, since it selects the overlay.
std::vector<std::string> draw_whole(App& app, tui::HeadlessScreen& screen, ui::ScreenCache& cache) {
    screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, app, cache); });
    return screen.lines();
}

std::vector<std::string> region(const tui::HeadlessScreen& screen, tui::Rect rect) {
    std::vector<std::string> rows;
    for (std::uint16_t y = rect.y; y < rect.bottom(); ++y) {
        std::string row;
        for (std::uint16_t x = rect.x; x < rect.right(); ++x) {
            // Continuation cells are skipped so that a wide glyph counts once, which keeps the
            // rows comparable with those from boxed().
            if (!screen.cell(x, y).is_continuation()) row += screen.cell(x, y).symbol;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST(OverlaysOverTheMainScreen, HelpCoversTheMiddleOfTheFrame) {
    AppFixture fixture;
    fixture.add_item("Buy milk");
    App& app = fixture.start();
    app.mode = Mode::Help{};
    tui::HeadlessScreen screen(80, 24);
    ui::ScreenCache cache;
    const auto lines = draw_whole(app, screen, cache);

    EXPECT_TRUE(lines[0].starts_with("File: ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("View: All Items")) << lines[1];
    // The popup takes rows 4 to 18, so rows 0, 1 and 21 must still show the main screen.
    EXPECT_TRUE(lines[21].find("1 item(s)") != std::string::npos) << lines[21];
    const auto help = region(screen, {3, 4, 74, 15});
    EXPECT_EQ(help.front(), boxed(74, 15, " Help ", {}).front());
    EXPECT_EQ(help[1], "│" + testing_support::fit("ZELVOR QUANDREL HELP", 72) + "│");
    // The main screen goes on beside the popup.
    const ThemePalette classic = theme_palette("classic");
    // Column 1 lies left of the popup, which starts at column 3, while row 10 is level with it.
    EXPECT_EQ(screen.cell(1, 10).style.bg, std::optional<tui::Color>(classic.list_bg));
    EXPECT_FALSE(screen.cursor().has_value());
}

TEST(OverlaysOverTheMainScreen, ChoiceListIsDrawnAloneWithoutItsForm) {
    AppFixture fixture;
    App& app = fixture.start();
    app.open_preferences_form();
    // This has to be a copy: the next assignment replaces the mode that holds the form, and a
    // reference into it would dangle.
    auto form = app.mode.get_if<Mode::SettingsForm>()->form;
    app.mode = Mode::Choose{form, {{"yes", "yes"}, {"no", "no"}}, 0};
    tui::HeadlessScreen screen(80, 24);
    ui::ScreenCache cache;
    const auto lines = draw_whole(app, screen, cache);
    std::string all;
    // The line break between rows keeps a search from matching text that runs from one row into
    // the next.
    for (const auto& line : lines) all += line + "\n";
    EXPECT_NE(all.find("┌ Choose  (↑↓ · Enter/Space · Esc) ─"), std::string::npos) << all;
    EXPECT_EQ(all.find("Preferences"), std::string::npos) << all;
    EXPECT_TRUE(lines[0].starts_with("File: ")) << all;
}

TEST(OverlaysOverTheMainScreen, EditorBoxShowsTheCursorOverTheMainScreen) {
    AppFixture fixture;
    App& app = fixture.start();
    app.mode =
        Mode::Editor{EditorPurpose{EditorPurpose::NewItem{}}, "New Item", EditBuffer("abc"), false};
    tui::HeadlessScreen screen(80, 24);
    ui::ScreenCache cache;
    draw_whole(app, screen, cache);
    EXPECT_EQ(region(screen, {1, 8, 78, 7}), boxed(78, 7, " New Item ", {"abc"}));
    // The inner area starts at column 2 and "abc" is three cells long, so the cursor is at column
    // 5.
    EXPECT_EQ(screen.cursor(), (tui::Position{5, 9}));
}

}  // namespace
}  // namespace zq
