/*
 * Stores six items with alarms between 09:00 and 12:00, then asks the document at four instants
 * how many alarms are due and which one comes next.
 */
#include <gtest/gtest.h>

#include "support/document_fixture.hpp"

namespace zq {
namespace {

class DueAlarms : public testing_support::DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        ItemRow row;
        auto add = [&](const char* alarm, bool done, bool discarded) {
            row.alarm = alarm;
            // One row serves all the calls, so the done mark is cleared again here; otherwise it
            // would pass from the done item to the trashed one.
            row.done =
                done ? std::optional<std::string>("2026-03-01T08:00:00+01:00") : std::nullopt;
            row.discarded = discarded;
            insert_item(row);
        };
        add("2026-03-01T09:00:00+01:00", false, false);
        add("2026-03-01T10:00:00+01:00", false, false);
        add("2026-03-01T10:30:00+01:00", false, false);
        add("2026-03-01T12:00:00+01:00", false, false);
        add("2026-03-01T10:10:00+01:00", true, false);  // done
        add("2026-03-01T10:20:00+01:00", false, true);  // in the trash
        insert_item("no alarm");
    }
};

TEST_F(DueAlarms, CountAsTheDueCountDoesAndTellTheNextAlarm) {
    struct Case {
        const char* now;
        std::int64_t count;
        std::optional<std::string> next;
    };
    // An alarm at exactly `now` is due: at 10:00 the alarms of 09:00 and 10:00 give 2. At 10:15
    // the done 10:10 adds nothing and the trashed 10:20 is not next.
    const Case cases[] = {
        {"2026-03-01T08:00:00+01:00", 0, "2026-03-01T09:00:00+01:00"},
        {"2026-03-01T10:00:00+01:00", 2, "2026-03-01T10:30:00+01:00"},
        {"2026-03-01T10:15:00+01:00", 2, "2026-03-01T10:30:00+01:00"},
        {"2026-03-01T12:00:00+01:00", 4, std::nullopt},
    };
    for (const Case& c : cases) {
        auto alarms = doc().due_alarms(c.now);
        ASSERT_TRUE(alarms.ok()) << alarms.error().chain_text();
        EXPECT_EQ(alarms->count, c.count) << c.now;
        EXPECT_EQ(alarms->count, *doc().count_due_alarms(c.now)) << c.now;
        EXPECT_EQ(alarms->next, c.next) << c.now;
    }
}

}  // namespace
}  // namespace zq
