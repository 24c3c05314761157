// A press inside an open popup's frame, on the frame as drawn, never reaches the
// main screen beneath; outside it, the main screen's areas still answer.

#include <gtest/gtest.h>

#include <string>

#include "app/key_test_helpers.hpp"
#include "support/main_screen_fixture.hpp"
#include "tui/screen.hpp"

namespace zq {
namespace {

using testing_support::ch;
using testing_support::key;
using testing_support::succeeded;

tui::MouseEvent press_at(std::uint16_t column, std::uint16_t row) {
    return tui::MouseEvent{tui::MouseKind::Press, tui::MouseButton::Left, column, row,
                           tui::Modifiers{}};
}

class PopupClicks : public testing_support::MainScreenFixture {
protected:
    void SetUp() override {
        for (int number = 1; number <= 15; ++number)
            fixture.add_item("Row " + std::to_string(number));
        fixture.start();
    }
    App& app() { return fixture.app(); }
    // The screen line that shows the text; -1 when none.
    int line_of(const std::string& text) const {
        const auto lines = screen.lines();
        for (std::size_t y = 0; y < lines.size(); ++y)
            if (lines[y].find(text) != std::string::npos) return static_cast<int>(y);
        return -1;
    }
};

TEST_F(PopupClicks, APressInsideAnOpenPopupStaysThere) {
    struct Case {
        const char* name;
        KeyPress opens;
    };
    const Case cases[] = {
        {"category picker", ch(U'c')},
        {"view manager", ch(U'v')},
        {"help", ch(U'?')},
        {"menu", ch(U'm')},
        {"editor", ch(U'n')},
        {"item form", ch(U'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().mode = Mode::View{};
        app().selected_row = 1;
        app().view_selection = 0;
        draw();
        const int row8 = line_of("Row 8");
        ASSERT_GT(row8, 0);
        ASSERT_TRUE(succeeded(app().handle_key(c.opens)));
        draw();
        ASSERT_FALSE(app().hit_areas.popups.empty());
        const tui::Rect popup = app().hit_areas.popups.back();
        ASSERT_TRUE(popup.contains({40, static_cast<std::uint16_t>(row8)}));
        const Mode before = app().mode;
        ASSERT_TRUE(succeeded(app().handle_mouse(press_at(40, static_cast<std::uint16_t>(row8)))));
        EXPECT_EQ(app().selected_row, 1u);
        EXPECT_EQ(app().mode, before);
        EXPECT_EQ(app().view_selection, 0u);
    }
}

TEST_F(PopupClicks, APressOutsideThePopupStillSelectsARowBeneath) {
    draw();
    const int row1 = line_of("Row 1 ");
    ASSERT_GT(row1, 0);
    ASSERT_TRUE(succeeded(app().handle_key(ch(U'?'))));
    draw();
    const tui::Rect popup = app().hit_areas.popups.back();
    ASSERT_FALSE(popup.contains({1, static_cast<std::uint16_t>(row1)}));
    app().selected_row = 4;
    ASSERT_TRUE(succeeded(app().handle_mouse(press_at(1, static_cast<std::uint16_t>(row1)))));
    EXPECT_EQ(app().current_item()->text, "Row 1");
}

TEST_F(PopupClicks, TheCategoryPickerActsOnTheItemItWasOpenedFor) {
    app().selected_row = 1;  // Row 2
    const std::int64_t opened_for = app().current_item()->id;
    ASSERT_TRUE(succeeded(app().handle_key(ch(U'c'))));
    // Whatever becomes current meanwhile (a macro's keys, a click beneath).
    app().selected_row = 7;
    app().category_selection = 0;
    ASSERT_TRUE(succeeded(app().handle_key(ch(U' '))));
    auto assigned = app().document.assigned_category_ids(opened_for);
    ASSERT_TRUE(succeeded(assigned));
    EXPECT_EQ(assigned->size(), 1u);
    auto other = app().document.assigned_category_ids(app().items.at(7).id);
    ASSERT_TRUE(succeeded(other));
    EXPECT_TRUE(other->empty());
}

}  // namespace
}  // namespace zq
