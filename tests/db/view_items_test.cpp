/*
 * Tests how a saved view becomes a SQL statement and which items, in which order, that statement
 * yields. The first group compares generated SQL, bound parameters and date bounds as text without
 * opening a document. The fixture tests insert rows through helpers inherited from ViewDocument,
 * then query them through document().list_view_items and compare item texts in order. Both groups
 * pin the time zone and pass in a fixed current time, so day windows come out the same on any
 * machine. One larger test also runs statements directly, to compare result order and query plans
 * between two ways of writing the same query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "db/view_query.hpp"
#include "support/view_records.hpp"
#include "util/local_time.hpp"
#include "util/rfc3339.hpp"
#include "view_fixture.hpp"
#include "support/time_zone.hpp"

namespace zq {
namespace {

using testing_support::ItemRow;
using testing_support::ViewDocument;

// Turns a literal timestamp into a value for the tests. The check is an EXPECT because gtest's
// ASSERT macros return without a value and so do not compile in a function that returns one.
OffsetDateTime at(const char* text) {
    auto parsed = parse_rfc3339(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return *parsed;
}

// The defaults describe a manually sorted view that hides completed items, so a test names just
// the settings it is about.
View make_view(ViewKind kind, std::string filter_value = "", std::string sort_key = "manual",
               bool show_done = false) {
    return testing_support::view_record(kind, std::move(filter_value), std::move(sort_key), show_done);
}

// Fixture for tests that need stored items. gtest builds a new fixture object for each test, so
// each one starts with its own zone_ and now_.
class ViewItems : public ViewDocument {
protected:
    // Declared ahead of now_ because members initialise in declaration order: UTC is already in
    // force when now_ is parsed.
    testing::ScopedTimeZone zone_{"UTC"};

    // Runs the view at now_ and reduces the result to item texts, which makes order as well as
    // membership visible in one comparison. A failed query is reported with its error chain and
    // then yields an empty list, so a test expecting no rows still fails through the EXPECT.
    std::vector<std::string> texts(const View& view, const std::string& search = "") {
        auto items = document().list_view_items(view, search, now_);
        EXPECT_TRUE(items.ok()) << items.error().chain_text();
        std::vector<std::string> result;
        if (items.ok()) {
            for (const Item& item : *items) result.push_back(item.text);
        }
        return result;
    }

    // Shortcut for rows where text and manual position are all that matter; the remaining fields
    // keep ItemRow's defaults. The returned id is what assign and set_value need.
    std::int64_t add(const std::string& text, std::int64_t sort_order) {
        ItemRow row;
        row.text = text;
        row.sort_order = sort_order;
        return add_item(row);
    }

    // The reference point for day windows. A count of 7 in an upcoming view, for example, ends at
    // 2024-06-17T12:00:00, noon rather than midnight.
    OffsetDateTime now_ = at("2024-06-10T12:00:00+00:00");
};

using Texts = std::vector<std::string>;

// Compares exact SQL, so a change in clause order or spacing fails here even if the rows would be
// the same. The later cases compare from WHERE onwards, as the column list is already covered by
// the first.
TEST(ViewItemStatement, IsBuiltFromKindFlagsSearchAndSortKey) {
    testing::ScopedTimeZone zone("UTC");
    SysTime now = at("2024-06-10T12:00:00+00:00").instant();
    auto category =
        build_view_item_statement(make_view(ViewKind::Category, "Tasks", "when"), "call%", now);
    // Membership follows the whole category subtree, while the exclusion subquery looks at the
    // named category alone. The unary plus in +i.done_at stops SQLite from using an index on that
    // column for this term, without changing what it matches.
    EXPECT_EQ(category.sql,
              "SELECT DISTINCT i.id,i.text,i.note,i.priority,i.when_at,i.done_at,i.alarm_at,"
              "i.numeric_value,i.created_at,i.updated_at,i.discarded,i.recurrence FROM items i "
              "WHERE i.discarded=0 AND i.id IN (SELECT ic.item_id FROM item_categories ic WHERE "
              "ic.assignment<>'excluded' AND ic.category_id IN (WITH RECURSIVE descendants(id) AS "
              "(SELECT id FROM categories WHERE name=? UNION SELECT c.id FROM categories c JOIN "
              "descendants d ON c.parent_id=d.id) SELECT id FROM descendants)) AND i.id NOT IN "
              "(SELECT ex.item_id FROM item_categories ex JOIN categories ec ON "
              "ec.id=ex.category_id WHERE ex.assignment='excluded' AND ec.name=?) AND "
              "+i.done_at IS NULL "
              "AND (i.text LIKE ? OR i.note LIKE ?) ORDER BY i.when_at IS NULL,i.when_at,"
              "i.priority,i.sort_order,i.id");
    // Parameters follow the order of the question marks: the category name for the subtree, the
    // name again for the exclusion, then the pattern for text and for note. The search is wrapped
    // in percent signs unescaped, so call% becomes %call%%.
    EXPECT_EQ(category.parameters, (Texts{"Tasks", "Tasks", "%call%%", "%call%%"}));

    // A done view counts its days backwards: 2 days before 10 June noon is 8 June noon, and that
    // is a lower bound. It demands a completion time even though show_done is false here.
    auto done = build_view_item_statement(make_view(ViewKind::Done, "2", "done"), "", now);
    EXPECT_EQ(done.sql.substr(done.sql.find(" WHERE")),
              " WHERE i.discarded=0 AND i.done_at IS NOT NULL AND i.done_at >= ? ORDER BY "
              "i.done_at DESC,i.sort_order");
    EXPECT_EQ(done.parameters, Texts{"2024-06-08T12:00:00+00:00"});

    // With show_done true, no condition on done_at is added, so the discarded flag is the sole
    // filter.
    auto trash =
        build_view_item_statement(make_view(ViewKind::Trash, "", "updated", true), "", now);
    EXPECT_EQ(trash.sql.substr(trash.sql.find(" WHERE")),
              " WHERE i.discarded=1 ORDER BY i.updated_at DESC");
    // An upcoming view counts forwards, giving an upper bound one day after now. Sorting by
    // priority falls back on the date, with undated rows last, and then on the id.
    auto upcoming =
        build_view_item_statement(make_view(ViewKind::Upcoming, "1", "priority"), "", now);
    EXPECT_EQ(upcoming.sql.substr(upcoming.sql.find(" WHERE")),
              " WHERE i.discarded=0 AND i.when_at IS NOT NULL AND i.when_at <= ? AND +i.done_at "
              "IS NULL ORDER BY i.priority,i.when_at IS NULL,i.when_at,i.id");
    EXPECT_EQ(upcoming.parameters, Texts{"2024-06-11T12:00:00+00:00"});
    // A sort on a category's value leaves the SQL in manual order. The value ordering shows up in
    // the listed items instead, as CategorySortPutsItemsWithoutAValueLast checks.
    auto other =
        build_view_item_statement(make_view(ViewKind::List, "", "numeric[Hours]"), "", now);
    EXPECT_TRUE(
        other.sql.ends_with(" WHERE i.discarded=0 AND i.done_at IS NULL ORDER BY "
                            "i.sort_order,i.id"));
}

// A bound whose year cannot be written with four digits is dropped rather than clamped. The view
// then has no limit on that side but still requires the date to be present.
TEST(ViewItemStatement, DayCountsBeyondTheYears0000To9999OpenThatSide) {
    testing::ScopedTimeZone zone("UTC");
    SysTime now = at("2024-06-10T12:00:00+00:00").instant();
    struct Case {
        ViewKind kind;
        std::string days;
        // True when the statement should carry a date parameter; false when the comparison is left
        // out altogether.
        bool bounded;
    };
    // Upcoming and Datebook add the count to now, Done subtracts it, so the sign decides which end
    // of the range is hit. From 2024-06-10, adding 2913012 days lands on 9999-12-31 and is kept,
    // while one day more is not. Done with -2913013 goes forward past the same end. The two 64-bit
    // extremes also check that adding or negating the count does not overflow.
    const std::vector<Case> cases = {
        {ViewKind::Upcoming, "9223372036854775807", false},
        {ViewKind::Datebook, "-9223372036854775808", false},
        {ViewKind::Done, "-9223372036854775808", false},
        {ViewKind::Done, "9223372036854775807", false},
        {ViewKind::Upcoming, "2913012", true},   // 9999-12-31
        {ViewKind::Upcoming, "2913013", false},  // past 9999
        {ViewKind::Done, "739412", true},       // 0000-01-01
        {ViewKind::Done, "739413", false},     // before the year 0000
        {ViewKind::Done, "-2913013", false},
        {ViewKind::Upcoming, "-739413", false},
    };
    for (const auto& c : cases) {
        auto statement = build_view_item_statement(make_view(c.kind, c.days), "", now);
        // The search is empty, so the date bound is the one possible parameter and the count shows
        // directly whether it was written.
        EXPECT_EQ(statement.parameters.size(), c.bounded ? 1u : 0u) << c.days;
        // Dropping the bound must not drop this condition, or undated and open items would enter
        // the view.
        const char* kept =
            c.kind == ViewKind::Done ? " AND i.done_at IS NOT NULL" : " AND i.when_at IS NOT NULL";
        EXPECT_NE(statement.sql.find(kept), std::string::npos) << c.days;
    }
    // The last argument picks the direction, true meaning back in time. These are the edge values
    // of the table above, seen as text, and the smallest 64-bit count gives no bound.
    EXPECT_EQ(day_window_bound(now, 86000, false), "2259-11-26T12:00:00+00:00");
    EXPECT_EQ(day_window_bound(now, 2913012, false), "9999-12-31T12:00:00+00:00");
    EXPECT_EQ(day_window_bound(now, 739412, true), "0000-01-01T12:00:00+00:00");
    EXPECT_EQ(day_window_bound(now, std::numeric_limits<std::int64_t>::min(), true), std::nullopt);
}

// A day is 24 elapsed hours, and the result is written with the offset in force at the new
// instant. Berlin changes to summer time on 31 March 2024, so noon at +01:00 plus one day reads
// 13:00 at +02:00.
TEST(ViewItemStatement, BoundKeepsTheTimeOfDayWithTheOffsetAtThatInstant) {
    testing::ScopedTimeZone zone("Europe/Berlin");
    SysTime now = at("2024-03-30T12:00:00+01:00").instant();
    EXPECT_EQ(day_window_bound(now, 1, false), "2024-03-31T13:00:00+02:00");
    // Going back a day crosses no clock change, so the local time stays at noon. The 1500
    // microseconds are written as six digits, .001500.
    EXPECT_EQ(day_window_bound(now + std::chrono::microseconds{1'500}, 1, true),
              "2024-03-29T12:00:00.001500+01:00");
}

// Builds a row without inserting it, so callers can still set done, note, priority or discarded
// before add_item. Passing nullopt gives an undated item.
ItemRow dated(std::string text, std::optional<std::string> when, std::int64_t order) {
    ItemRow row;
    row.text = std::move(text);
    row.when = std::move(when);
    row.sort_order = order;
    return row;
}

// Both kinds share one rule: a date no later than the bound, with no lower limit, so overdue items
// stay listed. The rows at 12:00:00 and 12:00:01 on 17 June show that the bound itself is
// included.
TEST_F(ViewItems, UpcomingAndDatebookListEverythingUpToTheBound) {
    add_item(dated("overdue", "2024-05-01T09:00:00+00:00", 1));
    add_item(dated("soon", "2024-06-12T09:00:00+00:00", 2));
    add_item(dated("at the bound", "2024-06-17T12:00:00+00:00", 3));
    add_item(dated("just after", "2024-06-17T12:00:01+00:00", 4));
    add_item(dated("undated", std::nullopt, 5));
    ItemRow done = dated("done soon", "2024-06-11T09:00:00+00:00", 6);
    done.done = "2024-06-09T09:00:00+00:00";
    add_item(done);
    add_item(dated("in a month", "2024-07-09T09:00:00+00:00", 7));

    for (ViewKind kind : {ViewKind::Upcoming, ViewKind::Datebook}) {
        EXPECT_EQ(texts(make_view(kind, "7", "when")), (Texts{"overdue", "soon", "at the bound"}));
        EXPECT_EQ(texts(make_view(kind, "7", "when", true)),
                  (Texts{"overdue", "done soon", "soon", "at the bound"}));
        // An unreadable count means 30 days.
        EXPECT_EQ(texts(make_view(kind, "", "manual")),
                  (Texts{"overdue", "soon", "at the bound", "just after", "in a month"}));
        // Trailing text makes the count unreadable, so this is a 30-day window with five rows and
        // not the three of a 7-day one.
        EXPECT_EQ(texts(make_view(kind, "7 days", "manual")).size(), 5u);
        // A negative count moves the bound into the past: 3 days back is 7 June noon, which just
        // the item from May precedes.
        EXPECT_EQ(texts(make_view(kind, "-3", "manual")), Texts{"overdue"});
        // Beyond the representable years the window has no upper end.
        EXPECT_EQ(texts(make_view(kind, "99999999999", "manual")).size(), 5u);
    }
}

// Rows are inserted in an order that differs from their completion times, so the expected lists
// can come from the done sort alone.
TEST_F(ViewItems, DoneViewsListRecentCompletionsNewestFirst) {
    auto completed = [&](std::string text, std::string done, std::int64_t order) {
        ItemRow row = dated(std::move(text), std::nullopt, order);
        row.done = std::move(done);
        add_item(row);
    };
    completed("last week", "2024-06-03T10:00:00+00:00", 1);
    completed("yesterday", "2024-06-09T10:00:00+00:00", 2);
    completed("long ago", "2024-01-01T10:00:00+00:00", 3);
    completed("three weeks", "2024-05-20T10:00:00+00:00", 4);
    add_item(dated("open", std::nullopt, 5));

    // Fourteen days reach back to 27 May noon, which takes in 3 June and leaves out 20 May.
    EXPECT_EQ(texts(make_view(ViewKind::Done, "14", "done", false)),
              (Texts{"yesterday", "last week"}));
    // An unreadable count gives the same rows as 14 days, a different fallback from the 30 days of
    // the upcoming views.
    EXPECT_EQ(texts(make_view(ViewKind::Done, "x", "done", false)),
              (Texts{"yesterday", "last week"}));
    EXPECT_EQ(texts(make_view(ViewKind::Done, "30", "done", true)),
              (Texts{"yesterday", "last week", "three weeks"}));
    // No lower bound can be formed, so all four completed items appear; the open one still does
    // not.
    EXPECT_EQ(texts(make_view(ViewKind::Done, "-9223372036854775808", "done")).size(), 4u);
}

// The discarded flag splits the items between the two kinds of view, and show_done then filters
// within each in the same way.
TEST_F(ViewItems, ListAndTrashFollowTheShowDoneFlag) {
    add_item(dated("open", std::nullopt, 1));
    ItemRow done = dated("done", std::nullopt, 2);
    done.done = "2024-06-01T10:00:00+00:00";
    add_item(done);
    ItemRow binned = dated("binned", std::nullopt, 3);
    binned.discarded = true;
    add_item(binned);
    // The copy keeps sort_order 3, so the two discarded rows tie and the one inserted first is
    // expected first.
    ItemRow binned_done = binned;
    binned_done.text = "binned done";
    binned_done.done = "2024-06-01T10:00:00+00:00";
    add_item(binned_done);

    EXPECT_EQ(texts(make_view(ViewKind::List, "", "manual", true)), (Texts{"open", "done"}));
    EXPECT_EQ(texts(make_view(ViewKind::List, "", "manual", false)), Texts{"open"});
    EXPECT_EQ(texts(make_view(ViewKind::Trash, "", "manual", true)),
              (Texts{"binned", "binned done"}));
    EXPECT_EQ(texts(make_view(ViewKind::Trash, "", "manual", false)), Texts{"binned"});
}

// Calls and Meetings count as part of Tasks here, while People does not. Each item covers one
// combination of direct, inherited and excluded assignment.
TEST_F(ViewItems, CategoryViewsTakeDescendantsAndHonourExclusions) {
    const std::int64_t tasks = category_id("Tasks");
    const std::int64_t calls = category_id("Calls");
    const std::int64_t meetings = category_id("Meetings");
    auto item = [&](const std::string& text, std::int64_t order) { return add(text, order); };
    assign(item("task", 1), tasks, "explicit");
    assign(item("call", 2), calls, "automatic");
    // Three assignments match the Tasks view, yet the item must be listed once.
    std::int64_t both = item("call and meeting", 3);
    assign(both, calls, "explicit");
    assign(both, meetings, "conditional");
    assign(both, tasks, "automatic");
    // Excluded from the parent but assigned to the child: the Tasks view drops it and the Calls
    // view keeps it.
    std::int64_t excluded_tasks = item("excluded from tasks", 4);
    assign(excluded_tasks, calls, "explicit");
    assign(excluded_tasks, tasks, "excluded");
    // The reverse case: the exclusion on a child removes the item from the Calls view, but its
    // place in Meetings still brings it into Tasks.
    std::int64_t excluded_call = item("call excluded, meeting kept", 5);
    assign(excluded_call, calls, "automatic");
    assign(excluded_call, calls, "excluded");
    assign(excluded_call, meetings, "explicit");
    // An excluded assignment does not count as membership, so this item is in neither view.
    std::int64_t only_excluded = item("only excluded", 6);
    assign(only_excluded, calls, "excluded");
    assign(item("people", 7), category_id("People"), "explicit");

    // The lower-case name finds the category Tasks, so the lookup ignores case.
    EXPECT_EQ(texts(make_view(ViewKind::Category, "tasks")),
              (Texts{"task", "call", "call and meeting", "call excluded, meeting kept"}));
    EXPECT_EQ(texts(make_view(ViewKind::Category, "Calls")),
              (Texts{"call", "call and meeting", "excluded from tasks"}));
    // A name that matches no category gives an empty list, not an error.
    EXPECT_TRUE(texts(make_view(ViewKind::Category, "Nothing")).empty());
}

// Two categories are each other's parent. The recursive query uses UNION, which discards ids
// already found, so the walk stops once both are collected; UNION ALL would go round for ever.
TEST_F(ViewItems, CategoryViewEndsOnAParentLoop) {
    const std::int64_t a = add_category("Loop A", std::nullopt);
    const std::int64_t b = add_category("Loop B", a);
    // The loop has to be closed afterwards with an UPDATE, since B's id does not exist yet when A
    // is created.
    execute("UPDATE categories SET parent_id=" + std::to_string(b) +
            " WHERE id=" + std::to_string(a));
    assign(add("in b", 1), b, "explicit");
    assign(add("in a", 2), a, "explicit");
    EXPECT_EQ(texts(make_view(ViewKind::Category, "Loop A")), (Texts{"in b", "in a"}));
    auto items = document().list_view_items(make_view(ViewKind::List), "", now_);
    ASSERT_TRUE(items.ok());
    for (const Item& listed : *items) {
        // Each item is assigned to one category but carries both, because ancestors are listed
        // too, and that upward walk must also end on the loop. The ASSERT guards the indexing
        // below it.
        ASSERT_EQ(listed.categories.size(), 2u);
        EXPECT_EQ(listed.categories[0].name, "Loop A");
        EXPECT_EQ(listed.categories[1].name, "Loop B");
    }
}

// Percent and underscore in the search keep their LIKE meaning, and ASCII case is ignored. Spaces
// count as typed.
TEST_F(ViewItems, SearchIsALikePatternOverTextAndNote) {
    add("Call Alice", 1);
    ItemRow noted = dated("Lunch", std::nullopt, 2);
    noted.note = "ask alice about it";
    add_item(noted);
    add("100% done", 3);
    add("1000 things", 4);
    add("cat_1", 5);
    add("catX1", 6);

    const View list = make_view(ViewKind::List);
    EXPECT_EQ(texts(list, "ALICE"), (Texts{"Call Alice", "Lunch"}));
    // The pattern is %100%%, so the typed percent sign matches anything and 1000 things qualifies
    // as well.
    EXPECT_EQ(texts(list, "100%"), (Texts{"100% done", "1000 things"}));
    EXPECT_EQ(texts(list, "cat_1"), (Texts{"cat_1", "catX1"}));
    EXPECT_EQ(texts(list, "%").size(), 6u);
    // The leading space must match too: it does before Alice in the first item's text and before
    // alice in the second item's note. Two trailing spaces match neither.
    EXPECT_EQ(texts(list, " alice"), (Texts{"Call Alice", "Lunch"}));
    EXPECT_TRUE(texts(list, "alice  ").empty());  // not trimmed
}

// The five rows have equal dates and equal priorities among them, so the tie-breaking columns are
// exercised along with the main one.
TEST_F(ViewItems, EachSortKeyOrdersTheRows) {
    auto row = [](std::string text, std::int64_t priority, std::optional<std::string> when,
                  std::string updated, std::int64_t order) {
        ItemRow result = dated(std::move(text), std::move(when), order);
        result.priority = priority;
        result.updated_at = std::move(updated);
        return result;
    };
    add_item(row("a", 2, "2024-06-12T09:00:00+00:00", "2024-06-01T00:00:00+00:00", 3));
    add_item(row("b", 1, std::nullopt, "2024-06-05T00:00:00+00:00", 1));
    add_item(row("c", 1, "2024-06-20T09:00:00+00:00", "2024-06-03T00:00:00+00:00", 2));
    add_item(row("d", 3, "2024-06-12T09:00:00+00:00", "2024-06-04T00:00:00+00:00", 0));
    add_item(row("e", 1, "2024-06-11T09:00:00+00:00", "2024-06-02T00:00:00+00:00", 4));

    EXPECT_EQ(texts(make_view(ViewKind::List, "", "manual")), (Texts{"d", "b", "c", "a", "e"}));
    // An unknown key behaves like manual.
    EXPECT_EQ(texts(make_view(ViewKind::List, "", "other")), (Texts{"d", "b", "c", "a", "e"}));
    // Items a and d share a date, so priority 2 comes before 3; b has no date and goes last.
    EXPECT_EQ(texts(make_view(ViewKind::List, "", "when")), (Texts{"e", "a", "d", "c", "b"}));
    EXPECT_EQ(texts(make_view(ViewKind::List, "", "updated")), (Texts{"b", "d", "c", "e", "a"}));
    // Priority 1 is held by e, c and b, which are then ordered by date: 11 June, 20 June, none.
    EXPECT_EQ(texts(make_view(ViewKind::List, "", "priority")), (Texts{"e", "c", "b", "a", "d"}));
}

// The statements of category views and date windows that list open items
// keep SQLite off the done index (which reads every open item), and a
// category's items come without a join. Over items with many equal sort keys
// and assignments (some excluded) written out of id order, they list the rows,
// in the order, of the statements as they were written before.
TEST_F(ViewItems, StatementsKeptOffTheDoneIndexListWhatTheyListedBefore) {
    // The fixed seed makes a failure repeatable. Adding, removing or reordering calls to pick
    // changes all the data drawn after it.
    std::mt19937 random(11);
    auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    const std::vector<std::int64_t> categories = {category_id("Tasks"), category_id("Calls"),
                                                  category_id("Meetings"), category_id("People")};
    std::vector<std::pair<std::int64_t, std::int64_t>> assignments;
    for (int index = 0; index < 300; ++index) {
        ItemRow row;
        row.text = "Item " + std::to_string(index);
        row.priority = 1 + pick(3);
        // About two thirds of the items get one of six dates, and manual positions take five
        // values, so 300 rows produce plenty of ties for the final id to settle.
        if (pick(3) > 0) row.when = "2024-06-1" + std::to_string(pick(6)) + "T09:00:00+00:00";
        if (pick(4) == 0) row.done = "2024-06-0" + std::to_string(1 + pick(9)) + "T09:00:00+00:00";
        row.updated_at = "2024-01-0" + std::to_string(1 + pick(3)) + "T09:00:00+00:00";
        row.sort_order = pick(5);
        const std::int64_t item = add_item(row);
        for (int count = pick(3); count > 0; --count)
            assignments.emplace_back(item, categories[static_cast<std::size_t>(pick(4))]);
    }
    // Assignments are written in shuffled order so that a query relying on the table's insertion
    // order would not return ids in order by accident.
    std::shuffle(assignments.begin(), assignments.end(), random);
    for (const auto& [item, category] : assignments) {
        // The same item and category can be drawn twice; OR IGNORE keeps the first row and drops
        // the repeat.
        execute("INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) VALUES(" +
                std::to_string(item) + "," + std::to_string(category) + "," +
                (pick(5) == 0 ? "'excluded'" : "'explicit'") + ")");
    }

    // Runs a statement as built and collects column 0, the item id. Ids are compared as a
    // sequence, so a difference in order fails just like a missing row.
    auto listed_ids = [&](const ViewItemStatement& built) {
        std::vector<std::int64_t> ids;
        auto statement = prepare_view_item_statement(document().connection(), built);
        EXPECT_TRUE(statement.ok()) << statement.error().chain_text();
        while (statement.ok() && *statement->step()) ids.push_back(*statement->column_int64(0));
        return ids;
    };
    // Asks SQLite how it would run the statement. The text keeps its placeholders, so the same
    // parameters bind, and column 3 of each plan row holds the readable step with any index name.
    auto plan_of = [&](const ViewItemStatement& built) {
        ViewItemStatement explained = built;
        explained.sql = "EXPLAIN QUERY PLAN " + built.sql;
        std::string plan;
        auto statement = prepare_view_item_statement(document().connection(), explained);
        EXPECT_TRUE(statement.ok()) << statement.error().chain_text();
        while (statement.ok() && *statement->step()) plan += *statement->column_text(3) + "\n";
        return plan;
    };
    // Changes the first occurrence and does nothing when the text is absent, which lets one list
    // of replacements serve category and window statements alike.
    auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        if (const auto at = text.find(from); at != std::string::npos)
            text.replace(at, from.size(), to);
    };
    // Rewrites a generated statement into the join form used for comparison. The replacements
    // match exact SQL text, so they must be kept in step with the wording of
    // build_view_item_statement.
    auto written_before = [&](ViewItemStatement built, bool id_added) {
        replace(built.sql, " AND +i.done_at IS NULL", " AND i.done_at IS NULL");
        // A category's items came through a join made distinct.
        if (built.sql.find("descendants") != std::string::npos)
            replace(built.sql, " FROM items i WHERE",
                    " FROM items i JOIN item_categories ic ON ic.item_id=i.id AND "
                    "ic.assignment<>'excluded' WHERE");
        replace(built.sql,
                " AND i.id IN (SELECT ic.item_id FROM item_categories ic WHERE "
                "ic.assignment<>'excluded' AND ic.category_id IN (",
                " AND ic.category_id IN (");
        // Membership can be written with IN or with EXISTS. Both are reduced to the same plain
        // condition on the joined table, and whichever is not present is left alone.
        replace(built.sql,
                " AND EXISTS(SELECT 1 FROM item_categories ic WHERE ic.item_id=i.id AND "
                "ic.assignment<>'excluded' AND ic.category_id IN (",
                " AND ic.category_id IN (");
        // The replacements above removed one opening parenthesis, so one closing parenthesis has
        // to go as well.
        replace(built.sql, "SELECT id FROM descendants))", "SELECT id FROM descendants)");
        // Cuts the final five characters without looking at them, so id_added may be true just for
        // statements that end in ,i.id. Callers pass false for manual, where the id belongs to
        // both forms.
        if (id_added) built.sql.erase(built.sql.size() - std::string(",i.id").size());
        return built;
    };

    const SysTime now = now_.instant();
    // Covers each sort key with and without a search; the search for 1 matches names such as Item
    // 1 and Item 210.
    for (const char* sort_key : {"when", "done", "updated", "priority", "manual"}) {
        for (const char* search : {"", "1"}) {
            SCOPED_TRACE(std::string(sort_key) + " search " + search);
            const auto tasks = build_view_item_statement(
                make_view(ViewKind::Category, "Tasks", sort_key), search, now);
            EXPECT_EQ(listed_ids(tasks),
                      listed_ids(written_before(tasks, std::string(sort_key) != "manual")));
            EXPECT_EQ(plan_of(tasks).find("idx_items_done"), std::string::npos) << plan_of(tasks);
            // Narrowed to some ids, as a refresh reads the items it touched.
            const auto among =
                build_view_item_statement(make_view(ViewKind::Category, "Tasks", sort_key), search,
                                          now, "[3,5,8,13,21,34,55]");
            EXPECT_EQ(listed_ids(among),
                      listed_ids(written_before(among, std::string(sort_key) != "manual")));
            // ... driven by those ids, not by every item of the category.
            EXPECT_EQ(plan_of(among).find("idx_item_categories_category"), std::string::npos)
                << plan_of(among);
            for (ViewKind kind : {ViewKind::Upcoming, ViewKind::Datebook}) {
                const auto window =
                    build_view_item_statement(make_view(kind, "3", sort_key), search, now);
                EXPECT_EQ(listed_ids(window),
                          listed_ids(written_before(window, std::string(sort_key) != "manual")));
                // Date windows are expected to be driven by the index on the date, which the unary
                // plus on done_at leaves as the attractive choice.
                EXPECT_NE(plan_of(window).find("idx_items_when"), std::string::npos)
                    << plan_of(window);
            }
        }
    }
}

// Items are ordered by the value they hold for the named category, smallest first, with ties and
// valueless items in manual order.
TEST_F(ViewItems, CategorySortPutsItemsWithoutAValueLast) {
    const std::int64_t hours = add_category("Hours", std::nullopt, "numeric");
    const std::int64_t due = add_category("Due", std::nullopt, "date");
    auto with_hours = [&](const std::string& text, std::int64_t order,
                          std::optional<double> number) {
        std::int64_t id = add(text, order);
        if (number) {
            assign(id, hours, "explicit");
            set_value(id, hours, number, std::nullopt);
        }
        return id;
    };
    with_hours("three", 1, 3);
    with_hours("none one", 2, std::nullopt);
    with_hours("one", 3, 1);
    // The value 0.5 would put this item first, but once the assignment is excluded the value no
    // longer counts.
    std::int64_t excluded = with_hours("excluded", 4, 0.5);
    assign(excluded, hours, "excluded");
    with_hours("three again", 5, 3);
    // NaN compares false with everything and would break a sort, so it is treated as having no
    // value.
    with_hours("not a number", 6, std::numeric_limits<double>::quiet_NaN());

    EXPECT_EQ(texts(make_view(ViewKind::List, "", "numeric[hours]")),
              (Texts{"one", "three", "three again", "none one", "excluded", "not a number"}));
    // The value[...] form is accepted alongside numeric[...], and the category name is matched
    // without regard to case.
    EXPECT_EQ(texts(make_view(ViewKind::List, "", "value[HOURS]")).front(), "one");

    std::int64_t late = add("late", 7);
    assign(late, due, "explicit");
    set_value(late, due, std::nullopt, "2024-07-01T00:00:00+00:00");
    std::int64_t early = add("early", 8);
    assign(early, due, "explicit");
    set_value(early, due, std::nullopt, "2024-06-01T00:00:00+00:00");
    // Sorting on Due leaves the six earlier items without a value, so they follow the two dated
    // ones, starting with three at position 1.
    Texts by_date = texts(make_view(ViewKind::List, "", "date[Due]"));
    ASSERT_EQ(by_date.size(), 8u);
    EXPECT_EQ(by_date[0], "early");
    EXPECT_EQ(by_date[1], "late");
    EXPECT_EQ(by_date[2], "three");
}

// The filter is applied on top of the view's own conditions. The second item relies on ItemRow's
// default priority being above 2.
TEST_F(ViewItems, SavedFilterKeepsMatchingItems) {
    ItemRow urgent = dated("urgent", std::nullopt, 1);
    urgent.priority = 1;
    add_item(urgent);
    add("normal", 2);
    View view = make_view(ViewKind::List);
    view.filter_expr = "  priority <= 2 ";
    EXPECT_EQ(texts(view), Texts{"urgent"});
    // A filter of nothing but whitespace counts as no filter, so both items return.
    view.filter_expr = " \t ";
    EXPECT_EQ(texts(view).size(), 2u);
}

// An expression that cannot be parsed fails the whole query instead of listing everything or
// nothing. The message is general, and the detail travels in the error's causes.
TEST_F(ViewItems, BrokenSavedFilterFailsTheQuery) {
    add("anything", 1);
    View view = make_view(ViewKind::List);
    view.filter_expr = "priority >";
    auto items = document().list_view_items(view, "", now_);
    ASSERT_FALSE(items.ok());
    EXPECT_EQ(items.error().message(), "invalid saved view filter");
    EXPECT_FALSE(items.error().causes().empty());
}

// Compares a whole Item, so a column read into the wrong field shows up. The two timestamps
// expected below come from ItemRow's defaults.
TEST_F(ViewItems, RowsCarryEveryItemField) {
    ItemRow row = dated("full", "2024-06-11T09:00:00+00:00", 1);
    row.note = "a note";
    row.priority = 2;
    row.alarm = "2024-06-11T08:00:00+00:00";
    row.numeric_value = 7.5;
    std::int64_t id = add_item(row);
    // The recurrence is written straight into the table after the insert, using the id that
    // add_item returned.
    execute("UPDATE items SET recurrence='weekly' WHERE id=" + std::to_string(id));
    auto items = document().list_view_items(make_view(ViewKind::List), "", now_);
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items->size(), 1u);
    Item expected;
    expected.id = id;
    expected.text = "full";
    expected.note = "a note";
    expected.priority = 2;
    expected.when = "2024-06-11T09:00:00+00:00";
    expected.alarm = "2024-06-11T08:00:00+00:00";
    expected.value = 7.5;  // kept from the row: the item holds no numeric value
    expected.created_at = "2024-01-01T08:00:00+00:00";
    expected.updated_at = "2024-01-01T09:00:00+00:00";
    expected.recurrence = "weekly";
    EXPECT_EQ(items->front(), expected);
}

}  // namespace
}  // namespace zq
