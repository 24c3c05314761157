/*
 * Tests the links between items and their prerequisites through toggle_prerequisite,
 * prerequisite_ids and count_open_prerequisites. A toggle adds the link from the first item to the
 * second, or removes it if it is there, and an add is refused when it would close a loop. Some
 * tests read or write the tables directly, to count rows or to set up states the toggle would
 * refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/document_fixture.hpp"

namespace zq {
namespace {

class Prerequisites : public testing_support::DocumentFixture {};

// Sorting a copy keeps the comparisons independent of the order in which the ids come back.
std::vector<std::int64_t> sorted(std::vector<std::int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(Prerequisites, ToggleLinksAndUnlinks) {
    const auto a = insert_item("a");
    const auto b = insert_item("b");
    const auto c = insert_item("c");
    ASSERT_TRUE(doc().toggle_prerequisite(a, b).ok());
    ASSERT_TRUE(doc().toggle_prerequisite(a, c).ok());
    auto ids = doc().prerequisite_ids(a);
    ASSERT_TRUE(ids.ok());
    EXPECT_EQ(sorted(*ids), (std::vector<std::int64_t>{b, c}));
    ASSERT_TRUE(doc().toggle_prerequisite(a, b).ok());
    EXPECT_EQ(*doc().prerequisite_ids(a), std::vector<std::int64_t>{c});
    // Links have a direction: c is a prerequisite of a, yet has none itself.
    EXPECT_TRUE(doc().prerequisite_ids(c)->empty());
}

TEST_F(Prerequisites, RefusesSelfAndCyclesAndLeavesTheGraph) {
    const auto one = insert_item("1");
    const auto two = insert_item("2");
    const auto three = insert_item("3");
    EXPECT_EQ(doc().toggle_prerequisite(one, one).error().message(),
              "an item cannot depend on itself");
    ASSERT_TRUE(doc().toggle_prerequisite(one, two).ok());
    ASSERT_TRUE(doc().toggle_prerequisite(two, three).ok());
    // With 1 to 2 and 2 to 3 stored, 3 to 1 would close the loop 1, 2, 3, 1.
    EXPECT_EQ(doc().toggle_prerequisite(three, one).error().message(),
              "dependency would contain a cycle");
    EXPECT_EQ(doc().toggle_prerequisite(two, one).error().message(),
              "dependency would contain a cycle");
    // The three refused toggles have left no row behind.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM dependencies"), 2);
    // A second path to the same item is allowed: 1 reaches 3 directly and through 2, but nothing
    // leads back to 1.
    ASSERT_TRUE(doc().toggle_prerequisite(one, three).ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM dependencies"), 3);
    // Toggling an existing link removes it, even where adding it would be refused.
    ASSERT_TRUE(doc().toggle_prerequisite(one, two).ok());
    EXPECT_EQ(sorted(*doc().prerequisite_ids(one)), std::vector<std::int64_t>{three});
}

TEST_F(Prerequisites, CycleTestEndsOnAGraphThatAlreadyLoops) {
    const auto one = insert_item("1");
    const auto two = insert_item("2");
    const auto three = insert_item("3");
    // A loop written by other means: the walk must still end.
    exec("INSERT INTO dependencies(item_id,prerequisite_id) VALUES(1,2),(2,1)");
    // Accepted, because from 1 the walk meets only 1 and 2 and never reaches 3.
    EXPECT_EQ(doc().toggle_prerequisite(three, one).ok(), true);
    // Refused, because 3 now leads to 1 and 1 leads to 2.
    EXPECT_EQ(doc().toggle_prerequisite(two, three).error().message(),
              "dependency would contain a cycle");
}

TEST_F(Prerequisites, CountsOpenOnesIncludingTrashed) {
    const auto item = insert_item("item");
    const auto first = insert_item("first");
    const auto second = insert_item("second");
    ASSERT_TRUE(doc().toggle_prerequisite(item, first).ok());
    ASSERT_TRUE(doc().toggle_prerequisite(item, second).ok());
    EXPECT_EQ(*doc().count_open_prerequisites(item), 2);
    // The literal ids rely on insertion order in a new document: 2 is first and 3 is second.
    exec("UPDATE items SET discarded=1 WHERE id=3");
    EXPECT_EQ(*doc().count_open_prerequisites(item), 2);
    exec("UPDATE items SET done_at='2026-01-02T09:00:00+00:00' WHERE id=2");
    EXPECT_EQ(*doc().count_open_prerequisites(item), 1);
    EXPECT_EQ(*doc().count_open_prerequisites(first), 0);
}

}  // namespace
}  // namespace zq
