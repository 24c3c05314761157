/*
 * Checks that a view's listing read in parts equals the one that a single connection gives, item
 * for item and in the same order. The fixture fills a document, lists a view under limits of one
 * part, then under limits of several, and compares. It also calls read_listing_in_parts directly,
 * because list_view_items returns a listing either way and would not show which path was taken; an
 * empty optional means the parts gave up. Later tests build the cases that need one connection:
 * tied keys, keys of other types, a commit during the read and an open transaction.
 */
#include "db/parted_listing.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/view_query.hpp"
#include "filter/filter_parser.hpp"
#include "support/time_zone.hpp"
#include "support/view_records.hpp"
#include "util/rfc3339.hpp"
#include "view_fixture.hpp"

namespace zq {
namespace {

using testing_support::ViewDocument;

constexpr PartedReading kOneConnection{.most_parts = 1, .fewest_rows_per_part = 1};
// One row is enough for a part, so even the 30 items of the smaller tests are split.
constexpr PartedReading kThreeParts{.most_parts = 3, .fewest_rows_per_part = 1};

using testing_support::view_record;

std::string describe(const View& view, const std::string& search) {
    return fmt::format("view '{}' kind {} value '{}' sort '{}' done {} filter '{}' search '{}'",
                       view.name, static_cast<int>(view.kind), view.filter_value, view.sort_key,
                       view.show_done, view.filter_expr, search);
}

// Every view of every kind, order and filter the tests try, and the default
// views of the document.
std::vector<View> views_to_try(Document& document) {
    // The loops below give 7 kinds x 6 sorts x 2 show_done settings = 84 views, the filters add 3
    // x 2 = 6, and the stored views come on top.
    std::vector<View> views;
    auto stored = document.load_views();
    EXPECT_TRUE(stored.ok());
    if (stored.ok()) views = *stored;
    const std::pair<ViewKind, std::string> kinds[] = {
        {ViewKind::List, ""},      {ViewKind::Category, "Proj"}, {ViewKind::Category, "Sub"},
        {ViewKind::Upcoming, "7"}, {ViewKind::Datebook, "30"},   {ViewKind::Done, "14000"},
        {ViewKind::Trash, ""},
    };
    for (const auto& [kind, value] : kinds) {
        // numeric[Cost] names the category that fill_randomly adds; it is the one sort in this
        // list expected not to be read in parts.
        for (const char* sort :
             {"manual", "when", "priority", "done", "updated", "numeric[Cost]"}) {
            for (bool show_done : {false, true}) {
                views.push_back(view_record(kind, value, sort, show_done));
            }
        }
    }
    for (const char* sort : {"manual", "when", "priority"}) {
        views.push_back(
            view_record(ViewKind::List, "", sort, false, "priority <= 2 or category = Proj"));
        views.push_back(view_record(ViewKind::Category, "Proj", sort, false, "not category = Deep"));
    }
    return views;
}

class PartedListing : public ViewDocument {
protected:
    // Pinned together with now_, so that results that depend on the local day do not change with
    // the machine or the date.
    testing::ScopedTimeZone zone_{"UTC"};
    OffsetDateTime now_ = *parse_rfc3339("2024-06-10T12:00:00+00:00");

    // Stores one item with the given column values. A failed ASSERT leaves only this helper, so
    // the caller goes on, though the test is marked as failed.
    void insert_item(std::int64_t id, const std::string& text, const std::string& note,
                     const std::string& priority, const std::optional<std::string>& when,
                     const std::optional<std::string>& done, const std::string& sort_order,
                     bool discarded, const std::string& updated) {
        // Priority and sort order as SQL literals, so a test can store any type.
        auto statement = document().connection().prepare_uncached(
            "INSERT INTO items(id,text,note,priority,when_at,done_at,created_at,updated_at,"
            "sort_order,discarded) VALUES(?1,?2,?3," +
            priority + ",?4,?5,'2024-01-01T08:00:00+00:00',?6," + sort_order + ",?7)");
        ASSERT_TRUE(statement.ok()) << statement.error().chain_text();
        // The order follows ?1 to ?7 in the SQL, where priority and sort_order have no parameter:
        // when is ?4, done ?5, updated ?6 and discarded ?7.
        statement->bind_all(id, text, note, when, done, updated, discarded);
        auto status = statement->run();
        ASSERT_TRUE(status.ok()) << status.error().chain_text();
    }

    // Items with tied and missing keys, sparse or dense ids, in nested
    // categories with exclusions, some with values.
    void fill_randomly(unsigned seed, int count) {
        std::mt19937 random(seed);
        auto pick = [&](int size) {
            return static_cast<int>(random() % static_cast<unsigned>(size));
        };
        const std::int64_t proj = add_category("Proj", std::nullopt);
        const std::int64_t sub = add_category("Sub", proj);
        const std::int64_t deep = add_category("Deep", sub);
        const std::int64_t cost = add_category("Cost", std::nullopt, "numeric");
        const std::int64_t categories[] = {proj, sub, deep};
        // % and _ are wildcards in SQL LIKE; they and the case variants meet searches such as a_B
        // and X% in the random test.
        const char* texts[] = {"alpha", "Alpha", "a%b", "a_b", "AXB", "x%y", "plain", "_lead"};
        // Repeated entries make ties likely. The offsets make text order differ from time order:
        // 09:00+02:00 is 07:00 UTC, yet as text it comes after 09:00+00:00.
        const std::optional<std::string> whens[] = {
            std::nullopt,
            std::nullopt,
            "2024-06-01T09:00:00+00:00",
            "2024-06-12T09:00:00+00:00",
            "2024-06-12T09:00:00+00:00",
            "2024-06-12T09:00:00.5+00:00",
            "2024-06-12T09:00:00+02:00",
            "2024-06-14T23:00:00-05:00",
            "2024-07-30T00:00:00+00:00",
            "2024-06-12T09:00:00\xC3\xA9",  // bytes above 0x7f sort after '+'
        };
        const std::optional<std::string> dones[] = {
            std::nullopt, std::nullopt, "2024-06-09T10:00:00+00:00", "2024-06-09T10:00:00+00:00",
            "2024-06-10T11:00:00+00:00"};
        const char* updated[] = {"2024-01-01T09:00:00+00:00", "2024-01-01T09:00:00+00:00",
                                 "2024-02-01T09:00:00+00:00"};
        // Even seeds start at id 1000 and leave gaps of up to 39 unused ids; odd seeds count from
        // 1 without gaps.
        const bool sparse = seed % 2 == 0;
        std::int64_t id = sparse ? 1000 : 1;
        // One transaction saves a commit for each insert. It must be committed before listing, as
        // other connections see only committed rows.
        ASSERT_TRUE(document().connection().execute("BEGIN").ok());
        for (int index = 0; index < count; ++index) {
            const std::string text = texts[pick(8)];
            // A quarter of the items get a sort order of 0 to 2, which ties often; the rest spread
            // over -50 to 149.
            const std::string sort_order = std::to_string(pick(4) == 0 ? pick(3) : pick(200) - 50);
            insert_item(id, text, pick(5) == 0 ? "note A_B" : "", std::to_string(1 + pick(5)),
                        whens[pick(10)], dones[pick(5)], sort_order, pick(8) == 0,
                        updated[pick(3)]);
            for (std::int64_t category : categories) {
                const int roll = pick(6);
                if (roll == 0) assign(id, category, "explicit");
                if (roll == 1) assign(id, category, "excluded");
            }
            if (pick(4) == 0) {
                assign(id, cost, "explicit");
                set_value(id, cost, pick(3), std::nullopt);
            }
            id += sparse ? 1 + pick(40) : 1;
        }
        ASSERT_TRUE(document().connection().execute("COMMIT").ok());
    }

    // Leaves the readers limited to one part, so a caller that wants parts must set its limits
    // again afterwards.
    Result<std::vector<Item>> one_connection_listing(const View& view, const std::string& search) {
        document().readers().set_limits(kOneConnection);
        return document().list_view_items(view, search, now_);
    }

    // The listing read in parts, compared with the one on one connection; the
    // parts must be used wherever the order ends with the id (elsewhere a tie
    // of the keys sends the listing to one connection).
    void expect_same_listing(const View& view, const std::string& search, PartedReading limits) {
        const std::string what = describe(view, search);
        auto expected = one_connection_listing(view, search);
        ASSERT_TRUE(expected.ok()) << what << ": " << expected.error().chain_text();
        document().readers().set_limits(limits);
        auto listed = document().list_view_items(view, search, now_);
        ASSERT_TRUE(listed.ok()) << what << ": " << listed.error().chain_text();
        EXPECT_EQ(*listed, *expected) << what;

        // A bracket marks a sort by a category's value. Such a view must be declined up front, so
        // there are no parts to check further.
        const bool category_sort = view.sort_key.find('[') != std::string::npos;
        EXPECT_EQ(listing_can_be_read_in_parts(view), !category_sort) << what;
        if (category_sort) return;
        // Built only to see how its ORDER BY ends. A final i.id leaves no ties, as ids are unique,
        // so the parts must not give up.
        const ViewItemStatement whole = build_view_item_statement(view, search, now_.instant());
        std::optional<FilterExpr> filter;
        if (!view.filter_expr.empty()) filter = *parse_filter(view.filter_expr);
        // Called directly, since list_view_items would hide a fallback to one connection. The
        // filter pointer is null when the view has none.
        auto parted = read_listing_in_parts(document().connection(), document().readers(), view,
                                            search, now_, filter ? &*filter : nullptr);
        if (whole.sql.ends_with(",i.id")) {
            ASSERT_TRUE(parted.has_value()) << what;
        }
        // Without a closing id a tie may make the parts give up, so an empty result passes here,
        // but a present one must still be equal.
        if (parted) {
            EXPECT_EQ(*parted, *expected) << what;
        }
    }
};

class RandomPartedListing : public PartedListing, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomPartedListing, EveryViewListsInPartsAsOnOneConnection) {
    const unsigned seed = GetParam();
    fill_randomly(seed, 120);
    const PartedReading limits{.most_parts = 2 + seed % 3, .fewest_rows_per_part = 1};
    for (const View& view : views_to_try(document())) {
        for (const char* search : {"", "a", "%", "_", "a_B", "X%"}) {
            expect_same_listing(view, search, limits);
        }
    }
}

// The end of Range is exclusive: seeds 1 to 4 give 3, 4, 2 and 3 parts, over two dense and two
// sparse sets of ids.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomPartedListing, ::testing::Range(1u, 5u));

// Where the order does not end with the id, SQLite decides between rows
// whose keys tie: a listing without such a tie is read in parts, one with a
// tie (within a part or across two) on one connection, and both list what
// one connection lists.
TEST_F(PartedListing, OrdersThatLeaveTiesToSQLiteAreReadInPartsOnlyWithoutATie) {
    const View views[] = {
        view_record(ViewKind::Done, "14000", "done", false),
        view_record(ViewKind::List, "", "updated", true),
        view_record(ViewKind::Datebook, "30000", "when", true),
        view_record(ViewKind::List, "", "when", false),
        view_record(ViewKind::Category, "Proj", "priority", true),
    };
    const std::int64_t proj = add_category("Proj", std::nullopt);
    struct Case {
        const char* what;
        std::int64_t copied;  // the item whose keys the last one copies; 0 for none
    };
    // Three parts of ten ids each.
    const Case cases[] = {{"no tie", 0}, {"a tie within a part", 29}, {"a tie across parts", 1}};
    for (const Case& case_ : cases) {
        SCOPED_TRACE(case_.what);
        execute("DELETE FROM items");
        // Every key distinct from item to item, each item's keys from its number.
        auto stamp = [](std::int64_t n) {
            // Hours count on from 2024-06-01: 5 gives 2024-06-01T05:00 and 30 gives
            // 2024-06-02T06:00. The single day digit holds for n below 216.
            return fmt::format("2024-06-0{}T{:02}:00:00+00:00", 1 + n / 24, n % 24);
        };
        for (std::int64_t id = 1; id <= 30; ++id) {
            // Item 30 takes the keys of item 29, which lies in its own part, or of item 1, which
            // lies in the first part.
            const std::int64_t key = case_.copied != 0 && id == 30 ? case_.copied : id;
            const std::optional<std::string> done =
                key % 3 != 0 ? std::optional(stamp(key)) : std::nullopt;
            insert_item(id, "t", "", std::to_string(1 + key % 5), stamp(key), done,
                        std::to_string(100 - key), false, stamp(key));
            assign(id, proj, "explicit");
        }
        for (const View& view : views) {
            const std::string what = describe(view, "");
            auto expected = one_connection_listing(view, "");
            ASSERT_TRUE(expected.ok()) << what;
            // The copied keys matter only where the view lists item 30. Keys 1 and 29 are not
            // divisible by three, so the copy is done like its twin; the List view without done
            // items hides both, has no tie and is still read in parts.
            const bool tie_listed =
                case_.copied != 0 && std::any_of(expected->begin(), expected->end(),
                                                 [](const Item& item) { return item.id == 30; });
            document().readers().set_limits(kThreeParts);
            auto parted = read_listing_in_parts(document().connection(), document().readers(),
                                                view, "", now_, nullptr);
            EXPECT_EQ(parted.has_value(), !tie_listed) << what;
            if (parted) {
                EXPECT_EQ(*parted, *expected) << what;
            }
            auto listed = document().list_view_items(view, "", now_);
            ASSERT_TRUE(listed.ok()) << what;
            EXPECT_EQ(*listed, *expected) << what;
        }
    }
}

// SQLite can keep a value of another type in a typed column, so a key may turn up as a real, text
// or blob. The parts are expected to give up then and leave the order to SQLite.
TEST_F(PartedListing, KeysOfOtherTypesFallBackToOneConnection) {
    struct Case {
        const char* what;
        const char* priority;
        const char* sort_order;
        const char* when;
        bool upcoming;  // the odd item is listed in the upcoming views
    };
    const Case cases[] = {
        {"a real priority", "2.5", "1", "'2024-06-12T09:00:00+00:00'", true},
        {"a text sort order", "3", "'x'", "'2024-06-12T09:00:00+00:00'", true},
        {"a real sort order", "3", "1.5", "'2024-06-12T09:00:00+00:00'", true},
        {"a sort order past the integers", "3", "1e300", "'2024-06-12T09:00:00+00:00'", true},
        // A blob sorts after every text: past the window.
        {"a blob for a when date", "3", "1", "X'32303234'", false},
    };
    const View views[] = {
        view_record(ViewKind::List, "", "manual", true),
        view_record(ViewKind::Upcoming, "7000", "manual", false),
        view_record(ViewKind::Upcoming, "7000", "when", false),
        view_record(ViewKind::Upcoming, "7000", "priority", false),
    };
    for (const Case& case_ : cases) {
        SCOPED_TRACE(case_.what);
        execute("DELETE FROM items");
        for (std::int64_t id = 1; id <= 30; ++id) {
            insert_item(id, "t", "", "3", "2024-06-12T09:00:00+00:00", std::nullopt,
                        std::to_string(40 - id), false, "2024-01-01T09:00:00+00:00");
        }
        execute(
            fmt::format("INSERT INTO items(id,text,priority,when_at,created_at,updated_at,"
                        "sort_order) VALUES(15000,'odd',{},{},'2024-01-01T08:00:00+00:00',"
                        "'2024-01-01T08:00:00+00:00',{})",
                        case_.priority, case_.when, case_.sort_order));
        for (const View& view : views) {
            const std::string what = describe(view, "");
            auto expected = one_connection_listing(view, "");
            document().readers().set_limits(kThreeParts);
            const bool listed_there = view.kind == ViewKind::List || case_.upcoming;
            // The two bools must be opposites: the parts give up exactly when the odd item is
            // listed. For the blob in an upcoming view listed_there is false, so the parts must
            // deliver.
            EXPECT_NE(read_listing_in_parts(document().connection(), document().readers(), view, "",
                                            now_, nullptr)
                          .has_value(),
                      listed_there)
                << what;
            auto listed = document().list_view_items(view, "", now_);
            // The odd value may make the reference listing fail too; the other listing must then
            // fail with the same error text.
            ASSERT_EQ(listed.ok(), expected.ok()) << what;
            if (expected.ok()) {
                EXPECT_EQ(*listed, *expected) << what;
            } else {
                EXPECT_EQ(listed.error().chain_text(), expected.error().chain_text()) << what;
            }
        }
    }
}

TEST_F(PartedListing, ACommitByAnotherConnectionWhilePartsReadGivesTheListingAfterIt) {
    fill_randomly(7, 90);
    auto other = sql::Connection::open(document().path(), SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(other.ok()) << other.error().chain_text();
    // Waits up to five seconds for a lock, so that the write in the hook does not fail at once
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(other->handle(), 5000);
    const View view = view_record(ViewKind::List, "", "manual", true);
    int writes = 0;
    Status written = success();
    // The write lands after part 0 is read, so parts read before and after it could mix two states
    // of the table. The hook holds locals by reference and is cleared before the next listing.
    document().readers().set_after_part_read([&](std::size_t part) {
        // Because || stops early, writes counts only the readings of part 0; the later check for 1
        // also shows that this part was not read again.
        if (part != 0 || writes++ > 0) return;
        // The first item moves to the end and a new one comes first.
        written = other->execute(
            "UPDATE items SET sort_order=100000 WHERE id=(SELECT min(id) FROM items);"
            "INSERT INTO items(text,created_at,updated_at,sort_order) VALUES('new',"
            "'2024-01-01T08:00:00+00:00','2024-01-01T08:00:00+00:00',-100000)");
    });
    document().readers().set_limits(kThreeParts);
    auto listed = document().list_view_items(view, "", now_);
    ASSERT_TRUE(written.ok()) << written.error().chain_text();
    ASSERT_EQ(writes, 1);
    ASSERT_TRUE(listed.ok()) << listed.error().chain_text();
    document().readers().set_after_part_read(nullptr);
    auto expected = one_connection_listing(view, "");
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(*listed, *expected);
    ASSERT_FALSE(listed->empty());
    // The new item's -100000 lies below the lowest random sort order, -50, so it heads a listing
    // read after the commit.
    EXPECT_EQ(listed->front().text, "new");
}

TEST_F(PartedListing, TheMainConnectionsOwnTransactionIsListed) {
    fill_randomly(8, 60);
    const View view = view_record(ViewKind::List, "", "manual", true);
    // Uncommitted rows are visible only to the connection that wrote them, so separate readers
    // would miss this item.
    ASSERT_TRUE(document().connection().execute("BEGIN").ok());
    ASSERT_TRUE(document()
                    .connection()
                    .execute("INSERT INTO items(text,created_at,updated_at,sort_order) VALUES("
                             "'uncommitted','2024-01-01T08:00:00+00:00',"
                             "'2024-01-01T08:00:00+00:00',-100000)")
                    .ok());
    document().readers().set_limits(kThreeParts);
    auto listed = document().list_view_items(view, "", now_);
    auto expected = one_connection_listing(view, "");
    // Both listings must be read before this. The checks come after it, so that a failing one does
    // not leave the transaction open.
    ASSERT_TRUE(document().connection().execute("ROLLBACK").ok());
    ASSERT_TRUE(listed.ok() && expected.ok());
    EXPECT_EQ(*listed, *expected);
    ASSERT_FALSE(listed->empty());
    EXPECT_EQ(listed->front().text, "uncommitted");
}

}  // namespace
}  // namespace zq
