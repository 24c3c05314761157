// Another connection writes the document while a session runs: after the next
// pass of the event loop the App is what a freshly created App would be, marks
// of items gone from sight dropped.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "event_loop.hpp"
#include "support/app_fixture.hpp"
#include "support/result_checks.hpp"
#include "tui/screen.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::expect_ok;
using testing_support::value_of;

// The App against one built afresh from the file, in the same view and search.
void expect_like_a_fresh_app(App& app, AppFixture& fixture, const std::string& what) {
    auto opened = Document::open(fixture.path());
    ASSERT_TRUE(opened.ok()) << what;
    auto created = App::create(std::move(*opened), fixture.path(), fixture.session_clock());
    ASSERT_TRUE(created.ok()) << what;
    App& fresh = *created;
    fresh.view_index = app.view_index;
    fresh.search = app.search;
    expect_ok(fresh.reload());
    EXPECT_EQ(app.views, fresh.views) << what;
    EXPECT_EQ(app.categories, fresh.categories) << what;
    EXPECT_EQ(app.settings, fresh.settings) << what;
    EXPECT_EQ(app.macros, fresh.macros) << what;
    EXPECT_EQ(app.items, fresh.items) << what;
    // A mark stays only on an item in sight: live, or listed (in the trash view).
    const std::vector<std::int64_t> live = value_of(fresh.document.live_item_ids());
    for (std::int64_t id : app.marked) {
        const bool in_sight = app.position_of(id).has_value() ||
                              std::find(live.begin(), live.end(), id) != live.end();
        EXPECT_TRUE(in_sight) << what << ": mark of " << id;
    }
}

// Each wait first lets the other connection write, then hands out the key;
// each frame drawn (the end of a pass) is checked against a fresh App.
class WritingTerminal final : public SessionTerminal {
public:
    struct Step {
        std::string what;
        std::function<void()> write;
        tui::Event event;
    };

    Status draw(const std::function<void(tui::Frame&)>& draw_frame) override {
        screen.draw(draw_frame);
        expect_like_a_fresh_app(*app, *fixture, "after " + last);
        ++frames;
        return success();
    }
    Result<std::optional<tui::Event>> wait_event(std::chrono::milliseconds) override {
        if (steps.empty()) return Error("terminal input ended");
        Step step = std::move(steps.front());
        steps.pop_front();
        last = step.what;
        step.write();
        return std::optional<tui::Event>(std::move(step.event));
    }

    App* app = nullptr;
    AppFixture* fixture = nullptr;
    std::deque<Step> steps;
    std::string last = "start";
    tui::HeadlessScreen screen{80, 24};
    int frames = 0;
};

TEST(OtherConnection, EveryPassAfterAnotherWriterLeavesTheAppAsAFreshOne) {
    AppFixture fixture;
    const std::int64_t first = fixture.add_item("First");
    const std::int64_t second = fixture.add_item("Second");
    fixture.add_item("Third");
    App& app = fixture.start();
    Document other = value_of(Document::open(fixture.path()));

    WritingTerminal terminal;
    terminal.app = &app;
    terminal.fixture = &fixture;
    const tui::Event down = tui::KeyEvent::named(tui::KeyCode::Down);
    const tui::Event space = tui::KeyEvent::of_char(U' ');
    std::int64_t inserted = 0;
    terminal.steps = {
        {"an insert", [&] { inserted = value_of(other.add_item("From elsewhere")); }, down},
        {"an update",
         [&] {
             ItemPatch patch;
             patch.text = "Renamed elsewhere";
             patch.priority = 1;
             expect_ok(other.update_item(first, patch));
         },
         space},
        {"a discard of the marked item", [&] { expect_ok(other.discard_items({second}, true)); },
         down},
        {"a deletion", [&] { value_of(other.empty_trash()); }, space},
        {"a new view and category",
         [&] {
             value_of(other.save_view(std::nullopt, "Elsewhere", "list", "", "manual", true, "", "",
                                      ""));
             value_of(
                 other.save_category(std::nullopt, "Remote", std::nullopt, "standard", "", false));
         },
         tui::KeyEvent::of_char(U']')},
        {"a deletion of the current item",
         [&] { expect_ok(other.connection().execute("DELETE FROM items WHERE text = 'Third'")); },
         tui::KeyEvent::of_char(U'd')},
        {"settings",
         [&] {
             expect_ok(
                 other.connection().execute("INSERT OR REPLACE INTO meta(key, value) "
                                            "VALUES('document.description', 'Changed elsewhere')"));
         },
         tui::KeyEvent::of_char(U'q')},
    };
    app.marked.insert(second);
    const Status ended = run_event_loop(app, terminal);
    EXPECT_TRUE(ended.ok()) << (ended ? "" : ended.error().chain_text());
    EXPECT_EQ(terminal.frames, 8);
    EXPECT_TRUE(terminal.steps.empty());
    EXPECT_EQ(app.settings.description, "Changed elsewhere");
    EXPECT_FALSE(app.marked.contains(second));
    EXPECT_NE(inserted, 0);
}

TEST(OtherConnection, ARefreshAfterAnotherWriterListsTheWholeViewAgain) {
    AppFixture fixture;
    const std::int64_t mine = fixture.add_item("Mine");
    App& app = fixture.start();
    Document other = value_of(Document::open(fixture.path()));
    value_of(other.add_item("Theirs"));
    // A command of this session refreshes only its own item: the other's item
    // comes too, as a full listing would have it.
    ItemPatch patch;
    patch.text = "Mine, edited";
    expect_ok(app.document.update_item(mine, patch));
    expect_ok(app.refresh_items({mine}));
    expect_like_a_fresh_app(app, fixture, "refresh");
    ASSERT_EQ(app.items.size(), 2u);
}

TEST(OtherConnection, PickersFollowWhatAnotherWriterDid) {
    AppFixture fixture;
    fixture.add_item("Kept");
    const std::int64_t gone = fixture.add_item("Gone");
    App& app = fixture.start();
    Document other = value_of(Document::open(fixture.path()));
    app.selected_row = *app.position_of(gone);

    // The category picker's item deleted elsewhere: the picker closes, as
    // Space would otherwise assign to a missing item.
    ASSERT_TRUE(app.handle_key(KeyPress::character_key(U'c')).ok());
    ASSERT_TRUE(app.mode.is<Mode::AssignCategories>());
    expect_ok(other.connection().execute("DELETE FROM items WHERE text = 'Gone'"));
    ASSERT_TRUE(app.handle_key(KeyPress::character_key(U' ')).ok());
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.position_of(gone), std::nullopt);

    // A category deleted elsewhere under the picker's selection is not assigned.
    ASSERT_TRUE(app.handle_key(KeyPress::character_key(U'c')).ok());
    const std::int64_t kept = app.current_item()->id;
    app.category_selection = app.categories.size() - 1;
    const std::int64_t last = app.categories.back().id;
    expect_ok(
        other.connection().execute("DELETE FROM categories WHERE id = " + std::to_string(last)));
    ASSERT_TRUE(app.handle_key(KeyPress::character_key(U' ')).ok());
    EXPECT_TRUE(app.mode.is<Mode::AssignCategories>());
    EXPECT_EQ(app.category_selection, app.categories.size() - 1);
    EXPECT_TRUE(value_of(app.document.assigned_category_ids(kept)).empty());
    expect_like_a_fresh_app(app, fixture, "category deleted");
}

}  // namespace
}  // namespace zq
