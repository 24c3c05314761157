/*
 * Checks how update_item turns an ItemPatch into stored columns, filing and values, and what
 * remains when part of a patch is refused. The fixture captures one item before each test; tests
 * then patch it and read the row back through SQL. Text, note, dates, priority and recurrence
 * succeed or roll back together, whereas the numeric value is written after they are committed.
 * The last test uses its own document and passes explicit times to show that stamps and rules
 * follow them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "date/recurrence/recurrence.hpp"
#include "support/scratch_document.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::ScratchDocument;

class ItemEdit : public ::testing::Test {
protected:
    // The item comes in through add_item, the normal capture, so it starts with that path's
    // defaults: priority 3, an empty note and recurrence, and no when date. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        auto added = document->add_item("write report");
        ASSERT_TRUE(added.ok());
        id = *added;
    }
    std::optional<std::string> column(const std::string& name) {
        return document.text_of("SELECT " + name + " FROM items WHERE id=?1", id);
    }

    ScratchDocument document;
    std::int64_t id = 0;
};

// Values outside 1 to 5 are moved to the nearer end and not refused: 9 is stored as 5, both 0 and
// -3 as 1, and 4 stays as it is.
TEST_F(ItemEdit, PriorityIsClampedToOneToFive) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{9, 5}, {0, 1}, {-3, 1}, {4, 4}};
    for (auto [given, stored] : cases) {
        ItemPatch patch;
        patch.priority = given;
        ASSERT_TRUE(document->update_item(id, patch).ok());
        EXPECT_EQ(document.int_of("SELECT priority FROM items WHERE id=?1", id), stored) << given;
    }
}

TEST_F(ItemEdit, TextIsTrimmedAndRefiled) {
    ItemPatch patch;
    // The leading character is a no-break space, so trimming has to know Unicode blanks and not
    // just ASCII ones. Filing then runs on the new text and adds the automatic Calls row.
    patch.text = "\u00A0 call the plumber \t";
    ASSERT_TRUE(document->update_item(id, patch).ok());
    EXPECT_EQ(column("text"), "call the plumber");
    EXPECT_TRUE(document.has_assignment(id, "Calls", "automatic"));
}

// A clearable field has three states: left out keeps the column, set writes it and clear stores
// NULL. The note is stored with its blanks, unlike the text, which is trimmed.
TEST_F(ItemEdit, FieldsLeftOutStayClearedOnesBecomeNull) {
    ItemPatch set;
    set.when = ClearableChange<std::string>::set("2026-03-01T09:00:00+00:00");
    set.alarm = ClearableChange<std::string>::set("2026-03-01T08:00:00+00:00");
    set.note = "  keep the blanks  ";
    ASSERT_TRUE(document->update_item(id, set).ok());
    EXPECT_EQ(column("note"), "  keep the blanks  ");

    // A fresh patch, so that only the alarm is mentioned; when, note and text must come through
    // unchanged.
    ItemPatch clear_alarm;
    clear_alarm.alarm = ClearableChange<std::string>::clear();
    ASSERT_TRUE(document->update_item(id, clear_alarm).ok());
    EXPECT_EQ(column("when_at"), "2026-03-01T09:00:00+00:00");
    EXPECT_EQ(column("alarm_at"), std::nullopt);
    EXPECT_EQ(column("note"), "  keep the blanks  ");
    EXPECT_EQ(column("text"), "write report");
}

// Three blanks trim to nothing, which is refused. The note in the same patch is valid, but it is
// not kept either, because the fields are written as one unit.
TEST_F(ItemEdit, BlankTextIsRefusedAndTheWholePatchRollsBack) {
    ItemPatch patch;
    patch.text = "   ";
    patch.note = "not stored";
    auto status = document->update_item(id, patch);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "item text cannot be empty");
    EXPECT_EQ(column("note"), "");
}

TEST_F(ItemEdit, RejectedRecurrenceRollsBackEveryField) {
    // The recurrence is checked only when the item has a when date. Without this line "biweekly"
    // would be accepted and nothing would roll back.
    document.exec("UPDATE items SET when_at='2026-03-01T09:00:00+00:00'");
    ItemPatch patch;
    patch.text = "call the bank";
    patch.priority = 1;
    patch.recurrence = "biweekly";
    auto status = document->update_item(id, patch);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), kRecurrenceFormMessage);
    EXPECT_EQ(column("text"), "write report");
    // 3 is the priority the item was captured with, not the 1 from the patch. The Calls check
    // further down shows that filing done for the refused text is undone as well.
    EXPECT_EQ(document.int_of("SELECT priority FROM items WHERE id=?1", id), 3);
    EXPECT_EQ(column("recurrence"), "");
    EXPECT_FALSE(document.has_assignment(id, "Calls", "automatic"));
}

// "daily" is a valid recurrence, so the first refusal comes from the new when date it is checked
// against. The stored item has no when date, so a check against the old row would have let it
// pass.
TEST_F(ItemEdit, RecurrenceIsCheckedAgainstThePatchsNewWhenDate) {
    ItemPatch patch;
    patch.when = ClearableChange<std::string>::set("not a date");
    patch.recurrence = "daily";
    EXPECT_FALSE(document->update_item(id, patch).ok());

    patch.when = ClearableChange<std::string>::set("2026-03-01T09:00:00+00:00");
    // Surrounding blanks are removed, but the letter case is stored as typed.
    patch.recurrence = "  Every 2 Weeks ";
    ASSERT_TRUE(document->update_item(id, patch).ok());
    EXPECT_EQ(column("recurrence"), "Every 2 Weeks");
}

// Two ways round the check: a blank recurrence is stored as an empty string even with a when date
// present, and a patch that clears the when date lets "biweekly" through, since the check looks at
// the date as it will be after the patch.
TEST_F(ItemEdit, RecurrenceIsNotCheckedWithoutAWhenDateOrWhenBlank) {
    document.exec("UPDATE items SET when_at='2026-03-01T09:00:00+00:00'");
    ItemPatch blank;
    blank.recurrence = " \t ";
    ASSERT_TRUE(document->update_item(id, blank).ok());
    EXPECT_EQ(column("recurrence"), "");

    ItemPatch cleared;
    cleared.when = ClearableChange<std::string>::clear();
    cleared.recurrence = "biweekly";
    ASSERT_TRUE(document->update_item(id, cleared).ok());
    EXPECT_EQ(column("recurrence"), "biweekly");
    EXPECT_EQ(column("when_at"), std::nullopt);
}

// The patch carries a recurrence but no when date, so the date has to come from the item's row.
// With no such row the update fails, unlike the patches in the next test, which have no recurrence
// and succeed without effect.
TEST_F(ItemEdit, RecurrenceOfAMissingItemIsTheNoRowError) {
    ItemPatch patch;
    patch.recurrence = "daily";
    auto status = document->update_item(id + 100, patch);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "query returned no rows");
}

TEST_F(ItemEdit, AMissingItemChangesNothing) {
    // Packs ids, texts, stamps and the number of assignments into one string, so a single
    // comparison notices a changed row, an added row or a stray assignment.
    const std::string rows =
        "SELECT (SELECT group_concat(id||text||updated_at) FROM items)||'/'||"
        "(SELECT COUNT(*) FROM item_categories)";
    const auto before = document.text_of(rows);
    // Also a text that match phrases would file: there is no item to file.
    for (const char* text : {"other", "call the plumber"}) {
        ItemPatch patch;
        patch.text = text;
        patch.note = "n";
        patch.priority = 1;
        auto status = document->update_item(id + 100, patch);
        EXPECT_TRUE(status.ok()) << text << ": " << status.error().chain_text();
        EXPECT_EQ(document.text_of(rows), before) << text;
    }
}

TEST_F(ItemEdit, FilingOffLeavesAutomaticRowsAlone) {
    // "false" turns filing off here just as "off" does in the completion tests.
    document.set_meta("document.automatic_filing", "false");
    ItemPatch patch;
    patch.text = "phone the bank";
    ASSERT_TRUE(document->update_item(id, patch).ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories WHERE item_id=?1", id), 0);
}

// The patch names no category; the number lands in the numeric category the document already has,
// Value, and the item is also assigned to it explicitly. Clearing deletes the value row instead of
// storing NULL in it.
TEST_F(ItemEdit, ValueIsSetAndClearedInTheNumericCategory) {
    ItemPatch set;
    set.value = ClearableChange<double>::set(12.5);
    ASSERT_TRUE(document->update_item(id, set).ok());
    const auto value_category = document.category_id("Value");
    EXPECT_EQ(document.text_of("SELECT CAST(numeric_value AS TEXT) FROM item_values "
                               "WHERE item_id=?1 AND category_id=?2",
                               id, value_category),
              "12.5");
    EXPECT_TRUE(document.has_assignment(id, "Value", "explicit"));

    ItemPatch clear;
    clear.value = ClearableChange<double>::clear();
    ASSERT_TRUE(document->update_item(id, clear).ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_values WHERE item_id=?1", id), 0);
}

// The value is written after the other fields have been committed, so its failure does not take
// them back: the note is stored although the call reports an error. Callers must not read an error
// from a patch with a value as "nothing changed".
TEST_F(ItemEdit, ValueWithoutANumericCategoryFailsAfterTheFieldsAreCommitted) {
    document.exec("DELETE FROM categories WHERE kind='numeric'");
    ItemPatch patch;
    patch.note = "committed";
    patch.value = ClearableChange<double>::set(1);
    auto status = document->update_item(id, patch);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(),
              "a numeric category is required before setting a numeric value");
    EXPECT_EQ(column("note"), "committed");
}

// The time passed in stamps every write and is the "now" the rules run at: a
// rule "due within a day" holds by that time, a date far from the machine's
// clock, on capture, on an edit, on completion and on an assignment toggle.
TEST(ItemEditAtAGivenTime, StampsAndRulesFollowTheTimePassedIn) {
    ScratchDocument document;
    document.exec("INSERT INTO categories(name) VALUES('Soon')");
    // The condition has to be saved before the captures below, which are expected to run it. It
    // produces conditional assignments, the word the soon helper looks for.
    ASSERT_TRUE(document->save_category_rules(document.category_id("Soon"), "due 1", "").ok());
    const OffsetDateTime now = *parse_rfc3339("2031-03-01T10:00:00+00:00");
    const OffsetDateTime later = *parse_rfc3339("2031-03-09T10:00:00+00:00");
    // Reports a failed capture and returns 0 in its place, because an ASSERT can't be used in a
    // lambda that returns a value.
    auto capture = [&](const char* text) {
        auto id = document->add_item(text, now);
        EXPECT_TRUE(id.ok()) << text;
        return id.ok() ? *id : 0;
    };
    auto soon = [&](std::int64_t id) { return document.has_assignment(id, "Soon", "conditional"); };

    // 2 March is the day after now, so the rule already holds at capture.
    EXPECT_TRUE(soon(capture("call the bank 2031-03-02 9am")));

    // Captured without a date, the item can't be due. The patch gives it one, and the rules run
    // again at the time passed to update_item.
    const std::int64_t edited = capture("pay rent");
    EXPECT_FALSE(soon(edited));
    ItemPatch patch;
    patch.when = ClearableChange<std::string>::set("2031-03-02T09:00:00+00:00");
    ASSERT_TRUE(document->update_item(edited, patch, now).ok());
    EXPECT_TRUE(soon(edited));
    EXPECT_EQ(document.text_of("SELECT updated_at FROM items WHERE id=?1", edited),
              format_rfc3339(now));

    // 10 March is nine days after now but only one after later. The category can therefore appear
    // only if completion runs the rules at the time it was given.
    const std::int64_t completed = capture("renew the lease 2031-03-10 9am");
    EXPECT_FALSE(soon(completed));
    ASSERT_TRUE(document->toggle_done({completed}, later).ok());
    EXPECT_TRUE(soon(completed));
    EXPECT_EQ(document.text_of("SELECT done_at FROM items WHERE id=?1", completed),
              format_rfc3339(later));

    // The toggled category is Calls, not Soon, so Soon can only come from the rules being run
    // again at the later time.
    const std::int64_t toggled = capture("book the movers 2031-03-10 9am");
    EXPECT_FALSE(soon(toggled));
    ASSERT_TRUE(document->toggle_assignment(toggled, document.category_id("Calls"), later).ok());
    EXPECT_TRUE(soon(toggled));
}

}  // namespace
}  // namespace zq
