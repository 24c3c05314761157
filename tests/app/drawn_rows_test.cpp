// The main screen's keys go through the item rows as drawn: sections in turn,
// an item that several sections list at each of its places, collapsed sections
// passed over. What is highlighted is what `e` edits.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "support/app_fixture.hpp"
#include "support/main_screen_fixture.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"
#include "ui/theme.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::ch;
using testing_support::key;
using testing_support::rtrim;
using testing_support::succeeded;

const ThemePalette kClassic = theme_palette("classic");

// Alpha and Charlie have priority 1, Bravo and Delta 3; listed in that order.
class DrawnRows : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // A new document with the four items.
    void fresh() {
        fixture_.reset();
        fixture_.emplace();
        cache = ui::ScreenCache{};
        AppFixture& fixture = *fixture_;
        for (auto [text, priority] : {std::pair{"Alpha", 1}, std::pair{"Bravo", 3},
                                      std::pair{"Charlie", 1}, std::pair{"Delta", 3}}) {
            const std::int64_t id = fixture.add_item(text);
            ItemPatch patch;
            patch.priority = priority;
            ASSERT_TRUE(succeeded(fixture.document().update_item(id, patch)));
        }
    }
    App& show(const std::string& sections) {
        AppFixture& fixture = *fixture_;
        auto id = fixture.document().save_view(std::nullopt, "Sectioned", "list", "", "manual",
                                               true, "", "item:40:Task,priority:10:P", sections);
        EXPECT_TRUE(succeeded(id));
        App& app = fixture.start();
        app.view_index = testing_support::view_named(app, "Sectioned");
        EXPECT_TRUE(succeeded(app.reload()));
        return app;
    }
    void draw() {
        screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, fixture_->app(), cache); });
    }
    // The lines of the list band whose item cell is highlighted, with their rows.
    std::vector<std::pair<std::uint16_t, std::string>> highlighted() const {
        std::vector<std::pair<std::uint16_t, std::string>> found;
        for (std::uint16_t y = 3; y < 21; ++y)
            if (screen.cell(0, y).style.bg == kClassic.selection_bg)
                found.emplace_back(y, rtrim(screen.lines().at(y)).substr(0, 12));
        return found;
    }
    // The text of the item `e` opens for editing; none when it opens nothing.
    std::optional<std::string> edited() {
        App& app = fixture_->app();
        const Mode before = app.mode;
        EXPECT_TRUE(succeeded(app.handle_key(ch(U'e'))));
        const auto* editor = app.mode.get_if<Mode::Editor>();
        std::optional<std::string> text;
        if (editor != nullptr) {
            const auto* purpose = editor->purpose.get_if<EditorPurpose::EditText>();
            EXPECT_NE(purpose, nullptr);
            if (purpose != nullptr) {
                auto position = app.position_of(purpose->item_id);
                EXPECT_TRUE(position.has_value());
                if (position) text = app.items[*position].text;
            }
        }
        app.mode = before;
        return text;
    }

    std::optional<AppFixture> fixture_;
    tui::HeadlessScreen screen{80, 24};
    ui::ScreenCache cache;
};

TEST_F(DrawnRows, KeysFollowTheRowsAsDrawnAndEEditsTheHighlightedOne) {
    struct Case {
        const char* name;
        const char* sections;
        std::vector<KeyPress> keys;
        std::optional<std::uint16_t> row;  // the highlighted line; none: no row is
        std::optional<std::string> item;   // what `e` edits
    };
    const KeyPress home = key(KeyCode::Home), end = key(KeyCode::End), up = key(KeyCode::Up),
                   down = key(KeyCode::Down), page_down = key(KeyCode::PageDown),
                   page_up = key(KeyCode::PageUp);
    // Overlapping: y3 "Low", y4 header, y5 Bravo, y6 Delta, y7 "All", y8 header,
    // y9 Alpha, y10 Bravo, y11 Charlie, y12 Delta.
    const char* overlapping = "Low|priority > 2;All|";
    // Collapsed first: y3 "High" (collapsed), y4 "Low", y5 header, y6 Bravo, y7 Delta.
    const char* collapsed = "High|priority <= 2|collapsed;Low|priority > 2";
    // Empty first: y3 "None", y4 header, y5 "High", y6 header, y7 Alpha, y8 Charlie.
    const char* empty = "None|priority > 4;High|priority <= 2";
    const Case cases[] = {
        {"home is the first drawn row", overlapping, {home}, 5, "Bravo"},
        {"down stays in the section", overlapping, {home, down}, 6, "Delta"},
        {"down passes into the next section", overlapping, {home, down, down}, 9, "Alpha"},
        {"an item at its second place", overlapping, {home, down, down, down}, 10, "Bravo"},
        {"end is the last drawn row", overlapping, {end}, 12, "Delta"},
        {"up from the last row", overlapping, {end, up}, 11, "Charlie"},
        {"up out of the second section", overlapping, {end, up, up, up, up}, 6, "Delta"},
        {"page down stops at the last row", overlapping, {home, page_down}, 12, "Delta"},
        {"page up stops at the first row", overlapping, {end, page_up}, 5, "Bravo"},
        {"the current item drawn nowhere gives the first row", collapsed, {}, 6, "Bravo"},
        {"down over the collapsed section", collapsed, {home, down}, 7, "Delta"},
        {"down at the last row stays", collapsed, {end, down}, 7, "Delta"},
        {"an empty section is passed over", empty, {home}, 7, "Alpha"},
        {"end in the last section", empty, {end}, 8, "Charlie"},
        {"nothing drawn, nothing current",
         "High|priority <= 2|collapsed",
         {down},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        App& app = show(c.sections);
        for (const KeyPress& pressed : c.keys) ASSERT_TRUE(succeeded(app.handle_key(pressed)));
        // The item that starts current (Alpha) may be hidden: the next key's turn
        // puts the first drawn row current before it acts.
        EXPECT_EQ(edited(), c.item);
        draw();
        const auto lit = highlighted();
        if (c.row) {
            ASSERT_EQ(lit.size(), 1u) << screen.lines().at(5);
            EXPECT_EQ(lit[0].first, *c.row) << lit[0].second;
            EXPECT_TRUE(lit[0].second.find(*c.item) != std::string::npos) << lit[0].second;
        } else {
            EXPECT_TRUE(lit.empty());
            EXPECT_EQ(app.current_item(), nullptr);
            ASSERT_TRUE(succeeded(app.handle_key(ch(U'd'))));
            ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Delete))));
            EXPECT_EQ(app.items.size(), 4u);
            for (const Item& item : app.items) EXPECT_FALSE(item.done) << item.text;
        }
    }
}

TEST_F(DrawnRows, AClickPicksTheRowClickedOfAnItemDrawnTwice) {
    App& app = show("Low|priority > 2;All|");
    draw();
    // Bravo's second row (y10), then Down: Charlie, not Delta of the first section.
    tui::MouseEvent press{};
    press.kind = tui::MouseKind::Press;
    press.button = tui::MouseButton::Left;
    press.column = 3;
    press.row = 10;
    ASSERT_TRUE(succeeded(app.handle_mouse(press)));
    draw();
    ASSERT_EQ(highlighted().size(), 1u);
    EXPECT_EQ(highlighted()[0].first, 10);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Down))));
    EXPECT_EQ(edited(), "Charlie");
}

}  // namespace
}  // namespace zq
