// Left clicks against the areas the last frame recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::succeeded;

// Drives App::handle_mouse with made-up clicks and reads the app's fields to see what was
// selected, switched, run or chosen. The fixture starts an app with three items and a macro, then
// writes the screen rectangles into app.hit_areas by hand, so no frame has to be drawn before a
// click can land. Positions in the tests make sense only against those rectangles, and a changed
// layout means recomputing them. Popup tests also set popup_rows and the mode, because the mode
// decides what a popup row means.
tui::MouseEvent click(std::uint16_t column, std::uint16_t row,
                      tui::MouseKind kind = tui::MouseKind::Press,
                      tui::MouseButton button = tui::MouseButton::Left) {
    return tui::MouseEvent{kind, button, column, row, tui::Modifiers{}};
}

// A main screen of three item rows (y 3 to 5) in two columns (x 0-9, 10-19),
// ten tiles on row 23 (8 cells each) and a tab per view on row 1.
class Clicks : public ::testing::Test {
protected:
    void SetUp() override {
        ids = {fixture.add_item("One"), fixture.add_item("Two"), fixture.add_item("Three")};
        // The F3 binding is what the tile test triggers later. A failed ASSERT in SetUp makes
        // GoogleTest skip the test body, so no test runs without the macro.
        ASSERT_TRUE(succeeded(
            fixture.document().save_macro(std::nullopt, "tile", "{tile}{GETKEY;%K}", "F3")));
        App& app = fixture.start();
        // A marker text: a test that still finds "before" knows that the click wrote no status.
        app.status = "before";
        // Must follow start(), since the areas are built from the loaded items and views.
        record_main_screen(app);
    }
    static void record_main_screen(App& app) {
        app.hit_areas.clear();
        // An area keeps the item's id rather than its list position, so a click has to look the id
        // up again in app.items.
        for (std::size_t row = 0; row < app.items.size(); ++row)
            app.hit_areas.item_rows.push_back(
                {tui::Rect{0, static_cast<std::uint16_t>(3 + row), 20, 1}, app.items[row].id});
        // The column areas cover y 2 to 5 and so overlap the item rows: a click at (12, 5) hits
        // the third row and also column 1.
        app.hit_areas.column_areas = {{tui::Rect{0, 2, 10, 4}, 0}, {tui::Rect{10, 2, 10, 4}, 1}};
        // Tile k covers x 8k to 8k+7 and stands for function key k+1, so x 17 lies in tile 2,
        // which is F3.
        for (std::uint16_t k = 0; k < 10; ++k)
            app.hit_areas.function_keys.push_back(
                tui::Rect{static_cast<std::uint16_t>(8 * k), 23, 8, 1});
        // Tabs start ten cells apart but are nine wide, which leaves x 9, 19 and so on as gaps. A
        // click at x 55 falls in tab 5 (x 50 to 58).
        for (std::uint16_t i = 0; i < app.views.size(); ++i)
            app.hit_areas.view_tabs.push_back(
                tui::Rect{static_cast<std::uint16_t>(10 * i), 1, 9, 1});
    }
    AppFixture fixture;
    std::vector<std::int64_t> ids;
};

TEST_F(Clicks, OnlyALeftPressCounts) {
    App& app = fixture.app();
    // As left presses, these would have visible effects: (12, 5) would select row 2 and column 1,
    // (20, 1) would open view 2, and (20, 23) would press F3. Unchanged fields therefore prove
    // that the event was ignored.
    const std::vector<tui::MouseEvent> ignored{
        click(12, 5, tui::MouseKind::Press, tui::MouseButton::Right),
        click(12, 5, tui::MouseKind::Press, tui::MouseButton::Middle),
        click(12, 5, tui::MouseKind::Release),
        click(12, 5, tui::MouseKind::Drag),
        click(12, 5, tui::MouseKind::Move, tui::MouseButton::None),
        click(12, 5, tui::MouseKind::ScrollDown, tui::MouseButton::None),
        click(12, 5, tui::MouseKind::ScrollUp, tui::MouseButton::None),
        click(20, 1, tui::MouseKind::Release),
        click(20, 23, tui::MouseKind::Press, tui::MouseButton::Right),
    };
    for (const tui::MouseEvent& event : ignored) {
        ASSERT_TRUE(succeeded(app.handle_mouse(event)));
        EXPECT_EQ(app.selected_row, 0u);
        EXPECT_EQ(app.selected_column, 0u);
        EXPECT_EQ(app.view_index, 0u);
        EXPECT_TRUE(app.mode.is<Mode::View>());
        EXPECT_FALSE(app.macro_run.has_value());
    }
    // Held modifier keys do not disqualify a left press: the same position now selects row 2 and
    // column 1.
    tui::MouseEvent with_modifiers = click(12, 5);
    with_modifiers.modifiers.bits = tui::Modifiers::kControl | tui::Modifiers::kShift;
    ASSERT_TRUE(succeeded(app.handle_mouse(with_modifiers)));
    EXPECT_EQ(app.selected_row, 2u);
    EXPECT_EQ(app.selected_column, 1u);
}

TEST_F(Clicks, ARowUnderAnOpenEditorSelectsBeneathIt) {
    App& app = fixture.app();
    app.open_editor(EditorPurpose{EditorPurpose::NewItem{}}, "New item", "typed", false);
    // y 4 is the second item row and x 3 is in the first column. The editor keeps both its place
    // and its text.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(3, 4))));
    EXPECT_EQ(app.selected_row, 1u);
    EXPECT_EQ(app.selected_column, 0u);
    ASSERT_TRUE(app.mode.is<Mode::Editor>());
    EXPECT_EQ(app.mode.get_if<Mode::Editor>()->buffer.text(), "typed");
    EXPECT_EQ(app.status, "before");
}

TEST_F(Clicks, ARowOfAnItemNoLongerListedStillSetsTheColumn) {
    App& app = fixture.app();
    // No listed item has the id 999, so the lookup for the row at y 5 finds nothing. Starting from
    // row 1 tells "left alone" apart from a reset to 0 and from a jump to position 2.
    app.hit_areas.item_rows[2].second = 999;
    app.selected_row = 1;
    ASSERT_TRUE(succeeded(app.handle_mouse(click(15, 5))));
    EXPECT_EQ(app.selected_row, 1u);
    EXPECT_EQ(app.selected_column, 1u);
}

TEST_F(Clicks, AnItemRowWinsOverATileBelowIt) {
    App& app = fixture.app();
    // Lays the first tile over the first item row, so (2, 3) is inside both. Staying in View shows
    // that the tile's key was not run.
    app.hit_areas.function_keys[0] = tui::Rect{0, 3, 8, 1};
    ASSERT_TRUE(succeeded(app.handle_mouse(click(2, 3))));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.selected_row, 0u);
}

TEST_F(Clicks, TheThirdTileIsF3WithEverythingTheKeyDoes) {
    App& app = fixture.app();
    // The macro bound to F3 starts instead of the category picker.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(17, 23))));
    EXPECT_EQ(app.status, "Running macro tile");
    ASSERT_TRUE(app.macro_run.has_value());

    // While a macro runs the binding is not consulted and LEARN records the key.
    app.macro_selection = 0;
    // Recording goes to the macro picked by macro_selection. The run started by the first click is
    // still active here, which is why F3 now opens the category picker.
    app.start_learn(false);
    ASSERT_TRUE(succeeded(app.handle_mouse(click(16, 23))));
    EXPECT_TRUE(app.mode.is<Mode::AssignCategories>());
    EXPECT_TRUE(app.key_hit);
    // The old body is absent from the expected source: recording starts again after the name line,
    // and the clicked tile is written like a typed key.
    EXPECT_EQ(app.learn->source, "{tile}\n{F3}");
}

TEST_F(Clicks, ATabSwitchesWithoutAStatus) {
    App& app = fixture.app();
    // Search, row and scroll all get values other than their defaults, so the resets checked below
    // can be seen.
    app.search = "T";
    app.selected_row = 1;
    app.scroll_top = 1;
    ASSERT_TRUE(succeeded(app.reload()));
    // A tab also works beneath the help screen and leaves it open.
    app.mode = Mode::Help{};
    ASSERT_TRUE(succeeded(app.handle_mouse(click(55, 1))));
    EXPECT_EQ(app.view_index, 5u);
    EXPECT_TRUE(app.search.empty());
    EXPECT_EQ(app.selected_row, 0u);
    EXPECT_EQ(app.scroll_top, 0u);
    EXPECT_EQ(app.status, "before");
    EXPECT_TRUE(app.mode.is<Mode::Help>());

    // The current view's tab does the same: back to the first row, no search.
    app.view_index = 0;
    app.search = "Three";
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_TRUE(succeeded(app.handle_mouse(click(0, 1))));
    // Three items again means that the list was reloaded after the search was cleared, not just
    // that the text was emptied.
    EXPECT_EQ(app.items.size(), 3u);
    EXPECT_EQ(app.selected_row, 0u);
    EXPECT_TRUE(app.search.empty());

    // A gap between tabs is no tab.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(9, 1))));
    EXPECT_EQ(app.view_index, 0u);
}

TEST_F(Clicks, MacroMenuRowsAnswerTheMenu) {
    App& app = fixture.app();
    // The run has to exist before it can be marked as waiting and before a menu choice has
    // anything to continue.
    ASSERT_TRUE(succeeded(app.start_macro("tile")));
    app.macro_run->set_waiting(true);
    app.mode = Mode::MacroMenu{"Menu", "", {{"First", "one"}, {"Second", "two"}}, 0};
    // The saved mode differs from View on purpose: ending in View shows that a failed run does not
    // return to the saved screen.
    app.macro_saved_mode = Mode{Mode::Help{}};
    app.hit_areas.popup_rows = {tui::Rect{30, 10, 20, 1}, tui::Rect{30, 11, 20, 1}};

    // x 29 is one cell left of the popup rows, which start at x 30, so the menu stays open.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(29, 11))));
    EXPECT_TRUE(app.mode.is<Mode::MacroMenu>());
    EXPECT_EQ(app.selected_row, 0u);

    // The chosen label does not exist in the macro: a macro error that names
    // the second row's label drops the run.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(35, 11))));
    EXPECT_EQ(app.status, "Macro error: label \u201ctwo\u201d does not exist");
    EXPECT_FALSE(app.macro_run.has_value());
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST_F(Clicks, MacroManagerRowsOnlySelect) {
    App& app = fixture.app();
    app.mode = Mode::MacroManager{};
    app.hit_areas.popup_rows = {tui::Rect{30, 10, 20, 1}, tui::Rect{30, 11, 20, 1}};
    // y 11 is the second popup row, hence selection 1. The click moves the selection without
    // starting a macro.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(31, 11))));
    EXPECT_EQ(app.macro_selection, 1u);
    EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    EXPECT_FALSE(app.macro_run.has_value());
    // Outside the popup rows nothing happens, not even on an item row.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(3, 4))));
    EXPECT_EQ(app.macro_selection, 1u);
    EXPECT_EQ(app.selected_row, 0u);
}

TEST_F(Clicks, ChoiceRowsSetTheFormRow) {
    App& app = fixture.app();
    SettingsForm form{SettingsFormKind::Preferences, std::nullopt, std::vector<std::string>(11, ""),
                      0};
    // The form starts on the first choice, so a change to "ocean" can come only from the click.
    form.fields[0] = "classic";
    app.mode = Mode::Choose{form, {{"Classic", "classic"}, {"Ocean", "ocean"}}, 0};
    // Three rows for two choices: the row at y 12 has no choice behind it, and clicking it must
    // leave the list open.
    app.hit_areas.popup_rows = {tui::Rect{30, 10, 20, 1}, tui::Rect{30, 11, 20, 1},
                                tui::Rect{30, 12, 20, 1}};

    ASSERT_TRUE(succeeded(app.handle_mouse(click(31, 12))));
    ASSERT_TRUE(app.mode.is<Mode::Choose>());

    // The second row stores the pair's second part, "ocean", not its label "Ocean", and returns to
    // the form on the same row.
    ASSERT_TRUE(succeeded(app.handle_mouse(click(31, 11))));
    const auto* settings = app.mode.get_if<Mode::SettingsForm>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->form.fields[0], "ocean");
    EXPECT_EQ(settings->form.selected, 0u);
}

}  // namespace
}  // namespace zq
