/*
 * Runs each kind of rule action on one item and checks the rows it leaves. A test adds rules to
 * the item's category, applies them, then looks at four things: the item's fields and category
 * rows, whether the run was recorded, whether `updated_at` moved, and whether a watcher category
 * saw the effect in a further pass. A recorded run keeps an action from firing again, so tests
 * that run a rule a second time first delete the run rows. A failed action records none and can
 * simply be run again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/time_zone.hpp"
#include "support/rule_fixture.hpp"

namespace zq {
namespace {

// What `updated_at` holds as long as no action has written to the item. Equality with it shows
// that nothing was written, not merely that the value came out the same.
constexpr const char* kStamp = "2026-01-01T09:00:00+00:00";

// The rule's own category is Home and the item is in it explicitly, so every
// action runs on the first pass. A watcher category holds while the action's
// effect is visible: the conditions only see that effect when the action
// reported a change, because only then does another pass follow.
class RuleActions : public testing_support::RuleFixture {
protected:
    // The base set-up has to come first, since the helpers need its document. Home is the first
    // category and the item the first item, so later queries can rely on item 1 and on category 2
    // being the next one inserted.
    void SetUp() override {
        RuleFixture::SetUp();
        home = insert_category("Home");
        item = insert_item("wash up");
        assign(item, home);
    }

    // Adds a rule to Home with an empty condition and sort order 0, and returns its id for
    // `has_run`.
    std::int64_t action(std::string_view kind, std::string_view value) {
        return add_rule(home, "", kind, value, 0);
    }

    // Adds the watcher; `watched()` then tells whether a second pass saw the effect.
    void watch(std::string_view condition) {
        watcher = insert_category("Watcher");
        // The action kind is none, so this rule does nothing beyond giving or taking the
        // conditional row that `watched` looks for.
        add_rule(watcher, condition, "none", "", 1);
    }
    bool watched() { return has_row(item, watcher, "conditional"); }

    Status run() { return doc().apply_rules(item, now); }

    // Dereferences the result directly, so the item must exist and the column must not be NULL.
    std::string updated_at() { return *text_of("SELECT updated_at FROM items WHERE id=1"); }

    // Set before `SetUp` runs, as members are built first. Dates are stored in local time, so
    // without a fixed zone the expected offsets of +00:00 would depend on the machine.
    testing::ScopedTimeZone zone{"UTC"};
    std::int64_t home = 0, item = 0, watcher = 0;
};

TEST_F(RuleActions, AssignLooksUpItsTargetWithoutRegardToCase) {
    const auto target = insert_category("Target");
    // Starts out excluded, so the action has to replace that row and not just add an explicit one
    // beside it.
    assign(item, target, "excluded");
    const auto rule = action("assign", "TARGET");
    watch("category Target");
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(has_row(item, target, "explicit"));
    EXPECT_FALSE(has_row(item, target, "excluded"));
    EXPECT_TRUE(has_run(rule, item));
    EXPECT_TRUE(watched());
}

TEST_F(RuleActions, AssignWithABlankValueTakesTheOwnCategory) {
    const auto flagged = insert_category("Flagged");
    // The condition matches "wash up", so the item enters Flagged conditionally and the blank
    // value then names Flagged itself. Both rows exist side by side afterwards, one from the
    // condition and one from the action.
    add_rule(flagged, "text=wash", "assign", "", 0);
    watch("category Flagged");
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(has_row(item, flagged, "conditional"));
    EXPECT_TRUE(has_row(item, flagged, "explicit"));
}

TEST_F(RuleActions, AssignOfAnUnknownOrHeldTargetChangesNothingButRuns) {
    const auto unknown = action("assign", "Nowhere");
    const auto held = action("assign", "home");
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(has_run(unknown, item));
    EXPECT_TRUE(has_run(held, item));
    // The single row is the explicit one for Home from `SetUp`. Neither the unknown name nor the
    // category already held may add another, though both runs are recorded.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories"), 1);
}

TEST_F(RuleActions, ExcludeAddsAnExclusionAndDropsTheValue) {
    const auto hours = insert_category("Hours", std::nullopt, "numeric");
    assign(item, hours);
    insert_value(item, hours, 2.0);
    action("exclude", "hours");
    // The watcher holds at the start; a second pass sees Hours gone.
    watch("category Hours");
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(has_row(item, hours, "excluded"));
    // Exclude leaves the explicit row standing next to the new exclusion; remove, tested below,
    // deletes it.
    EXPECT_TRUE(has_row(item, hours, "explicit"));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_FALSE(watched());
}

TEST_F(RuleActions, ExcludeOfAnExcludedTargetIsNoChange) {
    const auto hours = insert_category("Hours");
    assign(item, hours, "excluded");
    const auto rule = action("exclude", "Hours");
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(has_run(rule, item));
    // Category 2 is Hours, inserted right after Home. One row means that the exclusion was not
    // doubled and nothing was added to it.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories WHERE category_id=2"), 1);
}

TEST_F(RuleActions, RemoveDropsTheExplicitRowAndExcludes) {
    const auto hours = insert_category("Hours", std::nullopt, "numeric");
    assign(item, hours);
    insert_value(item, hours, 2.0);
    action("remove", "Hours");
    watch("category Hours");
    ASSERT_TRUE(run().ok());
    // This is where remove differs from exclude: the explicit row goes as well, and only the
    // exclusion is left.
    EXPECT_FALSE(has_row(item, hours, "explicit"));
    EXPECT_TRUE(has_row(item, hours, "excluded"));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_FALSE(watched());
}

TEST_F(RuleActions, RemoveThatOnlyDropsAValueIsNoChange) {
    const auto hours = insert_category("Hours", std::nullopt, "numeric");
    // Already excluded and without an explicit row, so the stored value is all that is left for
    // the action to drop.
    assign(item, hours, "excluded");
    insert_value(item, hours, 2.0);
    const auto rule = action("remove", "Hours");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_TRUE(has_run(rule, item));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_conflicts"), 0);
}

TEST_F(RuleActions, PriorityIsClamped) {
    // Out-of-range numbers are pulled to the nearest end of 1 to 5, so 9 gives 5 and -2 gives 1. A
    // leading plus sign is accepted.
    for (auto [value, stored] : {std::pair{"9", 5}, std::pair{"-2", 1}, std::pair{"+2", 2}}) {
        exec("DELETE FROM category_rules");
        exec("DELETE FROM rule_action_runs");
        // Back to 3, which none of the expected results equals, so each round has to write for its
        // check to pass. The old rule and its run row are gone by then, which leaves one rule,
        // ready to fire.
        exec("UPDATE items SET priority=3");
        action("priority", value);
        ASSERT_TRUE(run().ok()) << value;
        EXPECT_EQ(query_int("SELECT priority FROM items"), stored) << value;
    }
}

TEST_F(RuleActions, PriorityChangeIsSeenByTheNextPass) {
    action("priority", "1");
    watch("priority = 1");
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(watched());
    EXPECT_NE(updated_at(), kStamp);
}

TEST_F(RuleActions, TheSamePriorityWritesNothing) {
    // The item already has priority 3, so the action runs but must leave `updated_at` alone.
    action("priority", "3");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(updated_at(), kStamp);
}

TEST_F(RuleActions, AFailingActionStaysArmedWhileEarlierWritesStay) {
    const auto target = insert_category("Target");
    const auto first = add_rule(home, "", "assign", "Target", 0);
    // Sort order 1 puts it after the assign rule, so that there is an earlier write to keep when
    // "high" fails to parse.
    const auto failing = add_rule(home, "", "priority", "high", 1);
    // The second attempt must fail in the same way. The failing rule has no run row, so it fires
    // again, and the first rule's row and recorded run are still in place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto status = run();
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().message(), "invalid digit found in string");
        EXPECT_TRUE(has_row(item, target, "explicit"));
        EXPECT_TRUE(has_run(first, item));
        EXPECT_FALSE(has_run(failing, item));
    }
}

TEST_F(RuleActions, TwoRulesOnOneFieldInOnePassLeaveTheLaterOne) {
    // Both rules hold in the same pass and run by sort order, so 1 is written first and 5 replaces
    // it.
    add_rule(home, "", "priority", "1", 0);
    add_rule(home, "", "priority", "5", 1);
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(query_int("SELECT priority FROM items"), 5);
}

TEST_F(RuleActions, ValueUsesTheOwnNumericCategoryOrTheLowestNumericOne) {
    const auto second = insert_category("Second", std::nullopt, "numeric");
    const auto third = insert_category("Third", std::nullopt, "numeric");
    // Third is numeric itself, so its rule writes 2.5 there. Home is not, so its rule falls back
    // to the numeric category with the lowest id, which is Second, and writes 7.
    add_rule(third, "", "value", "2.5", 0);
    assign(item, third);
    action("value", "7");
    watch("numeric:Second = 7");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE category_id=" +
                        std::to_string(third) + " AND numeric_value=2.5"), 1);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE category_id=" +
                        std::to_string(second) + " AND numeric_value=7"), 1);
    // Storing the value also puts the item explicitly into the category; nothing else in this test
    // assigns Second.
    EXPECT_TRUE(has_row(item, second, "explicit"));
    EXPECT_TRUE(watched());
}

TEST_F(RuleActions, ValueEqualToTheStoredNumberIsNoChangeEvenWhenItDoesNotCount) {
    const auto hours = insert_category("Hours", std::nullopt, "numeric");
    // A value without any category row: the number is stored, but the item is not in Hours. The
    // action compares only the number, finds 4 equal to 4 and so does not add the explicit row
    // either.
    insert_value(item, hours, 4.0);
    action("value", "4");
    ASSERT_TRUE(run().ok());
    EXPECT_FALSE(has_row(item, hours, "explicit"));
}

TEST_F(RuleActions, ValueErrors) {
    // There is no numeric category yet, but the error is about the number: the value is parsed
    // before a category is looked for. With a readable number the missing category shows.
    action("value", "lots");
    EXPECT_EQ(run().error().message(), "invalid float literal");
    exec("UPDATE category_rules SET action_value='3'");
    EXPECT_EQ(run().error().message(), "value action needs a numeric category");
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_action_runs"), 0);
}

TEST_F(RuleActions, NumericSetsTheNamedCategory) {
    const auto hours = insert_category("Hours", std::nullopt, "numeric");
    // The name is written in lower case on purpose; the part before the equals sign finds Hours
    // regardless of case.
    action("numeric", "hours=2.5");
    watch("numeric:Hours = 2.5");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE numeric_value=2.5"), 1);
    EXPECT_TRUE(has_row(item, hours, "explicit"));
    EXPECT_TRUE(watched());
}

TEST_F(RuleActions, NumericErrors) {
    insert_category("Hours", std::nullopt, "numeric");
    insert_category("Plain");
    struct Case {
        const char* value;
        const char* message;
    };
    for (const Case& c : {Case{"Minutes=2", "numeric action category does not exist"},
                          Case{"Hours=x", "invalid float literal"},
                          Case{"Plain=2", "numeric values require a numeric category"},
                          Case{"Hours", "category value actions must use Category=value"}}) {
        // Only the rule has to go between the cases. A failed action leaves no run row, so there
        // is none to clear.
        exec("DELETE FROM category_rules");
        action("numeric", c.value);
        auto status = run();
        ASSERT_FALSE(status.ok()) << c.value;
        EXPECT_EQ(status.error().message(), c.message) << c.value;
    }
}

TEST_F(RuleActions, DateReadsAPhraseOrKeepsTheText) {
    const auto due = insert_category("Due", std::nullopt, "date");
    action("date", "Due=tomorrow");
    watch("date:Due = 2026-01-06T09:00:00+00:00");
    ASSERT_TRUE(run().ok());
    // Tomorrow is counted from the fixture's fixed time on 5 January, and a phrase without a time
    // of day gets 09:00.
    EXPECT_EQ(*text_of("SELECT date_value FROM item_values"), "2026-01-06T09:00:00+00:00");
    EXPECT_TRUE(has_row(item, due, "explicit"));
    EXPECT_TRUE(watched());

    exec("DELETE FROM category_rules WHERE action_kind='date'");
    exec("DELETE FROM rule_action_runs");
    // Nothing here reads as a date, so the text itself is stored. The when and alarm actions
    // refuse such text instead.
    action("date", "Due=someday soon");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(*text_of("SELECT date_value FROM item_values"), "someday soon");
}

TEST_F(RuleActions, DateStoresADateTimeAsTheSameInstantInLocalTime) {
    // Replaces the fixture's UTC for this test, because only a zone with clock changes shows
    // whether the right offset is chosen for each instant.
    testing::ScopedTimeZone zone("Europe/Berlin");
    insert_category("Due", std::nullopt, "date");
    // 01:00 UTC is the moment the clocks go forward, so 02:00 does not exist and the result is
    // 03:00+02:00. A space in place of the T and a small z are accepted.
    action("date", "Due=2026-03-29 01:00:00z");
    // In October the clocks go back at 01:00 UTC. 01:30 UTC is after that and becomes 02:30+01:00,
    // while the alarm below, 00:15 UTC, is before it and keeps +02:00.
    action("when", "2026-10-25T01:30:00Z");
    action("alarm", "2026-10-25T02:15:00+02:00");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(*text_of("SELECT date_value FROM item_values"), "2026-03-29T03:00:00+02:00");
    EXPECT_EQ(*text_of("SELECT when_at FROM items WHERE id=1"), "2026-10-25T02:30:00+01:00");
    EXPECT_EQ(*text_of("SELECT alarm_at FROM items WHERE id=1"), "2026-10-25T02:15:00+02:00");
}

TEST_F(RuleActions, DateErrors) {
    insert_category("Plain");
    action("date", "Due=tomorrow");
    EXPECT_EQ(run().error().message(), "date action category does not exist");
    // Changing the value in place is enough, as the failed run before was not recorded. Plain
    // exists but is not a date category, so the other check answers.
    exec("UPDATE category_rules SET action_value='Plain=tomorrow'");
    EXPECT_EQ(run().error().message(), "date values require a date category");
}

TEST_F(RuleActions, WhenAndAlarmReadDatePhrases) {
    action("when", "tomorrow");
    action("alarm", "today at 3pm");
    // Holds only when both fields are set, so one watcher covers both actions.
    watch("dated and alarm");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(*text_of("SELECT when_at FROM items"), "2026-01-06T09:00:00+00:00");
    EXPECT_EQ(*text_of("SELECT alarm_at FROM items"), "2026-01-05T15:00:00+00:00");
    EXPECT_TRUE(watched());
}

TEST_F(RuleActions, WhenAndAlarmRefuseTextWithoutADate) {
    action("when", "no date here");
    EXPECT_EQ(run().error().message(), "rule action has no recognizable date");
    // The same text under the other kind must give that kind's own message.
    exec("UPDATE category_rules SET action_kind='alarm'");
    EXPECT_EQ(run().error().message(), "rule action has no recognizable alarm date");
}

TEST_F(RuleActions, TheSameWhenDateWritesNothing) {
    // Exactly what "tomorrow" works out to, so the action finds nothing to change and leaves
    // `updated_at` as it was.
    exec("UPDATE items SET when_at='2026-01-06T09:00:00+00:00'");
    action("when", "tomorrow");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(updated_at(), kStamp);
}

TEST_F(RuleActions, RepeatChecksTheRecurrenceOnlyAgainstAWhenDate) {
    // An interval of zero is invalid, but the item has no when date yet and so the text is stored
    // unchecked.
    action("repeat", "every 0 days");
    watch("recurring");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(*text_of("SELECT recurrence FROM items"), "every 0 days");
    EXPECT_TRUE(watched());

    // Now there is a when date, so the same rule must fail, and the recurrence must stay empty.
    // The run row is deleted because the first run succeeded and was recorded.
    exec("UPDATE items SET recurrence='', when_at='2026-01-06T09:00:00+00:00'");
    exec("DELETE FROM rule_action_runs");
    EXPECT_EQ(run().error().message(), "recurrence interval must be greater than zero");
    EXPECT_EQ(*text_of("SELECT recurrence FROM items"), "");
}

TEST_F(RuleActions, DoneMarksAnOpenRecurringItemWithoutANextOccurrence) {
    exec("UPDATE items SET recurrence='weekly', when_at='2026-01-06T09:00:00+00:00'");
    action("done", "yes");
    watch("done");
    ASSERT_TRUE(run().ok());
    EXPECT_NE(text_of("SELECT done_at FROM items"), std::nullopt);
    // Still one item: the done action only sets `done_at` and does not create the next occurrence
    // of the weekly item.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM items"), 1);
    EXPECT_TRUE(watched());
}

TEST_F(RuleActions, DoneWithANoWordReopens) {
    exec("UPDATE items SET done_at='2026-01-02T09:00:00+00:00'");
    // Not a yes word, so the action clears `done_at` on an item that was done.
    action("done", "later");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(text_of("SELECT done_at FROM items"), std::nullopt);
    EXPECT_NE(updated_at(), kStamp);
}

TEST_F(RuleActions, DiscardTakesOnlyAYesWord) {
    action("discard", "nope");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(query_int("SELECT discarded FROM items"), 0);
    // Blanks around the word and its case do not matter, and "done" counts as yes. The run row has
    // to go as well, because the run with "nope" was recorded although it changed nothing.
    exec("UPDATE category_rules SET action_value=' DONE '");
    exec("DELETE FROM rule_action_runs");
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(query_int("SELECT discarded FROM items"), 1);
    EXPECT_NE(updated_at(), kStamp);
}

// Read as binary so that line ends are compared as written. A missing file gives an empty string,
// just like an empty one, so tests that care about the difference ask the file system.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST_F(RuleActions, ExportAppendsOneLinePerEntryIntoTheCategory) {
    const std::string path = dir_.file("out.jsonl");
    exec("UPDATE items SET note='n'");
    // The format is taken regardless of case, and the blanks around the bar are dropped from both
    // the format and the path.
    action("export", "JSONL | " + path);
    ASSERT_TRUE(run().ok());
    ASSERT_TRUE(run().ok());
    const std::string line = "{\"id\":1,\"text\":\"wash up\",\"note\":\"n\",\"categories\":\"Home\"}\n";
    EXPECT_EQ(read_file(path), line);
    // Leaving the category arms the export again; entering it writes a second line.
    exec("DELETE FROM item_categories");
    ASSERT_TRUE(run().ok());
    assign(item, home);
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(read_file(path), line + line);
}

TEST_F(RuleActions, ExportCsvLine) {
    const std::string path = dir_.file("out.csv");
    action("export", "csv|" + path);
    ASSERT_TRUE(run().ok());
    // The id stands bare while the text fields are quoted, even the empty note.
    EXPECT_EQ(read_file(path), "1,\"wash up\",\"\",\"Home\"\n");
}

TEST_F(RuleActions, ExportFailures) {
    const std::string xml = dir_.file("out.txt");
    action("export", "xml|" + xml);
    EXPECT_EQ(run().error().message(), "rule export format must be jsonl or csv");
    // The file exists although the export failed: the format is judged only after the file has
    // been opened. A missing bar or a refused ending, below, is found before that, so no file
    // appears.
    EXPECT_TRUE(std::filesystem::exists(xml));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM rule_action_runs"), 0);

    exec("DELETE FROM category_rules");
    const std::string plain = dir_.file("plain.jsonl");
    action("export", plain);
    EXPECT_EQ(run().error().message(), "export action must use format|path");
    EXPECT_FALSE(std::filesystem::exists(plain));

    exec("DELETE FROM category_rules");
    action("export", "jsonl|" + dir_.file("profile.sh"));
    EXPECT_EQ(run().error().message(),
              "rule export path must end in .jsonl, .json, .csv, .txt or .log");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("profile.sh")));
}

}  // namespace
}  // namespace zq
