// Opening the prerequisite picker: whatever is on screen, its candidates are the
// first list view's items as listing that view afresh gives them, in its order,
// less the current item.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "app/prerequisite_candidates.hpp"
#include "support/app_fixture.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::view_named;
using testing_support::ch;
using testing_support::key;
using testing_support::succeeded;

// Negative minutes give a moment in the past: -30 is half an hour before `now`, which is how a
// case makes an item overdue from the start.
std::string stored_at(const OffsetDateTime& now, std::int64_t minutes) {
    return format_rfc3339(to_local(now.instant() + std::chrono::minutes{minutes}));
}

// The picker's candidates as the first list view, listed now without a search,
// gives them.
std::vector<ItemTextRow> listed_afresh(App& app, std::int64_t item_id) {
    // The first list view is chosen by its place in app.views, whichever view is on screen, so
    // app.view_index plays no part here.
    auto first = std::find_if(app.views.begin(), app.views.end(),
                              [](const View& view) { return view.kind == ViewKind::List; });
    EXPECT_NE(first, app.views.end());
    // The empty search and the clock read at this moment are what make the listing fresh:
    // app.search is left out, and a clock advanced since the last reload counts.
    auto listed = app.document.list_view_items(*first, "", app.clock().now());
    EXPECT_TRUE(succeeded(listed));
    // A function that returns a value cannot use ASSERT, so a failed listing is recorded by the
    // EXPECT above and then yields an empty list.
    return listed ? prerequisite_candidates(*listed, item_id) : std::vector<ItemTextRow>{};
}

std::vector<std::string> texts_of(const PrerequisiteCandidates& candidates) {
    std::vector<std::string> texts;
    for (const ItemTextRow& candidate : candidates) texts.push_back(candidate.text);
    return texts;
}

// Three items on a new document; each case arranges the rest.
struct Picker {
    // The fixture must stay the first member. Members are initialised in the order of declaration,
    // and the three ids below come from calls on it.
    AppFixture fixture;
    std::int64_t bank = fixture.add_item("Call the bank");
    std::int64_t plants = fixture.add_item("Water the plants");
    std::int64_t plumber = fixture.add_item("Call the plumber");

    // Gives the first list view (All Items) a saved filter.
    void filter_first_list_view(const std::string& filter) {
        auto views = fixture.document().load_views();
        ASSERT_TRUE(succeeded(views));
        // The cases reach this view by the name "All Items", so the filter must land on the view
        // with that name.
        ASSERT_EQ(views->front().name, "All Items");
        // The view keeps its id, its name and the kind "list", so it is still the one that
        // listed_afresh finds.
        ASSERT_TRUE(succeeded(fixture.document().save_view(views->front().id, "All Items", "list",
                                                           "", "manual", true, filter, "", "")));
    }

    // A second connection to the document, as another program or session has.
    Document& elsewhere() {
        if (!other) {
            auto opened = Document::open(fixture.path());
            EXPECT_TRUE(succeeded(opened));
            other.emplace(std::move(*opened));
        }
        return *other;
    }
    void run_elsewhere(const std::string& sql) {
        ASSERT_TRUE(succeeded(elsewhere().connection().execute(sql)));
    }
    std::optional<Document> other;

    void date_item(std::int64_t id, std::int64_t minutes_from_now) {
        ItemPatch patch;
        patch.when =
            ClearableChange<std::string>::set(stored_at(fixture.clock().now, minutes_from_now));
        ASSERT_TRUE(succeeded(fixture.document().update_item(id, patch)));
    }
};

// Shows the view, narrowed by the search, with the item current.
void show(App& app, std::string_view view, const std::string& search, std::int64_t current) {
    // The view and the search have to be set before reload, which lists by them; position_of then
    // looks the item up in the new rows.
    app.view_index = view_named(app, view);
    app.search = search;
    ASSERT_TRUE(succeeded(app.reload()));
    // Guards the dereference below. An ASSERT leaves only this function, so the caller still runs
    // on after a failure here.
    ASSERT_NE(app.position_of(current), std::nullopt);
    app.selected_row = *app.position_of(current);
}

TEST(PrerequisitePicker, CandidatesAreTheFirstListViewListedAfreshLessTheCurrentItem) {
    struct Case {
        const char* what;
        std::function<void(Picker&)> arrange;  // before the session starts
        std::function<void(Picker&, App&)> on_screen;
        std::vector<std::string> expected;  // candidate texts, in order
    };
    const Case cases[] = {
        {"the first list view is on screen",
         [](Picker&) {},
         [](Picker& t, App& app) { show(app, "All Items", "", t.plants); },
         {"Call the bank", "Call the plumber"}},
        {"another view is on screen",
         [](Picker&) {},
         [](Picker& t, App& app) { show(app, "Tasks", "", t.plumber); },
         {"Call the bank", "Water the plants"}},
        {"a search narrows the first list view on screen",
         [](Picker&) {},
         [](Picker& t, App& app) { show(app, "All Items", "plumber", t.plumber); },
         {"Call the bank", "Water the plants"}},
        {"the current item is not in the first list view",
         [](Picker& t) {
             ASSERT_TRUE(succeeded(t.fixture.document().discard_items({t.plants}, true)));
         },
         [](Picker& t, App& app) { show(app, "Trash", "", t.plants); },
         {"Call the bank", "Call the plumber"}},
        {"the first list view lists nothing",
         [](Picker& t) { t.filter_first_list_view("priority>=6"); },
         [](Picker& t, App& app) { show(app, "Tasks", "", t.bank); },
         {}},
        {"the clock has moved the first list view on screen",
         [](Picker& t) {
             t.filter_first_list_view("overdue");
             t.date_item(t.bank, 30);
             t.date_item(t.plants, -30);
             t.date_item(t.plumber, -60);
         },
         [](Picker& t, App& app) {
             show(app, "All Items", "", t.plants);
             ASSERT_EQ(app.items.size(), 2u);
             // An hour on the bank call is overdue too; the screen has not
             // been listed since.
             t.fixture.clock().advance(std::chrono::hours{1});
         },
         {"Call the bank", "Call the plumber"}},
        // The listed items are the one case a reuse could go wrong: another
        // connection changed the document since they were listed.
        {"another connection added an item to the first list view on screen",
         [](Picker&) {},
         [](Picker& t, App& app) {
             show(app, "All Items", "", t.plants);
             ASSERT_TRUE(succeeded(t.elsewhere().add_item("Pay the rent")));
         },
         {"Call the bank", "Call the plumber", "Pay the rent"}},
        {"another connection deleted an item of the first list view on screen",
         [](Picker&) {},
         [](Picker& t, App& app) {
             show(app, "All Items", "", t.plants);
             t.run_elsewhere("DELETE FROM items WHERE text = 'Call the plumber'");
         },
         {"Call the bank"}},
        {"another connection renamed and trashed items on screen",
         [](Picker&) {},
         [](Picker& t, App& app) {
             show(app, "All Items", "", t.plumber);
             t.run_elsewhere(
                 "UPDATE items SET text = 'Call the bank back' WHERE text = 'Call the bank'");
             ASSERT_TRUE(succeeded(t.elsewhere().discard_items({t.plants}, true)));
         },
         {"Call the bank back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picker t;
        c.arrange(t);
        App& app = t.fixture.start();
        c.on_screen(t, app);
        const std::int64_t current = app.items.at(app.selected_row).id;

        ASSERT_TRUE(succeeded(app.handle_key(ch(U'r'))));
        const auto* picker = app.mode.get_if<Mode::Prerequisites>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->item_id, current);
        EXPECT_EQ(picker->selected, 0u);
        EXPECT_EQ(texts_of(picker->candidates), c.expected);
        EXPECT_EQ(picker->candidates, listed_afresh(app, current));
    }
}

// Opened on the listed items, the picker reads them where they are; its
// entries stay those it opened with while the listing is listed again or
// refreshed in place, and a copy of the screen keeps them too.
TEST(PrerequisitePicker, EntriesStayAsOpenedWhileTheListingChanges) {
    const std::function<void(Picker&, App&)> changes[] = {
        [](Picker& t, App& app) {
            ItemPatch patch;
            patch.text = std::string("Call the bank again");
            ASSERT_TRUE(succeeded(t.fixture.document().update_item(t.bank, patch)));
            ASSERT_TRUE(succeeded(app.reload()));
        },
        [](Picker& t, App& app) {
            ASSERT_TRUE(succeeded(t.fixture.document().discard_items({t.plumber}, true)));
            ASSERT_TRUE(succeeded(app.refresh_items({t.plumber})));
        },
        [](Picker& t, App& app) {
            const std::int64_t added = t.fixture.add_item("Pay the rent");
            ASSERT_TRUE(succeeded(app.refresh_items({added})));
            ASSERT_TRUE(succeeded(app.reload()));
        },
    };
    for (const auto& change : changes) {
        Picker t;
        App& app = t.fixture.start();
        show(app, "All Items", "", t.plants);
        ASSERT_TRUE(succeeded(app.handle_key(ch(U'r'))));
        const std::vector<ItemTextRow> opened = prerequisite_candidates(app.items, t.plants);
        const Mode copied = app.mode;
        change(t, app);
        const auto* picker = app.mode.get_if<Mode::Prerequisites>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->candidates, opened);
        EXPECT_EQ(copied.get_if<Mode::Prerequisites>()->candidates, opened);
        EXPECT_EQ(texts_of(picker->candidates),
                  (std::vector<std::string>{"Call the bank", "Call the plumber"}));
        // Space acts on the entry as opened.
        ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
        auto prerequisites = app.document.prerequisite_ids(t.plants);
        ASSERT_TRUE(succeeded(prerequisites));
        EXPECT_EQ(*prerequisites, std::vector<std::int64_t>{t.bank});
    }
}

// The entries read from a listing are those `prerequisite_candidates` copies,
// wherever the item left out stands (or when it is not listed).
TEST(PrerequisiteCandidates, ReadFromAListingTheyAreTheCopiedRows) {
    std::vector<Item> listed(4);
    for (std::size_t index = 0; index < listed.size(); ++index) {
        listed[index].id = static_cast<std::int64_t>(10 + index);
        listed[index].text = "text " + std::to_string(index);
    }
    for (std::int64_t left_out : {10, 11, 13, 99}) {
        const auto read = PrerequisiteCandidates::of_listing(listed, left_out);
        const auto copied = prerequisite_candidates(listed, left_out);
        EXPECT_EQ(read, copied) << left_out;
        EXPECT_EQ(read.size(), copied.size()) << left_out;
        PrerequisiteCandidates taken = PrerequisiteCandidates::of_listing(listed, left_out);
        std::vector<Item> listing = listed;
        taken = PrerequisiteCandidates::of_listing(listing, left_out);
        taken.keep_listing(listing);
        listing.assign(1, Item{});
        EXPECT_EQ(taken, copied) << left_out;
    }
    EXPECT_TRUE(PrerequisiteCandidates::of_listing({}, 1).empty());
}

TEST(PrerequisitePicker, AnEmptyViewOnScreenOpensNothing) {
    Picker t;
    t.filter_first_list_view("priority>=6");
    App& app = t.fixture.start();
    // Confirms that the filter matches none of the three items; otherwise the key would have a
    // current item to work on.
    ASSERT_TRUE(app.items.empty());
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'r'))));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST(PrerequisitePicker, SpaceLinksTheCandidateOnItsRow) {
    Picker t;
    App& app = t.fixture.start();
    show(app, "All Items", "", t.bank);
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'r'))));
    // With bank current the candidates are plants and plumber. The picker starts on row 0, so one
    // Down reaches plumber on row 1.
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Down))));
    ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
    auto links = app.document.prerequisite_ids(t.bank);
    ASSERT_TRUE(succeeded(links));
    EXPECT_EQ(*links, std::vector<std::int64_t>{t.plumber});
}

TEST(PrerequisitePicker, SpaceAfterAnotherWriterShowsTheListAgainBeforeActing) {
    Picker t;
    App& app = t.fixture.start();
    show(app, "All Items", "", t.bank);
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'r'))));
    // The plants on the first row vanish behind the picker's back: Space must
    // not link a missing item ("FOREIGN KEY constraint failed").
    t.run_elsewhere("DELETE FROM items WHERE text = 'Water the plants'");
    ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
    const auto* picker = app.mode.get_if<Mode::Prerequisites>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(texts_of(picker->candidates), std::vector<std::string>{"Call the plumber"});
    EXPECT_EQ(picker->candidates, listed_afresh(app, t.bank));
    auto links = app.document.prerequisite_ids(t.bank);
    ASSERT_TRUE(succeeded(links));
    EXPECT_TRUE(links->empty());
    // The next Space acts on the row now shown.
    ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
    links = app.document.prerequisite_ids(t.bank);
    ASSERT_TRUE(succeeded(links));
    EXPECT_EQ(*links, std::vector<std::int64_t>{t.plumber});
}

TEST(PrerequisitePicker, ThePickersItemDeletedElsewhereClosesIt) {
    Picker t;
    App& app = t.fixture.start();
    show(app, "All Items", "", t.bank);
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'r'))));
    t.run_elsewhere("DELETE FROM items WHERE text = 'Call the bank'");
    ASSERT_TRUE(succeeded(app.follow_other_connections()));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.position_of(t.bank), std::nullopt);
}

}  // namespace
}  // namespace zq
