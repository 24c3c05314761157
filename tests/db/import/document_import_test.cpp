/*
 * Imports text files and calendars into scratch documents and reads the rows back by SQL. Plain
 * text gives one item per line that is not blank, a calendar one item per component with a
 * summary, and the extension decides between the two. Small files pin down single fields and
 * errors through the `DocumentImport` fixture. The later tests run the same input through a
 * document without rules and one with an idle rule, which takes the components or lines one at a
 * time, and demand equal rows. Failure tests check that what came before the failing entry stays
 * and that nothing of that entry does.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_document.hpp"
#include "support/time_zone.hpp"
#include "util/local_time.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::ScratchDocument;

// The time passed to most imports below. Phrases such as "tomorrow" are read against it, so they
// give 2026-01-06.
const OffsetDateTime kNow = parse_rfc3339("2026-01-05T10:00:00+00:00").value();

// A calendar of `count` to-dos "task 0", "task 1", ... (more than 5000 take
// several commits), with what calendars carry: notes, dates, recurrences,
// priorities, categories, completions and folded lines. Every seventh has no
// summary: an entry that makes no item. The one at `failing` is "fails here",
// in a new category "Fresh" and done.
std::string long_calendar(int count, int failing = -1) {
    // The fields depend on the index alone, so a test can work out any component. Component 0 is a
    // to-do with the folded summary "task 0", a note, the date 2026-03-10, a two-week recurrence,
    // the categories Home and Errands, and a completion.
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += i % 2 ? "BEGIN:VEVENT\r\n" : "BEGIN:VTODO\r\n";
        // The default of -1 matches no index. The completion matters: the tests refuse the update
        // of `done_at`, which comes after the item and its new category have been written.
        if (i == failing) {
            text += "SUMMARY:fails here\r\nCATEGORIES:Fresh\r\nSTATUS:COMPLETED\r\n";
        } else if (i % 7 != 6) {
            // Every eleventh summary is folded inside the word: the line break and the one blank
            // after it are dropped, so "ta" and "sk 11" read back as "task 11".
            text += i % 11 ? "SUMMARY:task " + n + "\r\n" : "SUMMARY:ta\r\n sk " + n + "\r\n";
        }
        if (i % 3 == 0) text += "DESCRIPTION:note " + n + "\\nline two\r\n";
        // The day runs from 10 to 28, so it has two digits and exists in March for any index.
        if (i % 2 == 0) text += "DTSTART:202603" + std::to_string(10 + i % 19) + "T090000Z\r\n";
        if (i % 8 == 0) text += "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n";
        // The remainder of 9 also gives values outside 1 to 5: component 9 has PRIORITY:0 and
        // component 17 has PRIORITY:8.
        if (i % 4 == 1) text += "PRIORITY:" + std::to_string(i % 9) + "\r\n";
        if (i % 5 == 0) text += i % 10 ? "CATEGORIES:Work\r\n" : "CATEGORIES:Home, Errands\r\n";
        if (i % 6 == 0) text += "STATUS:COMPLETED\r\n";
        text += i % 2 ? "END:VEVENT\r\n" : "END:VTODO\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// The texts `long_calendar` gives items for, in order, up to `end`.
std::string long_calendar_texts(int end) {
    // `end` is a component index and not a number of items: 8 gives the seven texts "task 0" to
    // "task 5" and "task 7", since component 6 has no summary.
    std::string texts;
    for (int i = 0; i < end; ++i) {
        if (i % 7 == 6) continue;
        if (!texts.empty()) texts += '|';
        texts += "task " + std::to_string(i);
    }
    return texts;
}

class DocumentImport : public ::testing::Test {
protected:
    // Writes `bytes` to a file of that name next to the document.
    std::string write(const std::string& name, const std::string& bytes) {
        // The given name ends the path, so its extension is the one the import sees. Binary mode
        // keeps the line ends exactly as the test wrote them.
        const std::string path = document.path() + "." + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::size_t import_ok(const std::string& path) {
        auto imported = document->import_file(path, kNow);
        // An EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. On failure the result is 0 and the test goes on.
        EXPECT_TRUE(imported.ok()) << imported.error().chain_text();
        return imported.ok() ? *imported : 0;
    }
    std::int64_t item_count() { return document.int_of("SELECT COUNT(*) FROM items"); }
    std::int64_t last_item() { return document.int_of("SELECT MAX(id) FROM items"); }
    std::optional<std::string> column(const char* name, std::int64_t id) {
        // The column name becomes part of the SQL text, as a name cannot be bound; the id is
        // bound. A null column comes back as an empty optional.
        return document.text_of(std::string("SELECT ") + name + " FROM items WHERE id=?1", id);
    }
    // The names of the categories the item counts in by an explicit row.
    std::string explicit_categories(std::int64_t id) {
        // `group_concat` over no rows is null, which is turned into an empty string. The inner
        // query sorts by name, so the expected lists are in alphabetical order.
        return document
            .text_of(
                "SELECT COALESCE(group_concat(name, '|'), '') FROM (SELECT c.name FROM "
                "item_categories ic JOIN categories c ON c.id=ic.category_id WHERE "
                "ic.item_id=?1 AND ic.assignment='explicit' ORDER BY c.name)",
                id)
            .value_or("");
    }

    ScratchDocument document;
};

TEST_F(DocumentImport, PlainTextGivesOneTrimmedItemPerNonBlankLine) {
    const std::string path =
        write("notes.txt", "  call Ann tomorrow at 3pm \r\n\r\n \t \r\nbuy milk\r\n");
    // Four lines are read, but the empty one and the one of blanks and a tab give no item. The
    // phrase in the first sets its date, and its word "call" puts it into Calls automatically.
    EXPECT_EQ(import_ok(path), 2u);
    ASSERT_EQ(item_count(), 2);
    EXPECT_EQ(column("text", 1), "call Ann tomorrow at 3pm");
    EXPECT_EQ(column("when_at", 1), "2026-01-06T15:00:00+00:00");
    EXPECT_TRUE(document.has_assignment(1, "Calls", "automatic"));
    EXPECT_EQ(column("text", 2), "buy milk");
    EXPECT_EQ(column("when_at", 2), std::nullopt);
}

TEST_F(DocumentImport, OnlyTheIcsExtensionSelectsTheCalendarReader) {
    const std::string calendar =
        "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:Water plants\nEND:VTODO\nEND:VCALENDAR\n";
    // Read as text, the five calendar lines are five items. The second file has the same bytes but
    // the extension "ICS", which is matched without regard to case.
    EXPECT_EQ(import_ok(write("notes.txt", calendar)), 5u);
    EXPECT_EQ(column("text", 1), "BEGIN:VCALENDAR");
    EXPECT_EQ(import_ok(write("notes.ICS", calendar)), 1u);
    EXPECT_EQ(column("text", last_item()), "Water plants");
}

TEST_F(DocumentImport, ReadsAToDoIntoAnItem) {
    const std::string path = write("todo.ics",
                                   "BEGIN:VCALENDAR\r\n"
                                   "BEGIN:VTODO\r\n"
                                   "SUMMARY:Quarterly report for the\r\n"
                                   "  board friday\r\n"
                                   "DESCRIPTION:Path C:\\\\new\\nsecond line\r\n"
                                   "DUE:20260301T103000Z\r\n"
                                   "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"
                                   "PRIORITY:1\r\n"
                                   "END:VTODO\r\n"
                                   "END:VCALENDAR\r\n");
    // Unfolding removes the line break and one blank. The continuation starts with two, so the
    // second remains as the space before "board".
    EXPECT_EQ(import_ok(path), 1u);
    EXPECT_EQ(column("text", 1), "Quarterly report for the board friday");
    // The escapes are undone from left to right: the doubled backslash gives one backslash and the
    // "n" of "new" stays a letter, while the later `\n` becomes a line break.
    EXPECT_EQ(column("note", 1), "Path C:\\new\nsecond line");
    // The component's date replaces the one read from the summary's phrase.
    EXPECT_EQ(column("when_at", 1), "2026-03-01T10:30:00+00:00");
    EXPECT_EQ(column("recurrence", 1), "every 2 weeks");
    EXPECT_EQ(document.int_of("SELECT priority FROM items WHERE id=1"), 1);
    EXPECT_EQ(column("done_at", 1), std::nullopt);
}

// This differs from plain text, where "tomorrow" sets the date. The file also has no VCALENDAR
// lines around the component, which is accepted.
TEST_F(DocumentImport, ASummaryPhraseWithoutDtstartOrDueLeavesNoDate) {
    EXPECT_EQ(import_ok(write("a.ics", "BEGIN:VTODO\nSUMMARY:call Bob tomorrow\nEND:VTODO\n")), 1u);
    EXPECT_EQ(column("when_at", 1), std::nullopt);
}

TEST_F(DocumentImport, LocalAndDateOnlyValuesUseTheLocalZone) {
    std::optional<testing::ScopedTimeZone> zone;
    // Berlin has different offsets in July and January, so the two expected times also show that
    // the offset is taken for the date in question.
    zone.emplace("Europe/Berlin");
    const std::string path =
        write("zone.ics",
              "BEGIN:VEVENT\nSUMMARY:Concert\n"
              "DTSTART;TZID=America/New_York:20260701T200000\nEND:VEVENT\n"
              "BEGIN:VTODO\nSUMMARY:Taxes\nDUE;VALUE=DATE:20260131\nEND:VTODO\n");
    const std::size_t imported = import_ok(path);
    // Ends the time zone before the expectations run; the rows already hold their offsets as text.
    zone.reset();
    EXPECT_EQ(imported, 2u);
    // The TZID is not applied: 20:00 is kept as a local time in Berlin instead of being converted
    // from New York. A date without a time is placed at 09:00.
    EXPECT_EQ(column("when_at", 1), "2026-07-01T20:00:00+02:00");
    EXPECT_EQ(column("when_at", 2), "2026-01-31T09:00:00+01:00");
}

TEST_F(DocumentImport, PriorityIsLimitedToOneToFive) {
    const std::string path = write("p.ics",
                                   "BEGIN:VTODO\nSUMMARY:nine\nPRIORITY:9\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:zero\nPRIORITY:0\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:word\nPRIORITY:high\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:huge\nPRIORITY:-99999999999\nEND:VTODO\n");
    EXPECT_EQ(import_ok(path), 4u);
    // 9 is lowered to 5 and 0 raised to 1. "high" is no number and leaves the default 3. The last
    // value does not fit into 32 bits and must still end at 1 instead of wrapping round.
    EXPECT_EQ(document.text_of("SELECT group_concat(priority, ',') FROM (SELECT priority FROM "
                               "items ORDER BY id)"),
              "5,1,3,1");
}

TEST_F(DocumentImport, CategoriesAreFoundOrCreatedAndAssignedOnce) {
    const std::string path = write("c.ics",
                                   "BEGIN:VTODO\nSUMMARY:one\nCATEGORIES:Work, Home,,tasks\n"
                                   "END:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:two\nCATEGORIES:Work, Home\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:three\nCATEGORIES:Rock\\, Paper\n"
                                   "END:VTODO\n");
    EXPECT_EQ(import_ok(path), 3u);
    // The blank before Home is trimmed and the empty name between the two commas is passed over.
    // "tasks" finds the existing Tasks, so the item is assigned under that spelling.
    EXPECT_EQ(explicit_categories(1), "Home|Tasks|Work");
    EXPECT_EQ(explicit_categories(2), "Home|Work");
    // An escaped comma belongs to the name, so this is one category and not two.
    EXPECT_EQ(explicit_categories(3), "Rock, Paper");
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM categories WHERE name IN ('Work','Home')"), 2);
    // BINARY compares byte by byte whatever collation the column has, so Tasks does not match and
    // a second category spelled "tasks" would be found.
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM categories WHERE name='tasks' COLLATE BINARY"),
              0);
    const std::int64_t work = document.category_id("Work");
    // A category made by an import is a plain one at the top level. It has no match text, so it
    // does not start to collect other items by their wording.
    EXPECT_EQ(document.int_of("SELECT parent_id IS NULL AND kind='standard' AND match_text='' "
                              "AND exclusive=0 FROM categories WHERE id=?1",
                              work),
              1);
}

// The word "call" already puts the item into Calls automatically. The CATEGORIES line then finds
// it there and must not turn the row into an explicit one or add a second.
TEST_F(DocumentImport, ACategoryTheItemAlreadyCountsInIsLeftAlone) {
    const std::string path =
        write("f.ics", "BEGIN:VTODO\nSUMMARY:call Ann\nCATEGORIES:Calls\nEND:VTODO\n");
    EXPECT_EQ(import_ok(path), 1u);
    EXPECT_TRUE(document.has_assignment(1, "Calls", "automatic"));
    EXPECT_FALSE(document.has_assignment(1, "Calls", "explicit"));
    EXPECT_FALSE(document.has_assignment(1, "Calls", "excluded"));
}

TEST_F(DocumentImport, CompletionMarksTheItemDone) {
    const std::string path = write("d.ics",
                                   "BEGIN:VTODO\nSUMMARY:status only\nSTATUS:COMPLETED\n"
                                   "RRULE:FREQ=DAILY\nDTSTART:20260101T090000Z\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:completed only\n"
                                   "COMPLETED:20260102T080000Z\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:open\nSTATUS:NEEDS-ACTION\nEND:VTODO\n");
    EXPECT_EQ(import_ok(path), 3u);
    // STATUS alone carries no time, so the time of the import is taken. The second item has a
    // COMPLETED time, which is used for both `done_at` and `updated_at`.
    EXPECT_EQ(column("done_at", 1), "2026-01-05T10:00:00+00:00");
    EXPECT_EQ(column("updated_at", 1), "2026-01-05T10:00:00+00:00");
    EXPECT_EQ(column("done_at", 2), "2026-01-02T08:00:00+00:00");
    EXPECT_EQ(column("updated_at", 2), "2026-01-02T08:00:00+00:00");
    EXPECT_EQ(column("done_at", 3), std::nullopt);
    // An open item is stamped with the time of the import, as a capture is.
    EXPECT_EQ(column("created_at", 3), "2026-01-05T10:00:00+00:00");
    EXPECT_EQ(column("updated_at", 3), "2026-01-05T10:00:00+00:00");
    // Marking done is not a completion: no next occurrence.
    EXPECT_EQ(item_count(), 3);
}

// The fields of the nested alarm count as fields of the to-do around it, so its DESCRIPTION comes
// later and replaces the first one. The end of the alarm does not end the to-do.
TEST_F(DocumentImport, AnAlarmInsideAToDoActsOnTheToDo) {
    const std::string path = write("n.ics",
                                   "BEGIN:VTODO\nSUMMARY:Dentist\nDESCRIPTION:Bring the card\n"
                                   "BEGIN:VALARM\nDESCRIPTION:Reminder\nEND:VALARM\nEND:VTODO\n");
    EXPECT_EQ(import_ok(path), 1u);
    EXPECT_EQ(column("note", 1), "Reminder");
}

// A summary of blanks counts as none. The last component has a summary but no END line, so it is
// dropped without an error, and a calendar without components imports nothing.
TEST_F(DocumentImport, SkipsComponentsWithoutSummaryAndOneLeftOpen) {
    const std::string path = write("o.ics",
                                   "BEGIN:VTODO\nSUMMARY: \t \nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:kept\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:cut off\n");
    EXPECT_EQ(import_ok(path), 1u);
    EXPECT_EQ(item_count(), 1);
    EXPECT_EQ(import_ok(write("empty.ics", "BEGIN:VCALENDAR\nEND:VCALENDAR\n")), 0u);
}

TEST_F(DocumentImport, AnEditErrorStopsTheImportAndKeepsTheItemsBefore) {
    const std::string path = write("e.ics",
                                   "BEGIN:VTODO\nSUMMARY:first\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:second\nDUE:20260301\n"
                                   "RRULE:FREQ=DAILY;INTERVAL=0\nDESCRIPTION:note\nEND:VTODO\n"
                                   "BEGIN:VTODO\nSUMMARY:third\nEND:VTODO\n");
    // The interval of 0 is refused in the middle of the second component, after its summary and
    // due date. The third is never reached, and the count in the cause covers the first alone.
    auto imported = document->import_file(path, kNow);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message(), "recurrence interval must be greater than zero");
    EXPECT_EQ(imported.error().causes(),
              std::vector<std::string>{"1 item(s) were imported before the failure"});
    // Nothing of the failing component is left.
    EXPECT_EQ(item_count(), 1);
    EXPECT_EQ(column("text", last_item()), "first");
}

TEST_F(DocumentImport, EachComponentIsWholeOrNotThere) {
    // The last write of a component fails: its item, fields and new category go
    // too. (A trigger of this connection: the document's own triggers never run.)
    document.exec(
        "CREATE TEMP TRIGGER refuse_done BEFORE UPDATE OF done_at ON items "
        "WHEN NEW.text='second' BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");
    const std::string path =
        write("w.ics",
              "BEGIN:VTODO\nSUMMARY:first\nCATEGORIES:Old\nSTATUS:COMPLETED\nEND:VTODO\n"
              "BEGIN:VTODO\nSUMMARY:second\nDESCRIPTION:n\nCATEGORIES:Fresh\n"
              "STATUS:COMPLETED\nEND:VTODO\n");
    // The first component is completed too, but the trigger fires for the text "second" alone, so
    // the same steps succeed once and fail once.
    auto imported = document->import_file(path, kNow);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message(), "injected failure");
    EXPECT_EQ(imported.error().causes(),
              std::vector<std::string>{"1 item(s) were imported before the failure"});
    EXPECT_EQ(item_count(), 1);
    EXPECT_EQ(explicit_categories(1), "Old");
    EXPECT_EQ(column("done_at", 1), "2026-01-05T10:00:00+00:00");
    // `category_id` gives 0 for a name that is not in the document. Fresh was made for the failing
    // component and has to go with it, while Old stays with the first.
    EXPECT_EQ(document.category_id("Fresh"), 0);
}

TEST_F(DocumentImport, TheRulesRunOnTheWholeComponentAfterItsCommit) {
    const std::int64_t work = document.add_category("Work", "");
    // The condition is empty and the action sets priority 1.
    ASSERT_TRUE(document->save_category_rules(work, "", "priority:1").ok());
    const std::string path =
        write("r.ics", "BEGIN:VTODO\nSUMMARY:plan\nPRIORITY:4\nCATEGORIES:work\nEND:VTODO\n");
    EXPECT_EQ(import_ok(path), 1u);
    EXPECT_EQ(explicit_categories(1), "Work");
    // The file says 4. Had the rule run when the item was first inserted, the component's own
    // priority would have been written over its result; ending at 1 shows that it ran afterwards.
    EXPECT_EQ(document.int_of("SELECT priority FROM items WHERE id=1"), 1);
}

TEST_F(DocumentImport, UnreadableFilesFailBeforeAnythingIsImported) {
    struct Case {
        std::string path;
        std::string cause;
    };
    const Case cases[] = {
        {write("bad.txt", "first line\ncaf\xE9\n"), "stream did not contain valid UTF-8"},
        {write("bad.ics", "BEGIN:VTODO\nSUMMARY:caf\xE9\nEND:VTODO\n"),
         "stream did not contain valid UTF-8"},
        {write("nul.txt", std::string("first\nsec\0ond\n", 14)), "file holds a NUL byte"},
        {write("nul.ics", std::string("BEGIN:VTODO\nSUMMARY:a\0b\nEND:VTODO\n", 34)),
         "file holds a NUL byte"},
        {document.path() + ".missing.ics", "No such file or directory"},
        // Found only after several commit groups' worth of components.
        {write("late.ics", long_calendar(5003) + "BEGIN:VTODO\nSUMMARY:caf\xE9\nEND:VTODO\n"),
         "stream did not contain valid UTF-8"},
    };
    // The cases share one document, so the single count after the loop covers them together. The
    // two cases with a NUL give their lengths, 14 and 34, because a literal without one would end
    // at the NUL.
    for (const auto& c : cases) {
        auto imported = document->import_file(c.path);
        ASSERT_FALSE(imported.ok()) << c.path;
        EXPECT_EQ(imported.error().message(), "could not read " + c.path);
        EXPECT_EQ(imported.error().causes(), std::vector<std::string>{c.cause}) << c.path;
    }
    // The late file has 5003 good components before the bad byte, more than one commit takes. No
    // item at all means the whole file is checked before the first is stored.
    EXPECT_EQ(item_count(), 0);
}

TEST_F(DocumentImport, PlainTextEndsLinesAtLineFeedsCrLfAndLoneCarriageReturns) {
    // The two carriage returns after "two" enclose a blank line, which gives no item. The last
    // line ends in a lone one and adds no empty item after it.
    EXPECT_EQ(import_ok(write("cr.txt", "one\rtwo\r\rthree\r\nfour\nfive\r")), 5u);
    EXPECT_EQ(document.text_of("SELECT group_concat(text, '|') FROM (SELECT text FROM items "
                               "ORDER BY id)"),
              "one|two|three|four|five");
}

TEST_F(DocumentImport, AFoldInsideAMultiByteCharacterReadsBackWhole) {
    // "Caf\u00e9 \u65e5\u672c" folded between the bytes of \u00e9 and inside \u65e5.
    const std::string path = write("fold.ics",
                                   "BEGIN:VTODO\r\nSUMMARY:Caf\xC3\r\n \xA9 \xE6\x97\r\n"
                                   "\t\xA5\xE6\x9C\xAC\r\nEND:VTODO\r\n");
    // The raw bytes are not valid UTF-8, as line breaks stand inside two of the characters. The
    // pieces therefore have to be joined before the encoding is checked. The second fold starts
    // with a tab, which counts like a blank.
    EXPECT_EQ(import_ok(path), 1u);
    EXPECT_EQ(column("text", 1), "Caf\u00e9 \u65e5\u672c");
}

TEST_F(DocumentImport, DropsOneByteOrderMark) {
    // Without dropping the mark, the first text would start with an invisible character.
    EXPECT_EQ(import_ok(write("bom.txt", "\xEF\xBB\xBFwith mark\n")), 1u);
    EXPECT_EQ(column("text", 1), "with mark");
    // The literal is split after the mark because a hex escape takes as many hex digits as follow,
    // and the B of BEGIN is one. In a calendar the mark would also keep the first line from being
    // read as BEGIN.
    EXPECT_EQ(import_ok(write("bom.ics",
                              "\xEF\xBB\xBF"
                              "BEGIN:VTODO\nSUMMARY:x\nEND:VTODO\n")),
              1u);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Every row a capture writes, as text, for comparing two documents.
std::string captured_rows(ScratchDocument& document) {
    return document
        .text_of(
            "SELECT group_concat(row, ';') FROM (SELECT i.id || '|' || i.text || '|' || "
            "COALESCE(i.when_at, '-') || '|' || i.created_at || '|' || i.updated_at || '|' || "
            "i.sort_order || '|' || i.priority || '|' || COALESCE((SELECT group_concat("
            "ic.category_id || ic.assignment, ',') FROM (SELECT * FROM item_categories "
            "WHERE item_id=i.id ORDER BY category_id, assignment) ic), '') AS row "
            "FROM items i WHERE i.discarded=0 ORDER BY i.id)")
        .value_or("");
}

class PlainTextImport : public ::testing::Test {
protected:
    std::string write(ScratchDocument& document, const std::string& bytes) {
        // One fixed name per document: a second call replaces the first file. The document is a
        // parameter because the tests below use several at once.
        const std::string path = document.path() + ".lines.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(PlainTextImport, GivesTheSameRowsWithAndWithoutEnabledRules) {
    std::string lines;
    for (int i = 0; i < 1200; ++i) {
        const std::string number = std::to_string(i);
        lines += i % 2 ? "call Ann " + number + " tomorrow\n" : "note " + number + "\n";
    }
    ScratchDocument plain;
    ScratchDocument ruled;
    // A rule whose action does nothing sends every line through the capture
    // one at a time.
    ruled.exec(
        "INSERT INTO category_rules(category_id,condition_expr,action_kind) VALUES(5,'','none')");
    for (ScratchDocument* document : {&plain, &ruled}) {
        // A discarded item stays in the table and takes part in the numbering. It has sort order
        // 1, so the 1200 lines get 2 to 1201.
        auto id = (*document)->add_item("already there", kNow);
        ASSERT_TRUE(id.ok());
        ASSERT_TRUE((*document)->discard_items({*id}, true).ok());
        auto imported = (*document)->import_file(write(*document, lines), kNow);
        ASSERT_TRUE(imported.ok()) << imported.error().chain_text();
        EXPECT_EQ(*imported, 1200u);
    }
    EXPECT_EQ(plain.int_of("SELECT MAX(sort_order) FROM items"), 1201);
    const std::string rows = captured_rows(plain);
    // Compared as a condition, so that a failure does not print both sets of 1200 rows.
    EXPECT_TRUE(rows == captured_rows(ruled)) << "the rows differ";
    EXPECT_NE(rows.find("3|call Ann 1 tomorrow|2026-01-06T09:00:00+00:00|"), std::string::npos);
}

TEST_F(PlainTextImport, AFailingLineKeepsTheLinesBeforeIt) {
    ScratchDocument document;
    document.exec(
        "CREATE TEMP TRIGGER refuse_boom BEFORE INSERT ON items WHEN NEW.text = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'boom refused'); END");
    std::string lines;
    for (int i = 0; i < 700; ++i) lines += "line " + std::to_string(i) + "\n";
    lines += "boom\nafter\n";
    // The failing line is number 701. The 700 before it stay, numbered 1 to 700 without a gap, and
    // "after" is not read in.
    auto imported = document->import_file(write(document, lines), kNow);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message(), "boom refused");
    EXPECT_EQ(imported.error().causes(),
              std::vector<std::string>{"700 item(s) were imported before the failure"});
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items"), 700);
    EXPECT_EQ(document.int_of("SELECT MAX(sort_order) FROM items"), 700);
}

// New items go one above the largest sort order of any item, as the database
// computes it, also over stored orders that are negative, far apart or not
// integers: an import numbers its items as capturing them one by one does,
// with and without enabled rules, from text and from a calendar.
TEST_F(PlainTextImport, NumbersNewItemsAboveMixedSortOrders) {
    // The largest order, 41.5, belongs to a discarded item and is not an integer. The ids are 1 to
    // 4, which is why `new_orders` takes the items above 4.
    const char* kStored =
        "INSERT INTO items(text,created_at,updated_at,sort_order,discarded) "
        "VALUES('low','t','t',-7,0),('gap','t','t',40,0),('odd','t','t',41.5,1),"
        "('mid','t','t',3,0)";
    const std::string lines = "one\ntwo tomorrow\nthree\n";
    const std::string calendar =
        "BEGIN:VTODO\nSUMMARY:one\nEND:VTODO\nBEGIN:VTODO\nSUMMARY:two\nEND:VTODO\n"
        "BEGIN:VTODO\nSUMMARY:three\nEND:VTODO\n";
    auto new_orders = [](ScratchDocument& document) {
        return document
            .text_of(
                "SELECT group_concat(sort_order, ',') FROM (SELECT sort_order FROM items "
                "WHERE id>4 ORDER BY id)")
            .value_or("");
    };
    for (bool with_rule : {false, true}) {
        ScratchDocument captured;
        ScratchDocument from_text;
        ScratchDocument from_calendar;
        for (ScratchDocument* document : {&captured, &from_text, &from_calendar}) {
            document->exec(kStored);
            if (with_rule) {
                document->exec(
                    "INSERT INTO category_rules(category_id,condition_expr,action_kind) "
                    "VALUES(5,'','none')");
            }
        }
        // Capturing the texts one by one gives the numbering the two imports are measured against.
        for (const char* text : {"one", "two tomorrow", "three"}) {
            ASSERT_TRUE(captured->add_item(text, kNow).ok());
        }
        auto imported = from_text->import_file(write(from_text, lines), kNow);
        ASSERT_TRUE(imported.ok()) << imported.error().chain_text();
        const std::string path = from_calendar.path() + ".items.ics";
        std::ofstream(path, std::ios::binary) << calendar;
        imported = from_calendar->import_file(path, kNow);
        ASSERT_TRUE(imported.ok()) << imported.error().chain_text();

        // 41.5 + 1 = 42.5 for the first, then one more for each item. Rounding, or leaving out the
        // discarded item, would give other numbers.
        EXPECT_EQ(new_orders(captured), "42.5,43.5,44.5") << "rule " << with_rule;
        EXPECT_EQ(new_orders(from_text), new_orders(captured)) << "rule " << with_rule;
        EXPECT_EQ(new_orders(from_calendar), new_orders(captured)) << "rule " << with_rule;
    }
}

// The idle rule sends every component through the import one at a time,
// under a savepoint of its own; without it the components go in groups.
void add_idle_rule(ScratchDocument& document) {
    document.exec(
        "INSERT INTO category_rules(category_id,condition_expr,action_kind) VALUES(5,'','none')");
}

// Every row a calendar import writes, as text, but the time of writing
// (`updated_at` of an item not done).
std::string calendar_rows(ScratchDocument& document) {
    // `updated_at` is left out of the rows. As in `captured_rows`, null dates become "-", since a
    // single null would drop the whole row from the result.
    return document
        .text_of(
            "SELECT group_concat(row, ';') FROM (SELECT i.id || '|' || i.text || '|' || i.note || "
            "'|' || COALESCE(i.when_at, '-') || '|' || COALESCE(i.done_at, '-') || '|' || "
            "i.recurrence || '|' || i.created_at || '|' || i.sort_order || '|' || i.priority || "
            "'|' || COALESCE((SELECT group_concat(ic.category_id || ic.assignment, ',') FROM "
            "(SELECT * FROM item_categories WHERE item_id=i.id ORDER BY category_id, "
            "assignment) ic), '') AS row FROM items i ORDER BY i.id)")
        .value_or("");
}

std::string item_texts(ScratchDocument& document) {
    return document
        .text_of("SELECT group_concat(text, '|') FROM (SELECT text FROM items ORDER BY id)")
        .value_or("");
}

TEST(LongCalendarImport, GivesTheRowsOfOneComponentAtATime) {
    ScratchDocument grouped;
    ScratchDocument ruled;
    add_idle_rule(ruled);
    // Two full groups of 5000 and a rest of 3, so both the change from one group to the next and a
    // short last group are covered.
    const int count = 5000 * 2 + 3;
    // The component without a summary is the last of each seven, so whole division counts them
    // exactly: 10003 / 7 = 1429, which leaves 8574 items.
    const std::size_t made = count - count / 7;
    for (ScratchDocument* document : {&grouped, &ruled}) {
        const std::string path = document->path() + ".long.ics";
        std::ofstream(path, std::ios::binary) << long_calendar(count);
        auto imported = (*document)->import_file(path, kNow);
        ASSERT_TRUE(imported.ok()) << imported.error().chain_text();
        EXPECT_EQ(*imported, made);
    }
    EXPECT_EQ(item_texts(grouped), long_calendar_texts(count));
    const std::string rows = calendar_rows(grouped);
    EXPECT_TRUE(rows == calendar_rows(ruled)) << "the rows differ";
    // Worked out from `long_calendar`: 10000 % 19 is 6, so the day is 16, and 10000 is divisible
    // by 8, so it recurs. It is not divisible by 3 or 6, so the note is empty and the item is
    // open.
    EXPECT_NE(rows.find("|task 10000||2026-03-16T09:00:00+00:00|-|every 2 weeks|"),
              std::string::npos);
}

TEST(LongCalendarImport, AFailingComponentLeavesNothingOfItselfAndKeepsThoseBefore) {
    struct Case {
        int failing;
        const char* where;
    };
    const Case cases[] = {
        {4999, "the last component of a full group"},
        {5002, "the last component of the file, in a later group"},
    };
    for (const Case& c : cases) {
        // The outcome must be the same in groups and one at a time: a failure within a group may
        // not take the group's earlier components with it.
        for (bool with_rule : {false, true}) {
            SCOPED_TRACE(std::string(c.where) + (with_rule ? ", with a rule" : ""));
            ScratchDocument document;
            if (with_rule) add_idle_rule(document);
            // The last write of the component fails, after its item and category.
            document.exec(
                "CREATE TEMP TRIGGER refuse_done BEFORE UPDATE OF done_at ON items WHEN "
                "NEW.text='fails here' BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");
            const std::string path = document.path() + ".long.ics";
            std::ofstream(path, std::ios::binary) << long_calendar(5003, c.failing);
            auto imported = document->import_file(path, kNow);
            ASSERT_FALSE(imported.ok());
            EXPECT_EQ(imported.error().message(), "injected failure");
            int kept = 0;
            // Counts items and not components, as the error message does. With the failure at 4999
            // this gives 4999 - 714 = 4285, and at 5002 it gives 4288.
            for (int i = 0; i < c.failing; ++i) kept += i % 7 != 6;
            EXPECT_EQ(imported.error().causes(),
                      std::vector<std::string>{std::to_string(kept) +
                                               " item(s) were imported before the failure"});
            EXPECT_EQ(item_texts(document), long_calendar_texts(c.failing));
            // The failing component is the one that names Fresh, so the category may not exist
            // after the import stops.
            EXPECT_EQ(document.category_id("Fresh"), 0);
        }
    }
}

}  // namespace
}  // namespace zq
