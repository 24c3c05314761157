/*
 * Checks how iCalendar text becomes components: physical lines are joined into logical ones, then
 * the properties between a BEGIN and an END of VTODO or VEVENT are gathered into one IcsComponent.
 * Inputs are literals and need no files. Every date here that parses ends in Z, so the expected
 * values do not depend on the time zone of the machine.
 */
#include "db/import/ical_reader.hpp"

#include <gtest/gtest.h>

namespace zq {
namespace {

using Lines = std::vector<std::string>;

TEST(IcsLogicalLines, UnfoldsContinuationLines) {
    // A fold removes the line end and exactly one blank. The second space after the CR LF is
    // content and becomes the gap between "the" and "plumber".
    EXPECT_EQ(ics_logical_lines("SUMMARY:Call the\r\n  plumber\r\nDUE:20260301\r\n"),
              (Lines{"SUMMARY:Call the plumber", "DUE:20260301"}));
    // A tab marks a continuation just as a space does, and a bare line feed ends a line as CR LF
    // does.
    EXPECT_EQ(ics_logical_lines("A:1\n\tmore\n b"), (Lines{"A:1moreb"}));
    EXPECT_EQ(ics_logical_lines("A:1\n x\nB:2\n y\n z\nC:3\n"), (Lines{"A:1x", "B:2yz", "C:3"}));
    // Every carriage return at the end goes; an empty line starts a new one.
    EXPECT_EQ(ics_logical_lines("A:1\r\r\n\n x\nB:2"), (Lines{"A:1", "x", "B:2"}));
    // A continuation with nothing before it starts a line, blank included.
    EXPECT_EQ(ics_logical_lines(" lead\nA:1"), (Lines{" lead", "A:1"}));
    EXPECT_EQ(ics_logical_lines(""), Lines{});
    // Unfolding works on bytes: a fold between the bytes of one character joins them.
    EXPECT_EQ(ics_logical_lines("S:\xE6\x97\r\n \xA5\xE6\r\n\t\x9C\xAC\r\n"),
              (Lines{"S:\xE6\x97\xA5\xE6\x9C\xAC"}));
}

TEST(IcsComponents, ReadsTheProperties) {
    const char* text =
        "BEGIN:VCALENDAR\r\n"
        "SUMMARY:outside any component\r\n"
        "BEGIN:VTODO\r\n"
        "SUMMARY:Pay rent\\, then relax\r\n"
        "DESCRIPTION:Line one\\nLine two\r\n"
        "DTSTART;TZID=Europe/Berlin:20260301T103000Z\r\n"
        "RRULE:FREQ=MONTHLY\r\n"
        "PRIORITY:+2\r\n"
        "CATEGORIES:Work\\, Play,Home\r\n"
        "STATUS:Completed\r\n"
        "COMPLETED:20260302T080000Z\r\n"
        "X-UNKNOWN:ignored\r\n"
        "summary:lower-case names are other names\r\n"
        "no colon here\r\n"
        "END:VTODO\r\n"
        "END:VCALENDAR\r\n";
    auto components = read_ics_components(text);
    ASSERT_EQ(components.size(), 1u);
    IcsComponent expected;
    // The SUMMARY before BEGIN:VTODO has no component to land in, and the lower-case one is not
    // matched, so neither replaces this value.
    expected.summary = "Pay rent, then relax";
    expected.description = "Line one\nLine two";
    // The Z in the value settles the offset. The TZID parameter is passed over, so 10:30 stays
    // 10:30 at +00:00 and is not shifted to Berlin time.
    expected.when = "2026-03-01T10:30:00+00:00";
    expected.recurrence = "monthly";
    expected.priority = 2;
    expected.categories = {"Work, Play", "Home"};
    expected.completed = true;
    expected.completed_at = "2026-03-02T08:00:00+00:00";
    EXPECT_EQ(components[0], expected);
}

TEST(IcsComponents, LastPropertyWinsAndUnreadableValuesClear) {
    // The second PRIORITY is 2^63, one more than a signed 64-bit integer can hold, so it counts as
    // unreadable just like "high".
    auto components = read_ics_components(
        "BEGIN:VEVENT\n"
        "DTSTART:20260301T103000Z\n"
        "DUE:not a date\n"
        "PRIORITY:4\n"
        "PRIORITY:high\n"
        "CATEGORIES:A,B\n"
        "CATEGORIES:C\n"
        "STATUS:NEEDS-ACTION\n"
        "END:VEVENT\n"
        "BEGIN:VTODO\n"
        "PRIORITY:9223372036854775808\n"
        "COMPLETED:whenever\n"
        "STATUS:IN-PROCESS\n"
        "END:VEVENT\n");
    ASSERT_EQ(components.size(), 2u);
    // DTSTART and DUE write the same field. DUE comes later and does not parse, so it wipes the
    // date that DTSTART had set.
    EXPECT_EQ(components[0].when, std::nullopt);
    EXPECT_EQ(components[0].priority, std::nullopt);
    // A second CATEGORIES line replaces the list and does not add to it: A and B are gone.
    EXPECT_EQ(components[0].categories, (Lines{"C"}));
    EXPECT_FALSE(components[0].completed);
    // Either END closes either kind; COMPLETED marks done even without a date.
    EXPECT_EQ(components[1].priority, std::nullopt);
    // STATUS:IN-PROCESS follows COMPLETED here and does not take the done mark back.
    EXPECT_TRUE(components[1].completed);
    EXPECT_EQ(components[1].completed_at, std::nullopt);
}

TEST(IcsComponents, NestedComponentsActOnTheEnclosingOne) {
    auto components = read_ics_components(
        "BEGIN:VTODO\n"
        "SUMMARY:Dentist\n"
        "DESCRIPTION:Bring the card\n"
        "BEGIN:VALARM\n"
        "ACTION:DISPLAY\n"
        "DESCRIPTION:Reminder\n"
        "END:VALARM\n"
        "END:VTODO\n");
    ASSERT_EQ(components.size(), 1u);
    // END:VALARM must not close the VTODO, or the item would end early.
    EXPECT_EQ(components[0].summary, "Dentist");
    // The alarm gets no component of its own, so its DESCRIPTION overwrites the one of the
    // enclosing VTODO.
    EXPECT_EQ(components[0].description, "Reminder");
}

TEST(IcsComponents, DropsComponentsLeftOpen) {
    auto components = read_ics_components(
        "END:VTODO\n"
        "BEGIN:VTODO\n"
        "SUMMARY:dropped by the next BEGIN\n"
        "BEGIN:VEVENT\n"
        "SUMMARY:kept\n"
        "END:VEVENT\n"
        "BEGIN:vtodo\n"
        "BEGIN:VTODO \n"
        "BEGIN:VTODO\n"
        "SUMMARY:open at the end\n");
    // Only an END hands a component over. The leading END has nothing open to close, and the last
    // VTODO is lost because the text stops first.
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].summary, "kept");
}

}  // namespace
}  // namespace zq
