/*
 * Drives toggle_done on a scratch document and reads the rows back with plain SQL to see what
 * completing, reopening and repeating an item writes. Tests set up stored state through the
 * recurring helper or direct statements, toggle one or more ids, usually at the fixed time kNow,
 * and then compare column text. A recurring item with a when date gains a second row on
 * completion, which tests find as the highest id, so it has to be read before anything else is
 * inserted. The fixture pins the time zone, because the expected offsets depend on it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "date/recurrence/recurrence.hpp"
#include "support/time_zone.hpp"
#include "support/scratch_document.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::ScratchDocument;

// The same instant as kNowText, once parsed and once as text. Stored stamps are compared with the
// text character by character, so the two must be changed together.
const OffsetDateTime kNow = parse_rfc3339("2026-01-05T12:00:00+01:00").value();
constexpr const char* kNowText = "2026-01-05T12:00:00+01:00";

class ItemCompletion : public ::testing::Test {
protected:
    // An item row with a when date, alarm and recurrence as given.
    std::int64_t recurring(const std::string& text, std::optional<std::string> when,
                           std::optional<std::string> alarm, const std::string& recurrence) {
        // Only the text goes in through insert_item; the other columns are written by a direct
        // UPDATE. That skips the checks update_item makes, so a recurrence such as "biweekly" can
        // be stored for the rejection test.
        auto id = document.insert_item(text);
        auto statement = document->connection().prepare(
            "UPDATE items SET when_at=?1,alarm_at=?2,recurrence=?3,note='n',priority=2 "
            "WHERE id=?4");
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns an id.
        EXPECT_TRUE(statement.ok());
        statement->bind_all(when, alarm, recurrence, id);
        EXPECT_TRUE(statement->run().ok());
        return id;
    }
    // The column name is pasted into the statement, since SQL parameters can stand for values but
    // not for names. A NULL column comes back as nullopt, which the tests use to tell "not done"
    // from a stamp.
    std::optional<std::string> column(const char* name, std::int64_t id) {
        return document.text_of(std::string("SELECT ") + name + " FROM items WHERE id=?1", id);
    }
    std::int64_t item_count() { return document.int_of("SELECT COUNT(*) FROM items"); }
    std::int64_t newest() { return document.int_of("SELECT MAX(id) FROM items"); }

    // Declared before the document so that the zone is already in force while the document is
    // built, and is destroyed only after it. Berlin gives +01:00 in winter and +02:00 from 29
    // March 2026, the change the spring gap tests rely on.
    testing::ScopedTimeZone zone{"Europe/Berlin"};
    ScratchDocument document;
};

// Weekly moves both dates by seven days: when goes from 5 to 12 January at 09:00, and the alarm
// follows at 08:00, keeping its lead of one hour. The completed row keeps its own recurrence and
// gets the done stamp, while the new row starts open.
TEST_F(ItemCompletion, CompletingARecurringItemCreatesItsNextOccurrence) {
    auto id =
        recurring("call Bob", "2026-01-05T09:00:00+01:00", "2026-01-05T08:00:00+01:00", "weekly");
    // A known order makes the new row's place checkable: the next occurrence gets 7 + 1 = 8.
    document.exec("UPDATE items SET sort_order=7");
    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());

    EXPECT_EQ(column("done_at", id), kNowText);
    EXPECT_EQ(column("updated_at", id), kNowText);
    EXPECT_EQ(column("recurrence", id), "weekly");
    ASSERT_EQ(item_count(), 2);
    auto next = newest();
    EXPECT_EQ(column("text", next), "call Bob");
    EXPECT_EQ(column("note", next), "n");
    EXPECT_EQ(document.int_of("SELECT priority FROM items WHERE id=?1", next), 2);
    EXPECT_EQ(column("when_at", next), "2026-01-12T09:00:00+01:00");
    EXPECT_EQ(column("alarm_at", next), "2026-01-12T08:00:00+01:00");
    EXPECT_EQ(column("recurrence", next), "weekly");
    EXPECT_EQ(column("done_at", next), std::nullopt);
    EXPECT_EQ(column("created_at", next), kNowText);
    EXPECT_EQ(document.int_of("SELECT sort_order FROM items WHERE id=?1", next), 8);
    // Filed anew by its text.
    EXPECT_TRUE(document.has_assignment(next, "Calls", "automatic"));
}

TEST_F(ItemCompletion, NextOccurrenceCopiesExplicitAndExcludedRowsAndExplicitValues) {
    auto id = recurring("write Bob", "2026-01-05T09:00:00+01:00", std::nullopt, "daily");
    auto other = document.insert_item("other");
    auto hours = document.add_category("Hours", "");
    document.exec("UPDATE categories SET kind='numeric' WHERE id=" + std::to_string(hours));
    // Writes the assignment row directly, so each of the four words can be set without going
    // through filing or rules.
    const auto row = [&](const char* category, const char* word) {
        document.exec("INSERT INTO item_categories VALUES(" + std::to_string(id) + "," +
                      std::to_string(document.category_id(category)) + ",'" + word + "')");
    };
    // One row for each assignment word. Only the explicit and the excluded one reach the next
    // occurrence, and the count of 2 below also shows that filing adds nothing for this text.
    row("People", "explicit");
    row("Projects", "excluded");
    row("Meetings", "conditional");
    row("Tasks", "automatic");
    // Two values, one explicit and one conditional. Only the 4.5 is copied; the 2 in Hours stays
    // with the completed item.
    document.exec("INSERT INTO item_values VALUES(" + std::to_string(id) + "," +
                  std::to_string(document.category_id("Value")) + ",4.5,NULL,'explicit'),(" +
                  std::to_string(id) + "," + std::to_string(hours) + ",2,NULL,'conditional')");
    document.exec("INSERT INTO dependencies VALUES(" + std::to_string(id) + "," +
                  std::to_string(other) + ")");

    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());
    auto next = newest();
    EXPECT_EQ(column("when_at", next), "2026-01-06T09:00:00+01:00");
    EXPECT_EQ(column("alarm_at", next), std::nullopt);
    EXPECT_TRUE(document.has_assignment(next, "People", "explicit"));
    EXPECT_TRUE(document.has_assignment(next, "Projects", "excluded"));
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories WHERE item_id=?1", next), 2);
    // Joining the rows into one string checks their number and their content at once: a copied
    // Hours value would appear as a second entry.
    EXPECT_EQ(document.text_of("SELECT group_concat(category_id || ':' || numeric_value || ':' || "
                               "assignment) FROM item_values WHERE item_id=?1",
                               next),
              std::to_string(document.category_id("Value")) + ":4.5:explicit");
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM dependencies WHERE item_id=?1", next), 0);
}

// On 29 March 2026 Berlin clocks go from 02:00 straight to 03:00, so an alarm at 02:30 does not
// exist that day. It moves on by the missing hour to 03:30+02:00. The when date at 09:00 exists,
// so it keeps its clock time and only its offset changes.
TEST_F(ItemCompletion, AlarmInTheSpringGapMovesOnByTheGap) {
    auto id =
        recurring("standup", "2026-03-22T09:00:00+01:00", "2026-03-22T02:30:00+01:00", "weekly");
    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());
    EXPECT_EQ(column("when_at", newest()), "2026-03-29T09:00:00+02:00");
    EXPECT_EQ(column("alarm_at", newest()), "2026-03-29T03:30:00+02:00");
}

// Here both times fall into the gap: 02:30 becomes 03:30 and 02:00 becomes 03:00, so the alarm
// stays half an hour ahead. Completion happens at kNow, in January, yet the next date is one day
// after the stored when date, not after the completion.
TEST_F(ItemCompletion, NextWhenInTheSpringGapMovesOnByTheGap) {
    auto id =
        recurring("night job", "2026-03-28T02:30:00+01:00", "2026-03-28T02:00:00+01:00", "daily");
    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());
    EXPECT_EQ(column("when_at", newest()), "2026-03-29T03:30:00+02:00");
    EXPECT_EQ(column("alarm_at", newest()), "2026-03-29T03:00:00+02:00");
}

// A recurrence without a when date has nothing to count from, so completion only stamps the row.
TEST_F(ItemCompletion, WithoutAWhenDateOnlyMarksDoneAndReopeningCreatesNothing) {
    auto id = recurring("water plants", std::nullopt, std::nullopt, "weekly");
    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());
    EXPECT_EQ(column("done_at", id), kNowText);
    EXPECT_EQ(item_count(), 1);

    auto dated = recurring("pay rent", "2026-01-01T09:00:00+01:00", std::nullopt, "monthly");
    // Storing done_at beforehand makes the toggle below a reopening. The count of 2 is the two
    // items inserted here, with no new occurrence of the rent.
    document.exec("UPDATE items SET done_at='2026-01-01T10:00:00+01:00' WHERE id=" +
                  std::to_string(dated));
    ASSERT_TRUE(document->toggle_done({dated}, kNow).ok());
    EXPECT_EQ(column("done_at", dated), std::nullopt);
    EXPECT_EQ(item_count(), 2);
}

// The first toggle completes and discards; the second reopens by clearing done_at but leaves
// discarded at 1, so reopening does not take an item out of the trash.
TEST_F(ItemCompletion, DonePolicyTrashDiscardsOnCompletionOnly) {
    document.set_meta("document.done_policy", "trash");
    auto id = document.insert_item("file taxes");
    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());
    EXPECT_EQ(document.int_of("SELECT discarded FROM items WHERE id=?1", id), 1);
    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());
    EXPECT_EQ(column("done_at", id), std::nullopt);
    EXPECT_EQ(document.int_of("SELECT discarded FROM items WHERE id=?1", id), 1);
}

// No policy is stored here, so keeping the item is what a scratch document does by default. The
// call passes no time, so done_at can only be checked for being set.
TEST_F(ItemCompletion, DonePolicyKeepLeavesTheItemLive) {
    auto id = document.insert_item("file taxes");
    ASSERT_TRUE(document->toggle_done({id}).ok());
    EXPECT_NE(column("done_at", id), std::nullopt);
    EXPECT_EQ(document.int_of("SELECT discarded FROM items WHERE id=?1", id), 0);
}

// The unknown id sits in the middle on purpose: the id after it must still be completed, and the
// call as a whole must succeed.
TEST_F(ItemCompletion, IdsWithoutAnItemAreSkipped) {
    auto first = document.insert_item("one");
    auto third = document.insert_item("three");
    ASSERT_TRUE(document->toggle_done({first, third + 50, third}, kNow).ok());
    EXPECT_EQ(column("done_at", first), kNowText);
    EXPECT_EQ(column("done_at", third), kNowText);
}

// Ids are handled in the order given, and each one's changes stand alone. The first stays done
// when the second fails, the second is left untouched, and the third is not reached. A caller that
// gets an error therefore can't assume that nothing changed.
TEST_F(ItemCompletion, RejectedStoredRecurrenceStopsAtThatId) {
    auto first = document.insert_item("one");
    auto bad = recurring("two", "2026-01-05T09:00:00+01:00", std::nullopt, "biweekly");
    auto last = document.insert_item("three");
    auto status = document->toggle_done({first, bad, last}, kNow);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), kRecurrenceFormMessage);
    EXPECT_EQ(column("done_at", first), kNowText);
    EXPECT_EQ(column("done_at", bad), std::nullopt);
    EXPECT_EQ(column("done_at", last), std::nullopt);
    EXPECT_EQ(item_count(), 3);
}

// The same text gets the automatic Calls row in the first test; with filing off the next
// occurrence is given no category at all.
TEST_F(ItemCompletion, FilingOffGivesTheNextOccurrenceNoAutomaticRows) {
    document.set_meta("document.automatic_filing", "off");
    auto id = recurring("call Bob", "2026-01-05T09:00:00+01:00", std::nullopt, "daily");
    ASSERT_TRUE(document->toggle_done({id}, kNow).ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories WHERE item_id=?1", newest()),
              0);
}

}  // namespace
}  // namespace zq
