// Every overlay on the smallest full screen (40×10) and on frames too small for
// a popup: each shrinks to the frame less 2 and never draws outside it.
#include <gtest/gtest.h>

#include "support/app_fixture.hpp"
#include "ui/overlay_screen.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::OverlayScreen;
using tui::Rect;

// One overlay and the popup it should give at 40×10. The title is stored whole even when it is
// wider than the popup, so cutting it to the border is left to boxed().
struct Case {
    const char* name;
    Mode mode;
    std::uint16_t width, height;  // the popup at 40×10
    std::string title;            // as the top border shows it
};

// A choice list with two entries. It needs only 5 rows, so at 40×10 its height stays as it is and
// only its width is cut, to 38.
Mode choose_yes_no() {
    return Mode::Choose{SettingsForm{SettingsFormKind::Preferences, std::nullopt,
                                     std::vector<std::string>(11, "yes"), 1},
                        {{"yes", "yes"}, {"no", "no"}},
                        0};
}

// Needs a started app. open_view_form() puts the app into the form's mode, which is copied out
// here, so callers must set app.mode again before they draw another overlay.
std::vector<Case> cases(App& app) {
    app.open_view_form(nullptr);
    Mode view_form = app.mode;
    return {
        {"help", Mode::Help{}, 38, 8, " Help "},
        {"editor",
         Mode::Editor{EditorPurpose{EditorPurpose::NewItem{}}, "New Item", EditBuffer("x"), false},
         38, 7, " New Item "},
        {"macro source",
         Mode::Editor{EditorPurpose{EditorPurpose::MacroSource{}}, "Macro Source", EditBuffer(),
                      true},
         36, 6, " Macro Source "},
        {"item form", Mode::ItemForm{1, {"1", "", "", ""}, 0}, 38, 8, " Item Properties "},
        {"view form", view_form, 38, 8, " Live View Definition "},
        {"conflicts", Mode::RuleConflicts{}, 38, 7, " Rule Conflicts  (any key closes) "},
        {"menu", Mode::Menu{}, 38, 8, " Zelvor Quandrel Menu "},
        {"confirm", Mode::Confirm{"Really?", ConfirmAction{ConfirmAction::EmptyTrash{}}}, 38, 7,
         " Confirm "},
        {"macro box", Mode::MacroBox{"Box", "Hello"}, 38, 8, " Box "},
        {"key prompt", Mode::MacroGetKey{"%k"}, 38, 7, " Macro Input "},
        {"prerequisites", Mode::Prerequisites{1, {}, 0}, 38, 8,
         " Prerequisites  (Space toggles · Enter closes) "},
        {"assign categories", Mode::AssignCategories{}, 38, 8,
         " Assign Categories  (Space toggles · Enter closes) "},
        {"category manager", Mode::CategoryManager{}, 38, 8,
         " Category Manager  (n add · e edit · Delete discard) "},
        {"view manager", Mode::ViewManager{}, 38, 8,
         " View Manager  (n add · e edit · Ctrl-↑↓ move · Delete discard) "},
        {"utilities", Mode::Utilities{4}, 38, 8, " Utilities Execute "},
        {"choose", choose_yes_no(), 38, 5, " Choose  (↑↓ · Enter/Space · Esc) "},
        {"macro manager", Mode::MacroManager{}, 38, 8, " Macro Manager "},
        {"macro menu", Mode::MacroMenu{"Pick", "Which?", {{"a", "t"}, {"b", "t"}}, 0}, 38, 8,
         " Pick "},
    };
}

// Holds each popup against the frame in three parts: nothing drawn outside its area, the exact top
// border, and the two bottom corners. The contents are not compared here.
TEST(SmallFrames, EveryOverlayShrinksToTheFrameLess2At40By10) {
    AppFixture fixture;
    App& app = fixture.start();
    ASSERT_GE(app.views.size(), 4u);
    for (auto& c : cases(app)) {
        app.mode = c.mode;
        OverlayScreen screen(40, 10);
        screen.draw(app);
        // Centring rounds down, so an odd spare row falls below the popup: height 7 gives y = (10
        // − 7) / 2 = 1, with one row free above and two below. Width 36 gives x = 2.
        const Rect area{static_cast<std::uint16_t>((40 - c.width) / 2),
                        static_cast<std::uint16_t>((10 - c.height) / 2), c.width, c.height};
        EXPECT_TRUE(screen.untouched_outside(area)) << c.name;
        // Only the first row of the expected box is used, so it can be built without any content
        // lines.
        EXPECT_EQ(screen.region({area.x, area.y, area.width, 1}).front(),
                  testing_support::boxed(c.width, c.height, c.title, {}).front())
            << c.name;
        // The last row inside the area: y = 1 and height 8 make it row 8. Its corners are compared
        // as strings because each takes several bytes in UTF-8.
        const auto bottom =
            screen.region({area.x, static_cast<std::uint16_t>(area.bottom() - 1), area.width, 1})
                .front();
        EXPECT_TRUE(bottom.starts_with("└") && bottom.ends_with("┘")) << c.name << ": " << bottom;
    }
}

// open_view_form() sets the mode itself, so none is assigned. Index 0 of the region is the top
// border, 1 to 6 are the inner rows and 7 is the bottom border.
TEST(SmallFrames, TextOverlaysLoseTheirLowerLines) {
    AppFixture fixture;
    App& app = fixture.start();
    app.open_view_form(nullptr);
    OverlayScreen screen(40, 10);
    screen.draw(app);
    // Six inner rows: the first six of the eight form rows, cut at the border.
    const auto rows = screen.region({1, 1, 38, 8});
    EXPECT_EQ(rows[1], "│" + testing_support::fit("  Name", 36) + "│");
    EXPECT_EQ(rows[6], "│" + testing_support::fit("  Show done (yes/no)", 36) + "│");
    // The corner takes three bytes in UTF-8, hence a substr of 3 for one column.
    EXPECT_EQ(rows[7].substr(0, 3), "└");
}

TEST(SmallFrames, ListsScrollToKeepTheSelectedRow) {
    AppFixture fixture;
    App& app = fixture.start();
    // With six categories or fewer the whole list would fit the six inner rows and the last one
    // would show without scrolling.
    ASSERT_GT(app.categories.size(), 6u);
    app.mode = Mode::CategoryManager{};
    app.category_selection = app.categories.size() - 1;
    OverlayScreen screen(40, 10);
    screen.draw(app);
    const ThemePalette classic = theme_palette("classic");
    // The last of the six inner rows holds the last category, highlighted.
    EXPECT_EQ(screen.cell(2, 7).style.bg, std::optional<tui::Color>(classic.selection_bg));
    // A category with a parent carries a branch mark before its name, so the expected text depends
    // on which category comes last.
    const std::string last = " • " + std::string(" ") +
                             (app.categories.back().parent_id ? "  └ " : "") +
                             app.categories.back().name;
    EXPECT_TRUE(screen.region({2, 7, 36, 1}).front().starts_with(last))
        << screen.region({2, 7, 36, 1}).front();
    // The row above keeps the plain popup background, so the highlight covers the selected row
    // alone.
    EXPECT_EQ(screen.cell(2, 6).style.bg, std::optional<tui::Color>(classic.bar_bg));
}

// Size − 2 gives no popup at sizes 1 and 2 and a single cell at size 3. At size 1 the subtraction
// would fall below zero, and an unsigned width that wrapped round would become huge.
TEST(SmallFrames, PopupsUnderTwoCellsHaveNoInside) {
    AppFixture fixture;
    App& app = fixture.start();
    for (std::uint16_t size : {1, 2, 3}) {
        for (auto& c : cases(app)) {
            app.mode = c.mode;
            OverlayScreen screen(size, size);
            screen.draw(app);
            // The popup is (size − 2) square, centred: nothing is drawn but its border.
            if (size <= 2) {
                // An empty area leaves no cell excused, so the whole frame must still be blank.
                EXPECT_TRUE(screen.untouched_outside({0, 0, 0, 0})) << c.name << size;
            } else {
                EXPECT_TRUE(screen.untouched_outside({1, 1, 1, 1})) << c.name << size;
                // This holds for the editor overlays too: one border cell leaves no place for a
                // cursor.
                EXPECT_FALSE(screen.screen().cursor().has_value()) << c.name << size;
            }
            // The same app is drawn again and again, so clickable rows must neither be added here
            // nor be left over from an earlier draw.
            EXPECT_TRUE(app.hit_areas.popup_rows.empty()) << c.name << size;
        }
    }
}

}  // namespace
}  // namespace zq
