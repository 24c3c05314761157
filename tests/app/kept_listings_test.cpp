// Going back to a view shown before takes the listing kept when it was left,
// while nothing that listing depends on changed; otherwise the view is listed
// again. Either way the App lists and draws what a fresh listing gives.

#include "app/kept_listings.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "support/app_fixture.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::ch;
using testing_support::succeeded;
using testing_support::view_named;

KeptListing listing_of(std::int64_t view_id, std::vector<std::int64_t> ids) {
    KeptListing listing;
    listing.view.id = view_id;
    for (std::int64_t id : ids) {
        Item item;
        item.id = id;
        listing.items.push_back(item);
    }
    return listing;
}

std::vector<std::int64_t> ids_of(const std::vector<Item>& items) {
    std::vector<std::int64_t> ids;
    for (const Item& item : items) ids.push_back(item.id);
    return ids;
}

TEST(KeptListingsStore, KeepsTheLastViewsLeftOneEachUntilTheyGoStale) {
    KeptListings kept(2);
    kept.keep(listing_of(1, {10}));
    kept.keep(listing_of(2, {20}));
    kept.keep(listing_of(1, {11}));  // replaces the first one of view 1
    EXPECT_EQ(kept.size(), 2u);
    kept.keep(listing_of(3, {30}));  // view 2, left longest ago, goes
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_FALSE(kept.take(2).has_value());
    auto first = kept.take(1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(ids_of(first->items), std::vector<std::int64_t>{11});
    EXPECT_FALSE(kept.take(1).has_value());  // taken out

    kept.mark_stale();
    EXPECT_FALSE(kept.take(3).has_value());
    EXPECT_EQ(kept.size(), 1u);  // still held until dropped
    kept.keep(listing_of(4, {40}));
    EXPECT_EQ(kept.size(), 1u);  // a new one drops the stale ones
    kept.mark_stale();
    kept.drop_stale();
    EXPECT_EQ(kept.size(), 0u);
}

// Items across the views: Tasks lists the calls, Upcoming the dated ones, the
// date-sectioned view splits them by due date.
class KeptListingsApp : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* text : {"call Ann", "buy milk tomorrow", "plan the move",
                                 "call the bank in 3 days", "write notes", "meet Bob in 6 days"})
            fixture_.add_item(text);
        // One item just past the window of a week, however it is bounded: a
        // day later it is inside.
        const std::int64_t late = fixture_.add_item("review the report");
        ItemPatch patch;
        patch.when = ClearableChange<std::string>::set(format_rfc3339(
            to_local(fixture_.clock().now.instant() + std::chrono::hours{8 * 24 - 2})));
        EXPECT_TRUE(succeeded(fixture_.document().update_item(late, patch)));
        auto saved = fixture_.document().save_view(
            std::nullopt, "By Date", "list", "", "manual", true, "", "item:30:Item,when:20:When",
            "Overdue|overdue;This week|due 7;Undated|undated");
        EXPECT_TRUE(succeeded(saved));
        fixture_.start();
        other_.emplace(*Document::open(fixture_.path()));
    }

    App& app() { return fixture_.app(); }

    std::vector<std::int64_t> fresh_ids() {
        auto fresh = app().document.list_view_items(app().current_view(), "", fixture_.clock().now);
        EXPECT_TRUE(fresh.ok());
        return fresh ? ids_of(*fresh) : std::vector<std::int64_t>{};
    }

    // The frame of the App as it stands, drawn through `cache`.
    std::vector<std::string> frame(ui::ScreenCache& cache) {
        tui::HeadlessScreen screen(100, 30);
        screen.draw([&](tui::Frame& f) { ui::draw_screen(f, app(), cache); });
        return screen.lines();
    }

    // The frame of the same screen after the view is listed afresh, drawn
    // through `cache` and through a cache of its own. The reload keeps the
    // current item, so the same row is current.
    void expect_drawn_as_fresh(ui::ScreenCache& cache, const std::string& what) {
        const std::vector<std::string> shown = frame(cache);
        const std::vector<Item> items = app().items;
        const std::size_t row = app().selected_row;
        ASSERT_TRUE(succeeded(app().reload()));
        EXPECT_EQ(app().items, items) << what;
        EXPECT_EQ(app().selected_row, row) << what;
        EXPECT_EQ(frame(cache), shown) << what;
        ui::ScreenCache fresh_cache;
        EXPECT_EQ(frame(fresh_cache), shown) << what;
    }

    AppFixture fixture_;
    std::optional<Document> other_;
};

TEST_F(KeptListingsApp, BackToAViewShownBeforeTakesItsListingAndDrawsAsAFreshOne) {
    const std::size_t count = app().views.size();
    ui::ScreenCache cache;
    frame(cache);
    // Every view in turn, to the next one and back, each frame drawn through
    // the one cache the screen keeps.
    for (std::size_t index = 0; index < count; ++index) {
        const std::string what = "view " + app().current_view().name;
        const Item* listed = app().items.data();
        ASSERT_TRUE(succeeded(app().handle_key(ch(U']'))));
        frame(cache);
        ASSERT_TRUE(succeeded(app().handle_key(ch(U'['))));
        EXPECT_EQ(app().view_index, index) << what;
        if (!app().items.empty()) {
            EXPECT_EQ(app().items.data(), listed) << what << ": kept";
        }
        EXPECT_EQ(ids_of(app().items), fresh_ids()) << what;
        EXPECT_EQ(app().status, "View: " + app().current_view().name) << what;
        // Down a row, so that the current row is not only the first.
        ASSERT_TRUE(succeeded(app().handle_key(testing_support::key(KeyCode::Down))));
        expect_drawn_as_fresh(cache, what);
        ASSERT_TRUE(succeeded(app().handle_key(ch(U']'))));
    }
}

TEST_F(KeptListingsApp, TheViewLeftLastIsTakenBackOnAWalkOverThree) {
    const std::size_t all = 0;
    const std::size_t tasks = view_named(app(), "Tasks");
    const std::size_t upcoming = view_named(app(), "Upcoming");
    ASSERT_TRUE(succeeded(app().show_view(tasks)));
    const Item* tasks_listed = app().items.data();
    ASSERT_TRUE(succeeded(app().show_view(upcoming)));
    const Item* upcoming_listed = app().items.data();
    ASSERT_TRUE(succeeded(app().show_view(tasks)));
    EXPECT_EQ(app().items.data(), tasks_listed);
    EXPECT_EQ(ids_of(app().items), fresh_ids());
    ASSERT_TRUE(succeeded(app().show_view(upcoming)));
    EXPECT_EQ(app().items.data(), upcoming_listed);
    EXPECT_EQ(ids_of(app().items), fresh_ids());
    ASSERT_TRUE(succeeded(app().show_view(all)));
    EXPECT_EQ(ids_of(app().items), fresh_ids());
}

TEST_F(KeptListingsApp, WhatChangedSinceAViewWasLeftIsListed) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a capture in the other view",
         [&] {
             ASSERT_TRUE(succeeded(
                 app().submit_editor("Box", "call Carl", EditorPurpose{EditorPurpose::NewItem{}})));
         }},
        {"another connection's capture",
         [&] { ASSERT_TRUE(succeeded(other_->add_item("call Dora", fixture_.clock().now))); }},
        {"another connection's edit",
         [&] {
             ItemPatch patch;
             patch.text = "call Ann again";
             ASSERT_TRUE(succeeded(other_->update_item(1, patch)));
         }},
        {"another connection's view filter",
         [&] {
             const View tasks = app().views[view_named(app(), "Tasks")];
             ASSERT_TRUE(
                 succeeded(other_->save_view(tasks.id, tasks.name, "category", "Tasks",
                                             tasks.sort_key, tasks.show_done, "has-note", "", "")));
         }},
        {"a write of this connection no refresh followed",
         [&] {
             ASSERT_TRUE(succeeded(app().document.connection().execute(
                 "UPDATE items SET text = 'call Eve' WHERE id = 3")));
         }},
        {"time bringing an item into the window",
         [&] { fixture_.clock().advance(std::chrono::hours{24}); }},
    };
    // Upcoming first: the item comes into its window with the first day passed.
    for (const char* view : {"Upcoming", "Tasks", "By Date"}) {
        for (const Case& change : cases) {
            const std::string what = std::string(view) + " after " + change.what;
            ASSERT_TRUE(succeeded(app().show_view(view_named(app(), view))));
            ASSERT_TRUE(succeeded(app().show_view(0)));
            // Both listed before: Tasks is kept while All Items is shown.
            change.change();
            ASSERT_TRUE(succeeded(app().show_view(view_named(app(), view))));
            EXPECT_EQ(app().views, *app().document.load_views()) << what;
            EXPECT_EQ(ids_of(app().items), fresh_ids()) << what;
            EXPECT_EQ(app().items, *app().document.list_view_items(app().current_view(), "",
                                                                   fixture_.clock().now))
                << what;
            ASSERT_TRUE(succeeded(app().show_view(0)));
            EXPECT_EQ(ids_of(app().items), fresh_ids()) << what;
        }
    }
}

// A change of known items made on another view is taken in by the kept
// listing as the current one takes it in: going back lists nothing again (the
// kept items are where they were when the list kept its length) and shows what
// a fresh listing gives. A write no refresh followed before the change still
// drops the kept listing.
TEST_F(KeptListingsApp, AChangeOfKnownItemsIsTakenInByTheKeptListing) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool taken_in;  // else the view is listed again
    };
    auto make_current = [&](std::int64_t id) {
        auto position = app().position_of(id);
        ASSERT_TRUE(position.has_value());
        app().selected_row = *position;
        app().settle_drawn_row();
    };
    // Items of the fixture by id: 3 "plan the move", 4 the call to the bank in
    // three days, 5 "write notes"; each round changes them anew.
    std::string round;
    std::int64_t captured = 0;
    const std::vector<Case> cases = {
        {"an edit of the text",
         [&] {
             ASSERT_TRUE(succeeded(app().submit_editor("Edit", "write notes " + round,
                                                       EditorPurpose{EditorPurpose::EditText{5}})));
         },
         true},
        {"a capture that files into Tasks and Upcoming",
         [&] {
             ASSERT_TRUE(succeeded(app().submit_editor("Box", "call Carl in 2 days",
                                                       EditorPurpose{EditorPurpose::NewItem{}})));
             captured = app().document.connection().last_insert_rowid();
         },
         true},
        {"a completion or its undoing",
         [&] {
             make_current(4);
             ASSERT_TRUE(succeeded(app().toggle_done_targets()));
         },
         true},
        {"a move to the trash", [&] { ASSERT_TRUE(succeeded(app().discard_items({captured}, false))); },
         true},
        {"a change after a write no refresh followed",
         [&] {
             ASSERT_TRUE(succeeded(app().document.connection().execute(
                 "UPDATE items SET text = text || '!' WHERE id = 1")));
             ASSERT_TRUE(succeeded(app().submit_editor("Edit", "plan the move " + round,
                                                       EditorPurpose{EditorPurpose::EditText{3}})));
         },
         false},
    };
    // A whole listing on the App's connection (a narrowed one reads its ids
    // from JSON); a document this small is listed there, not in parts.
    auto whole_listings_during = [&](const std::function<void()>& act) {
        std::vector<std::string> run;
        sqlite3* handle = app().document.connection().handle();
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) -> int {
                const std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                if (sql.starts_with("SELECT DISTINCT i.id,") &&
                    sql.find("json_each") == std::string::npos) {
                    static_cast<std::vector<std::string>*>(context)->push_back(sql);
                }
                return 0;
            },
            &run);
        act();
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        return run.size();
    };
    for (const char* view : {"Tasks", "Upcoming", "By Date"}) {
        round = view;
        for (const Case& change : cases) {
            const std::string what = std::string(view) + " after " + change.what;
            ASSERT_TRUE(succeeded(app().show_view(view_named(app(), view))));
            ASSERT_TRUE(succeeded(app().show_view(0)));
            change.change();
            const std::size_t listed = whole_listings_during(
                [&] { ASSERT_TRUE(succeeded(app().show_view(view_named(app(), view)))); });
            EXPECT_EQ(listed, change.taken_in ? 0u : 1u) << what;
            EXPECT_EQ(app().items, *app().document.list_view_items(app().current_view(), "",
                                                                   fixture_.clock().now))
                << what;
            ui::ScreenCache cache;
            frame(cache);
            expect_drawn_as_fresh(cache, what);
            ASSERT_TRUE(succeeded(app().show_view(0)));
            EXPECT_EQ(ids_of(app().items), fresh_ids()) << what;
        }
    }
}

TEST_F(KeptListingsApp, APickerReadingTheListedItemsKeepsItsRowsThroughSwitches) {
    ASSERT_TRUE(succeeded(app().open_prerequisites()));
    auto* picker = app().mode.get_if<Mode::Prerequisites>();
    ASSERT_NE(picker, nullptr);
    const std::vector<ItemTextRow> rows(picker->candidates.begin(), picker->candidates.end());
    ASSERT_FALSE(rows.empty());
    // The listing it read is left, then made stale and freed at the next switch.
    ASSERT_TRUE(succeeded(app().switch_view(1)));
    app().mark_content_changed();
    ASSERT_TRUE(succeeded(app().switch_view(-1)));
    ASSERT_TRUE(succeeded(app().switch_view(1)));
    picker = app().mode.get_if<Mode::Prerequisites>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->candidates == rows);
}

}  // namespace
}  // namespace zq
