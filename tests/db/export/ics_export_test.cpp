/*
 * Checks the iCalendar export, which writes one VTODO per item between a fixed calendar head and
 * end. The larger tests compare whole calendars or search for complete lines; the last two call
 * the helpers for UTC stamps and recurrence rules directly. A field that is missing or unreadable
 * drops its own line and not the item, except that the creation stamp falls back to the current
 * time. Lines end in CR LF, and line breaks inside values are written as `\n`.
 */
#include "db/export/ics_export.hpp"

#include <gtest/gtest.h>

#include "db/export/report_fixture.hpp"

namespace zq {
namespace {

namespace fx = report_fixture;

TEST(IcsExport, WritesOneTodoPerItemWithCrLfLines) {
    const std::vector<Item> items = fx::items();
    // Optional lines appear only where the item has something for them: Orphan has no DESCRIPTION,
    // DUE, CATEGORIES or RRULE. Commas and semicolons in a summary are escaped, but double quotes
    // are not. The done item gets both a COMPLETED status and the time in UTC.
    const std::string expected =
        "BEGIN:VCALENDAR\r\n"
        "VERSION:2.0\r\n"
        "PRODID:-//Zelvor Quandrel//EN\r\n"
        "CALSCALE:GREGORIAN\r\n"
        "BEGIN:VTODO\r\n"
        "UID:zelvor-1@local\r\n"
        "DTSTAMP:20260101T090000Z\r\n"
        "SUMMARY:Write \"report\"\r\n"
        "DESCRIPTION:line one\\nline two\r\n"
        "DUE:20260105T070000Z\r\n"
        "PRIORITY:1\r\n"
        "CATEGORIES:Hours,Work\r\n"
        "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"
        "STATUS:NEEDS-ACTION\r\n"
        "END:VTODO\r\n"
        "BEGIN:VTODO\r\n"
        "UID:zelvor-2@local\r\n"
        "DTSTAMP:20260101T090000Z\r\n"
        "SUMMARY:Caf\u00e9 \u2014 \u65e5\u672c <b>\r\n"
        "PRIORITY:3\r\n"
        "CATEGORIES:Hours,Work\r\n"
        "STATUS:NEEDS-ACTION\r\n"
        "END:VTODO\r\n"
        "BEGIN:VTODO\r\n"
        "UID:zelvor-3@local\r\n"
        "DTSTAMP:20260101T090000Z\r\n"
        "SUMMARY:Fix | pipe\\, now\\; ok\r\n"
        "DESCRIPTION:a \"quoted\" note\r\n"
        "PRIORITY:5\r\n"
        "CATEGORIES:Home\r\n"
        "STATUS:COMPLETED\r\n"
        "COMPLETED:20260103T173015Z\r\n"
        "END:VTODO\r\n"
        "BEGIN:VTODO\r\n"
        "UID:zelvor-4@local\r\n"
        "DTSTAMP:20260101T090000Z\r\n"
        "SUMMARY:Orphan\r\n"
        "PRIORITY:2\r\n"
        "STATUS:NEEDS-ACTION\r\n"
        "END:VTODO\r\n"
        "END:VCALENDAR\r\n";
    EXPECT_EQ(export_ics(items, fx::now()), expected);
}

TEST(IcsExport, NoItemsGiveFiveLines) {
    EXPECT_EQ(export_ics({}, fx::now()),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zelvor Quandrel//EN\r\n"
              "CALSCALE:GREGORIAN\r\nEND:VCALENDAR\r\n");
}

TEST(IcsExport, UnreadableDatesFallBackOrDropTheirLines) {
    Item item = fx::item(9, "odd\rtext", 4);
    // None of these dates can be read. The stamp then comes from the current time, 08:30:00.250,
    // written as 083000. Month 13 drops the DUE line. The done mark still sets the status to
    // COMPLETED, but without a time there is no COMPLETED line.
    item.created_at = "yesterday";
    item.when = "2026-13-01T00:00:00Z";
    item.done = "soon";
    // The commas inside a name are escaped, while the comma between two names is not; that is how
    // a reader tells them apart.
    Category comma = fx::category(5, "a,b;c", CategoryKind::Standard);
    item.categories = {comma, fx::kWork};
    item.recurrence = "fortnightly";
    const std::vector<Item> items = {item};
    const std::string expected =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zelvor Quandrel//EN\r\nCALSCALE:GREGORIAN\r\n"
        "BEGIN:VTODO\r\n"
        "UID:zelvor-9@local\r\n"
        "DTSTAMP:20260105T083000Z\r\n"  // the current time, its fraction dropped
        "SUMMARY:odd\\ntext\r\n"
        "PRIORITY:4\r\n"
        "CATEGORIES:a\\,b\\;c,Work\r\n"
        "STATUS:COMPLETED\r\n"
        "END:VTODO\r\n"
        "END:VCALENDAR\r\n";
    EXPECT_EQ(export_ics(items, fx::now()), expected);
}

TEST(IcsExport, WritesNoControlCharacterButTabInsideAValue) {
    // The control character is written in octal because `\x01c` would read the c as one more hex
    // digit.
    Item item = fx::item(3, "a\rb\001c\td", 2);
    // The length 9 takes in the literal's closing NUL, so the note holds two NULs; both must
    // vanish, along with ESC and DEL.
    item.note = std::string("x\r\ny\x1b\x7f\0z", 9);
    item.categories = {fx::category(5, "Ca\x07t", CategoryKind::Standard)};
    const std::vector<Item> items = {item};
    const std::string out = export_ics(items, fx::now());
    EXPECT_NE(out.find("\r\nSUMMARY:a\\nbc\td\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nDESCRIPTION:x\\nyz\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nCATEGORIES:Cat\r\n"), std::string::npos) << out;
    // Every line ends in CR LF, and no other control character but the tab occurs.
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find("\r\n", start);
        // The check also ends the loop in time: adding 2 to `npos` would wrap round to a small
        // index and scan the text again.
        ASSERT_NE(end, std::string::npos);
        for (char c : out.substr(start, end - start)) {
            // Where `char` is signed, the UTF-8 bytes from 0x80 up would be negative and fail the
            // range test. A lone CR or LF inside a line is below 0x20 and is caught here.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte == '\t' || (byte >= 0x20 && byte != 0x7F)) << int(byte);
        }
        start = end + 2;
    }
}

TEST(IcsExport, CategoryNamesAreJoinedByPosition) {
    // A category with an empty name keeps its comma, as `item_category_names` keeps its
    // separator.
    const Category unnamed = fx::category(6, "", CategoryKind::Standard);
    const Category people = fx::category(7, "People", CategoryKind::Standard);
    // Three categories with an unnamed one in the middle give two commas in a row. A single
    // unnamed category still writes the line, with an empty value, whereas an item without
    // categories has no such line.
    const std::vector<std::pair<std::vector<Category>, std::string>> cases = {
        {{unnamed, people}, "CATEGORIES:,People\r\n"},
        {{people, unnamed}, "CATEGORIES:People,\r\n"},
        {{people, unnamed, fx::kWork}, "CATEGORIES:People,,Work\r\n"},
        {{unnamed}, "CATEGORIES:\r\n"},
    };
    for (const auto& [categories, line] : cases) {
        Item item = fx::item(1, "x", 3);
        item.categories = categories;
        const std::vector<Item> items = {item};
        // The CR LF in front ties the match to the start of a line, and the one at the end of the
        // expected text ties it to the line's end.
        EXPECT_NE(export_ics(items, fx::now()).find("\r\n" + line), std::string::npos) << line;
    }
}

TEST(IcsUtcStamp, ConvertsToUtcAndDropsFractions) {
    // The offset is subtracted: 09:00 at +02:00 is 07:00 UTC, and 09:00:59.999 at -00:30 is
    // 09:30:59, cut and not rounded. The third case goes back across midnight into the year
    // before. A date without a time gives nothing.
    EXPECT_EQ(ics_utc_stamp("2026-01-05T09:00:00+02:00"), "20260105T070000Z");
    EXPECT_EQ(ics_utc_stamp("2026-01-05T09:00:59.999-00:30"), "20260105T093059Z");
    EXPECT_EQ(ics_utc_stamp("2026-01-01T00:30:00+01:00"), "20251231T233000Z");
    EXPECT_EQ(ics_utc_stamp("2026-01-05T09:00:00Z"), "20260105T090000Z");
    EXPECT_EQ(ics_utc_stamp("2026-01-05"), std::nullopt);
    EXPECT_EQ(ics_utc_stamp(""), std::nullopt);
}

TEST(IcsRecurrenceRule, ReadsTheRecurrenceWords) {
    struct Case {
        std::string recurrence;
        std::optional<std::string> rule;
    };
    // Case, outer blanks and repeated blanks do not matter, and the unit may be singular or plural
    // whatever the number. The digits are copied as typed, so `01` stays `01`. The interval must
    // be from 1 to 4294967295, the largest 32-bit unsigned number; one more gives no rule.
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"daily", "FREQ=DAILY"},
        {" Weekly\t", "FREQ=WEEKLY"},
        {"MONTHLY", "FREQ=MONTHLY"},
        {"yearly", "FREQ=YEARLY"},
        {"Annually", "FREQ=YEARLY"},
        {"weekdays", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
        {"Every 2 Weeks", "FREQ=WEEKLY;INTERVAL=2"},
        {"EVERY   3   YEARS", "FREQ=YEARLY;INTERVAL=3"},
        {"every 01 day", "FREQ=DAILY;INTERVAL=01"},
        {"every 1 months", "FREQ=MONTHLY;INTERVAL=1"},
        {"every 4294967295 days", "FREQ=DAILY;INTERVAL=4294967295"},
        {"every 4294967296 days", std::nullopt},
        {"every 0 days", std::nullopt},
        {"every -1 days", std::nullopt},
        {"every 2 fortnights", std::nullopt},
        {"fortnightly", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ics_recurrence_rule(c.recurrence), c.rule) << c.recurrence;
    }
}

}  // namespace
}  // namespace zq
