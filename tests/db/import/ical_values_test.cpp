/*
 * Checks the readers that turn iCalendar values into the forms the program stores, mostly through
 * tables that pair an input with its expected result. Text is unescaped and, for categories, cut
 * at commas; dates become local date-times with a UTC offset; recurrence rules become short
 * phrases. An unreadable date gives no value, while an unsupported rule gives an empty text. The
 * date cases depend on the time zone, so a fixture fixes it for them.
 */
#include "db/import/ical_values.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "db/export/escapers.hpp"
#include "util/local_time.hpp"
#include "support/time_zone.hpp"

namespace zq {
namespace {

TEST(IcsUnescape, ReadsTheTextEscapesInOnePass) {
    struct Case {
        const char* raw;
        const char* text;
    };
    const Case cases[] = {
        {"a\\nb\\Nc", "a\nb\nc"},
        {"one\\, two\\; three", "one, two; three"},
        {"back\\\\slash", "back\\slash"},
        // An escaped backslash before n is a backslash and the letter n.
        {"C:\\\\new", "C:\\new"},
        {"keep \\x and \\:", "keep \\x and \\:"},
        {"trailing\\", "trailing\\"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ics_unescape(c.raw), c.text) << c.raw;
}

TEST(IcsUnescape, ReadsBackWhatTheExportEscapes) {
    const std::string text = "Line one\nsemi; comma, back\\slash \\n literal\ttab";
    // The text holds both a real line feed and a backslash followed by n, and the round trip must
    // keep the two apart.
    EXPECT_EQ(ics_unescape(ics_escape(text)), text);
    // Carriage returns come back as the line feeds they stand for.
    EXPECT_EQ(ics_unescape(ics_escape("a\r\nb\rc")), "a\nb\nc");
}

TEST(SplitIcsCategories, CutsOnlyAtUnescapedCommas) {
    using Names = std::vector<std::string>;
    // The space after the comma stays part of the second name.
    EXPECT_EQ(split_ics_categories("Work, Home"), (Names{"Work", " Home"}));
    EXPECT_EQ(split_ics_categories("Rock\\, Paper,Scissors"), (Names{"Rock, Paper", "Scissors"}));
    // An escaped backslash does not escape the comma after it.
    EXPECT_EQ(split_ics_categories("a\\\\,b"), (Names{"a\\", "b"}));
    // Two commas cut the text into three names, all empty; empty text still gives one name.
    EXPECT_EQ(split_ics_categories(",,"), (Names{"", "", ""}));
    EXPECT_EQ(split_ics_categories(""), (Names{""}));
    EXPECT_EQ(split_ics_categories("end\\"), (Names{"end\\"}));
}

class IcsDatetime : public ::testing::Test {
protected:
    // Built anew for each test with the fixture. Berlin is at +01:00 in winter and +02:00 in
    // summer, so the expected offsets below change with the date.
    testing::ScopedTimeZone zone_{"Europe/Berlin"};
};

TEST_F(IcsDatetime, ReadsEachForm) {
    struct Case {
        const char* value;
        std::optional<std::string> stored;
    };
    // 10:30 at -05:00 is 15:30 UTC, hence 16:30 in Berlin. A value without an offset is taken as
    // local time, and a bare date gets 09:00 local time.
    const Case cases[] = {
        {"2026-03-01T10:30:00-05:00", "2026-03-01T16:30:00+01:00"},
        {"2026-03-01T10:30:00.250Z", "2026-03-01T11:30:00.250+01:00"},
        {"20260301T103000Z", "2026-03-01T11:30:00+01:00"},
        {"20260301T103000", "2026-03-01T10:30:00+01:00"},
        {"20260701T103000", "2026-07-01T10:30:00+02:00"},
        {"20260301", "2026-03-01T09:00:00+01:00"},
        {"20260701", "2026-07-01T09:00:00+02:00"},
        // The spring gap and the autumn fold of Berlin name no single instant.
        {"20260329T023000", std::nullopt},
        {"20261025T023000", std::nullopt},
        {"20260230", std::nullopt},
        {"20260301T246000Z", std::nullopt},
        {"20260301T103000z", std::nullopt},
        {"2026030", std::nullopt},
        {"2026-03-01", std::nullopt},
        {" 20260301", std::nullopt},
        {"99990101", "9999-01-01T09:00:00+01:00"},
        {"23000615T120000Z", "2300-06-15T14:00:00+02:00"},
        {"tomorrow", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_ics_datetime(c.value), c.stored) << c.value;
}

TEST(RruleToRecurrence, GivesTheRecurrenceTexts) {
    struct Case {
        const char* rule;
        const char* recurrence;
    };
    // An interval of 1 gives the plain word, but 0 is kept as a number. The Monday to Friday list
    // gives "weekdays" even with HOURLY, which otherwise gives an empty text. 4294967295 is the
    // largest unsigned 32-bit value, so it is kept, while one more counts as 1.
    const Case cases[] = {
        {"FREQ=DAILY", "daily"},
        {"FREQ=WEEKLY;INTERVAL=1", "weekly"},
        {"freq=monthly", "monthly"},
        {"FREQ=YEARLY;COUNT=3", "yearly"},
        {"FREQ=WEEKLY;INTERVAL=2", "every 2 weeks"},
        {"INTERVAL=+3;FREQ=DAILY", "every 3 days"},
        {"FREQ=MONTHLY;INTERVAL=12", "every 12 months"},
        {"FREQ=YEARLY;INTERVAL=0", "every 0 years"},
        {"FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR", "weekdays"},
        {"FREQ=HOURLY;INTERVAL=4;BYDAY=MO,TU,WE,TH,FR", "weekdays"},
        {"FREQ=HOURLY", ""},
        {"FREQ=HOURLY;INTERVAL=2", ""},
        {"INTERVAL=2", ""},
        {"", ""},
        // Unreadable or oversized intervals count as 1.
        {"FREQ=DAILY;INTERVAL=", "daily"},
        {"FREQ=DAILY;INTERVAL=two", "daily"},
        {"FREQ=DAILY;INTERVAL=4294967296", "daily"},
        {"FREQ=DAILY;INTERVAL=4294967295", "every 4294967295 days"},
        // The first FREQ part counts.
        {"FREQ=WEEKLY;FREQ=DAILY", "weekly"},
        {" FREQ=DAILY", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rrule_to_recurrence(c.rule), c.recurrence) << c.rule;
}

}  // namespace
}  // namespace zq
