#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/app.hpp"
#include "db/document.hpp"
#include "db/import/ical_values.hpp"
#include "support/temp_dir.hpp"
#include "support/time_zone.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

// Typed and imported date-times are stored in one spelling: the same instant as
// local time, "T", upper case, "+HH:MM". Berlin moves its clocks on 29 March and
// 25 October 2026, so the cases straddle both changes.
class StoredDatetime : public ::testing::Test {
protected:
    testing::ScopedTimeZone zone_{"Europe/Berlin"};
    testing_support::TempDir dir_;
    Document document_ = Document::open(dir_.file("dates.qdrl")).value();
    const OffsetDateTime now_ = testing::local_at(2026, 3, 28, 12, 0);
};

TEST_F(StoredDatetime, DateFieldsStoreWhatTheyReadInLocalTime) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"2026-03-01 10:00:00z", "2026-03-01T11:00:00+01:00"},
        {"2026-03-01t10:00:00Z", "2026-03-01T11:00:00+01:00"},
        {"2026-03-01T11:00:00+01:00", "2026-03-01T11:00:00+01:00"},
        {"  2026-03-01T05:00:00-05:00  ", "2026-03-01T11:00:00+01:00"},
        {"2026-03-01T10:00:00.250+00:00", "2026-03-01T11:00:00.250+01:00"},
        // Either side of the spring change: 00:59 and 01:00 UTC are an hour of
        // local clock apart.
        {"2026-03-29T00:59:59Z", "2026-03-29T01:59:59+01:00"},
        {"2026-03-29T01:00:00Z", "2026-03-29T03:00:00+02:00"},
        // The repeated hour of the autumn change keeps each instant's offset.
        {"2026-10-25T00:30:00Z", "2026-10-25T02:30:00+02:00"},
        {"2026-10-25T01:30:00Z", "2026-10-25T02:30:00+01:00"},
        {"2026-07-01T10:00:00+14:00", "2026-06-30T22:00:00+02:00"},
        // A phrase is placed in local time as before.
        {"tomorrow 9am", "2026-03-29T09:00:00+02:00"},
    };
    for (const auto& c : cases) {
        auto stored = parse_date_field(document_, c.typed, now_);
        ASSERT_TRUE(stored.ok()) << c.typed << ": " << stored.error().chain_text();
        EXPECT_EQ(stored->value_or("(none)"), c.stored) << c.typed;
    }
}

TEST_F(StoredDatetime, DateFieldsRefuseATimeWhoseLocalDateHasNoStoredYear) {
    auto stored = parse_date_field(document_, "9999-12-31T23:30:00Z", now_);
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().message(), kDateOutOfRange);
    EXPECT_EQ(parse_date_field(document_, "   ", now_).value(), std::nullopt);
}

TEST_F(StoredDatetime, CalendarTimesAreStoredAsTheSameInstantInLocalTime) {
    struct Case {
        const char* value;
        std::optional<std::string> stored;
    };
    const Case cases[] = {
        // A 15:00 call in Berlin sent in UTC shows at 15:00.
        {"20260301T140000Z", "2026-03-01T15:00:00+01:00"},
        {"20260329T005959Z", "2026-03-29T01:59:59+01:00"},
        {"20260329T010000Z", "2026-03-29T03:00:00+02:00"},
        {"20261025T003000Z", "2026-10-25T02:30:00+02:00"},
        {"20261025T013000Z", "2026-10-25T02:30:00+01:00"},
        {"2026-03-01T10:30:00-05:00", "2026-03-01T16:30:00+01:00"},
        {"2026-07-01t10:30:00.250z", "2026-07-01T12:30:00.250+02:00"},
        // Floating and date-only values were local already.
        {"20260329T030000", "2026-03-29T03:00:00+02:00"},
        {"20261025", "2026-10-25T09:00:00+01:00"},
        // Past the last year a stored text holds once in local time.
        {"99991231T233000Z", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_ics_datetime(c.value), c.stored) << c.value;
}

TEST_F(StoredDatetime, AnImportedCalendarStoresLocalTimes) {
    const std::string path = dir_.file("call.ics");
    std::ofstream(path, std::ios::binary)
        << "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:Call Ann\r\nDUE:20260301T140000Z\r\n"
           "STATUS:COMPLETED\r\nCOMPLETED:20260701T080000Z\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(document_.import_file(path, now_).value(), 1u);
    auto select = document_.connection().prepare("SELECT when_at, done_at FROM items");
    ASSERT_TRUE(select.ok());
    ASSERT_TRUE(select->step_row().ok());
    EXPECT_EQ(select->column_optional_text(0).value(), "2026-03-01T15:00:00+01:00");
    EXPECT_EQ(select->column_optional_text(1).value(), "2026-07-01T10:00:00+02:00");
}

}  // namespace
}  // namespace zq
