/*
 * Covers the trash: discarding, restoring and emptying under the different trash policies, and the
 * maintenance done when a document closes. A discarded item is a row with discarded set to 1,
 * which empty_trash deletes later; under the immediate policy the row is deleted at once. Policies
 * are set through the document's stored settings before the call under test, and results are read
 * back through SQL or, for the checkpoint, from the file's raw bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "support/scratch_document.hpp"

namespace zq {
namespace {

using testing_support::ScratchDocument;

std::int64_t discarded(ScratchDocument& document, std::int64_t id) {
    return document.int_of("SELECT discarded FROM items WHERE id=?1", id);
}

// No policy is set, so discarding only marks rows. Of a, b and c, the first two are discarded and
// b is restored, which leaves one row to delete.
TEST(ItemTrash, DiscardRestoreAndEmptyUnderOnDemand) {
    ScratchDocument document;
    auto a = document.insert_item("a");
    auto b = document.insert_item("b");
    auto c = document.insert_item("c");
    ASSERT_TRUE(document->discard_items({a, b}, true).ok());
    EXPECT_EQ(discarded(document, a), 1);
    EXPECT_EQ(discarded(document, b), 1);
    // discard_items is given no time, so the new stamp can't be matched exactly, only told apart
    // from a fixed text.
    EXPECT_NE(document.text_of("SELECT updated_at FROM items WHERE id=?1", a),
              "2026-01-01T00:00:00+00:00");
    ASSERT_TRUE(document->discard_items({b}, false).ok());
    EXPECT_EQ(discarded(document, b), 0);

    // The result is the number of items deleted: 1 for a, then 0 on the second call, since an
    // empty trash is not an error.
    EXPECT_EQ(document->empty_trash().value(), 1);
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items"), 2);
    EXPECT_EQ(discarded(document, c), 0);
    EXPECT_EQ(document->empty_trash().value(), 0);
}

TEST(ItemTrash, ImmediatePolicyDeletesWithEverythingHangingOnTheItem) {
    ScratchDocument document;
    document.set_meta("document.trash_policy", "immediate");
    auto item = document.insert_item("call Ann");
    auto other = document.insert_item("other");
    // Filing gives the item category rows, so that the deletion below has some to remove from that
    // table.
    ASSERT_TRUE(document->auto_file_item(item, "call Ann").ok());
    document.exec("INSERT INTO item_values VALUES(" + std::to_string(item) + "," +
                  std::to_string(document.category_id("Value")) + ",1,NULL,'explicit')");
    // Here the deleted item is the one depended on, in the second column, so the clean-up has to
    // look beyond the rows where it comes first.
    document.exec("INSERT INTO dependencies VALUES(" + std::to_string(other) + "," +
                  std::to_string(item) + ")");

    ASSERT_TRUE(document->discard_items({item}, true).ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items"), 1);
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories"), 0);
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM dependencies"), 0);
}

// The immediate policy applies to discarding only; a restore under it must not delete the row.
TEST(ItemTrash, RestoringUnderImmediatePolicyOnlyClearsTheFlag) {
    ScratchDocument document;
    document.set_meta("document.trash_policy", "immediate");
    auto item = document.insert_item("old");
    // The flag is set by SQL because discard_items would delete the row under this policy, leaving
    // nothing to restore.
    document.exec("UPDATE items SET discarded=1");
    ASSERT_TRUE(document->discard_items({item}, false).ok());
    EXPECT_EQ(discarded(document, item), 0);
}

// Discarding needs the policy to choose between marking and deleting, so an unknown word stops it.
// Restoring does the same thing under any policy and still works with settings that can't be read.
TEST(ItemTrash, SettingsThatDoNotLoadStopADiscardButNotARestore) {
    ScratchDocument document;
    auto item = document.insert_item("old");
    document.exec("UPDATE items SET discarded=1");
    document.set_meta("document.trash_policy", "never");
    auto status = document->discard_items({item}, true);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "unsupported TrashPolicy \"never\"");
    ASSERT_TRUE(document->discard_items({item}, false).ok());
    EXPECT_EQ(discarded(document, item), 0);
}

// Whether the document's own file (not its write-ahead log) holds the bytes.
bool main_file_holds(ScratchDocument& document, const std::string& bytes) {
    std::ifstream in(document.path(), std::ios::binary);
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(bytes) != std::string::npos;
}

TEST(ItemTrash, CloseMaintenanceCheckpointsUnderEveryPolicy) {
    for (const char* policy : {"on-demand", "on-close"}) {
        SCOPED_TRACE(policy);
        ScratchDocument document;
        document.set_meta("document.trash_policy", policy);
        // The policy is part of the marker, so each round searches for its own text.
        const std::string marker = std::string("written only to the log, ") + policy;
        document.insert_item(marker);
        // The row must still be only in the write-ahead log at this point; if the main file
        // already held it, finding it afterwards would say nothing about the checkpoint.
        ASSERT_FALSE(main_file_holds(document, marker));
        ASSERT_TRUE(document->close_maintenance().ok());
        // The checkpoint copied the logged pages into the document's file.
        EXPECT_TRUE(main_file_holds(document, marker));
    }
}

// The same discarded row goes through maintenance twice: it survives under the default policy and
// is deleted once the policy is on-close.
TEST(ItemTrash, CloseMaintenanceEmptiesTheTrashOnlyUnderOnClose) {
    ScratchDocument document;
    auto item = document.insert_item("old");
    document.exec("UPDATE items SET discarded=1");
    ASSERT_TRUE(document->close_maintenance().ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items WHERE id=?1", item), 1);

    document.set_meta("document.trash_policy", "on-close");
    ASSERT_TRUE(document->close_maintenance().ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items"), 0);
}

}  // namespace
}  // namespace zq
