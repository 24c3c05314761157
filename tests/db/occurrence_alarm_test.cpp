/*
 * Checks next_occurrence_alarm, which takes an item's alarm, its date and the date of its next
 * occurrence, and returns the next alarm or nullopt. Each table row runs as its own test in the
 * Berlin zone. The expected texts carry that zone's offsets, so they pin the wall-clock time as
 * well as the instant.
 */
#include "db/occurrence_alarm.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/time_zone.hpp"

namespace zq {
namespace {

struct AlarmCase {
    const char* label;
    std::optional<std::string> alarm;
    const char* when;
    const char* next_when;
    std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AlarmCase. Failure output then shows the label.
void PrintTo(const AlarmCase& c, std::ostream* out) {
    *out << c.label;
}

class NextOccurrenceAlarm : public ::testing::TestWithParam<AlarmCase> {};

TEST_P(NextOccurrenceAlarm, KeepsTheLeadOnTheLocalWallClock) {
    // The zone must be in place before the call, since +01:00 and +02:00 in the table are Berlin's
    // winter and summer offsets.
    testing::ScopedTimeZone zone("Europe/Berlin");
    const auto& c = GetParam();
    EXPECT_EQ(next_occurrence_alarm(c.alarm, c.when, c.next_when), c.expected) << c.label;
}

// The alarm may also follow the date: 09:30 against 09:00 is a lead of minus thirty minutes, so 5
// February 09:00 gives 09:30.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextOccurrenceAlarm,
    ::testing::Values(
        AlarmCase{"one hour before", "2026-01-05T08:00:00+01:00", "2026-01-05T09:00:00+01:00",
                  "2026-01-12T09:00:00+01:00", "2026-01-12T08:00:00+01:00"},
        AlarmCase{"across the spring change", "2026-03-28T08:00:00+01:00",
                  "2026-03-28T09:00:00+01:00", "2026-03-29T09:00:00+02:00",
                  "2026-03-29T08:00:00+02:00"},
        AlarmCase{"after the when date", "2026-01-05T09:30:00+01:00", "2026-01-05T09:00:00+01:00",
                  "2026-02-05T09:00:00+01:00", "2026-02-05T09:30:00+01:00"},
        // 02:30 on the spring-forward night does not exist: it moves on by the gap.
        AlarmCase{"in the spring gap", "2026-03-22T02:30:00+01:00", "2026-03-22T09:00:00+01:00",
                  "2026-03-29T09:00:00+02:00", "2026-03-29T03:30:00+02:00"},
        // 02:30 on the autumn night happens twice: the earlier one.
        AlarmCase{"in the repeated hour", "2026-10-18T02:30:00+02:00", "2026-10-18T09:00:00+02:00",
                  "2026-10-25T09:00:00+01:00", "2026-10-25T02:30:00+02:00"},
        AlarmCase{"no alarm", std::nullopt, "2026-01-05T09:00:00+01:00",
                  "2026-01-12T09:00:00+01:00", std::nullopt},
        AlarmCase{"unreadable alarm", "tomorrow", "2026-01-05T09:00:00+01:00",
                  "2026-01-12T09:00:00+01:00", std::nullopt},
        AlarmCase{"unreadable when", "2026-01-05T08:00:00+01:00", "soon",
                  "2026-01-12T09:00:00+01:00", std::nullopt},
        AlarmCase{"lead of thousands of years", "9999-01-01T00:00:00+01:00",
                  "0001-06-01T00:00:00+01:00", "5000-01-01T00:00:00+01:00", std::nullopt},
        AlarmCase{"result past the last year", "9999-06-01T00:00:00+01:00",
                  "9999-01-01T00:00:00+01:00", "9999-12-01T00:00:00+01:00", std::nullopt}),
    [](const auto& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores here, and names must be unique:
        // "one hour before" becomes one_hour_before.
        for (char c : std::string(info.param.label)) name += std::isalnum(c) ? c : '_';
        return name;
    });

}  // namespace
}  // namespace zq
