/*
 * Tests seed_sample_items, which fills a document with five sentences as if they had been typed in
 * at a given moment. The tests check that the text is kept, that dates are read out of it relative
 * to that moment, and that categories are filed automatically. Seeding does nothing once the items
 * table has a row, and it leaves out the filing when the document's setting says no.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/time_zone.hpp"
#include "support/scratch_document.hpp"

namespace zq {
namespace {

using testing::local_at;
using testing::ScopedTimeZone;
using testing_support::ScratchDocument;

class DemoItemsTest : public ::testing::Test {
  protected:
    // The categories of an item, by name, as the given assignment word holds them.
    std::vector<std::string> categories_of(std::int64_t sort_order, const char* assignment) {
        auto statement = scratch->connection().prepare_uncached(
            "SELECT c.name FROM item_categories ic JOIN categories c ON c.id=ic.category_id "
            "JOIN items i ON i.id=ic.item_id WHERE i.sort_order=?1 AND ic.assignment=?2 "
            "ORDER BY c.name");
        // The values bind in order: the position goes to ?1 and the assignment word to ?2.
        statement->bind_all(sort_order, assignment);
        std::vector<std::string> names;
        while (*statement->step()) names.push_back(*statement->column_text(0));
        return names;
    }

    // Members are initialised in declaration order, so the zone has to come before now, which is
    // built from local time.
    ScopedTimeZone zone{"Europe/Berlin"};
    const OffsetDateTime now = local_at(2026, 3, 10, 14, 5);  // a Tuesday
    ScratchDocument scratch;
};

TEST_F(DemoItemsTest, CapturesFiveSentencesFiledAndDated) {
    auto seeded = scratch->seed_sample_items(now);
    ASSERT_TRUE(seeded.ok()) << seeded.error().chain_text();
    EXPECT_EQ(scratch.int_of("SELECT COUNT(*) FROM items"), 5);

    const char* const texts[] = {
        "Call Mira tomorrow at 3pm to review the Halvorsen proposal",
        "Meet with Priya next Tuesday at 9am to discuss her progress",
        "Review quarterly budget in 3 days",
        "An idea about information that may become useful later",
        "Buy train tickets this Friday",
    };
    // Each inner list is in alphabetical order, because categories_of sorts by name. The fourth
    // sentence matches no category and stays unfiled.
    const std::vector<std::vector<std::string>> filed = {
        {"Calls", "Tasks"}, {"Meetings", "Tasks"}, {"Tasks"}, {}, {"Tasks"}};
    // Sample items take positions from 1, hence the order - 1 when indexing the arrays.
    for (std::int64_t order = 1; order <= 5; ++order) {
        SCOPED_TRACE(order);
        EXPECT_EQ(scratch.text_of("SELECT text FROM items WHERE sort_order=?1", order),
                  texts[order - 1]);
        EXPECT_EQ(categories_of(order, "automatic"), filed[order - 1]);
        EXPECT_EQ(scratch.text_of("SELECT created_at FROM items WHERE sort_order=?1", order),
                  "2026-03-10T14:05:00+01:00");
        // Only the fourth sentence names no day, so its when_at must be NULL.
        const bool dated = order != 4;
        EXPECT_EQ(
            scratch.text_of("SELECT when_at FROM items WHERE sort_order=?1", order).has_value(),
            dated);
    }
    // "Tomorrow at 3pm", said on 10 March, gives 11 March 15:00 with the winter offset.
    EXPECT_EQ(scratch.text_of("SELECT when_at FROM items WHERE sort_order=1"),
              "2026-03-11T15:00:00+01:00");
    EXPECT_EQ(scratch.int_of("SELECT COUNT(*) FROM item_categories WHERE assignment<>'automatic'"),
              0);
}

TEST_F(DemoItemsTest, RunsOnlyOnADocumentWithoutItems) {
    ASSERT_TRUE(scratch->seed_sample_items(now).ok());
    // The second call succeeds as well. It just adds nothing, so the count stays at 5 and not 10.
    ASSERT_TRUE(scratch->seed_sample_items(now).ok());
    EXPECT_EQ(scratch.int_of("SELECT COUNT(*) FROM items"), 5);
}

TEST_F(DemoItemsTest, AnItemInTheTrashCounts) {
    const std::int64_t id = scratch.insert_item("Old thought");
    // No WHERE is needed, as the document holds just this one item.
    scratch.exec("UPDATE items SET discarded=1");
    ASSERT_TRUE(scratch->seed_sample_items(now).ok());
    EXPECT_EQ(scratch.int_of("SELECT COUNT(*) FROM items"), 1);
    EXPECT_EQ(scratch.int_of("SELECT id FROM items"), id);
}

TEST_F(DemoItemsTest, FilingFollowsTheDocumentSetting) {
    scratch.set_meta("document.automatic_filing", "no");
    ASSERT_TRUE(scratch->seed_sample_items(now).ok());
    EXPECT_EQ(scratch.int_of("SELECT COUNT(*) FROM items"), 5);
    // Switching filing off drops the category rows only; the five items are still captured.
    EXPECT_EQ(scratch.int_of("SELECT COUNT(*) FROM item_categories"), 0);
}

}  // namespace
}  // namespace zq
