/*
 * Checks that new items are placed after the existing ones in the manual order, even when the
 * stored order is a real number or the largest 64-bit integer. A table of adding paths (capture,
 * both kinds of plain-text import, iCalendar import and the next occurrence) is run against each
 * odd order on a fresh document holding one old item with id 1. A second test follows a batched
 * import up to and past the integer limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_document.hpp"
#include "support/time_zone.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::ScratchDocument;

const OffsetDateTime kNow = parse_rfc3339("2026-01-05T10:00:00+00:00").value();

// Sort orders that other programs may have stored: a real number, and the
// largest integer, above which no integer is left.
const std::vector<std::string> kOddOrders = {"2.5", "9223372036854775807"};

// Puts the file beside the document, using the document's path as prefix. Binary mode keeps the
// \r\n of the iCalendar text as written, and the temporary stream is closed at the end of its
// statement, so the bytes are on disk before the path is handed to an import.
std::string write_file(ScratchDocument& document, const std::string& name,
                       const std::string& bytes) {
    const std::string path = document.path() + "." + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Drops the value and keeps only success or the error, so that calls with different result types
// fit the one signature in AddingPath. Taking the result by value lets the error be moved out.
template <typename T>
Status status_of(Result<T> result) {
    if (!result.ok()) return std::move(result).error();
    return success();
}

// One way of adding items. The function expects a document whose only item has id 1 and must add
// at least one more; the name appears in the failure trace.
struct AddingPath {
    std::string name;
    std::function<Status(ScratchDocument&)> add;
};

const std::vector<AddingPath> kAddingPaths = {
    {"capture", [](ScratchDocument& d) { return status_of(d->add_item("new one", kNow)); }},
    {"plain-text import in batches",
     [](ScratchDocument& d) {
         return status_of(d->import_file(write_file(d, "lines.txt", "new one\nnew two\n"), kNow));
     }},
    {"plain-text import line by line",
     [](ScratchDocument& d) {
         // An enabled rule sends every line through the capture one at a time.
         d.exec(
             "INSERT INTO category_rules(category_id,condition_expr,action_kind) "
             "VALUES(5,'','none')");
         return status_of(d->import_file(write_file(d, "lines.txt", "new one\nnew two\n"), kNow));
     }},
    {"iCalendar import",
     [](ScratchDocument& d) {
         return status_of(d->import_file(
             write_file(d, "todo.ics", "BEGIN:VTODO\r\nSUMMARY:new one\r\nEND:VTODO\r\n"), kNow));
     }},
    {"next occurrence",
     [](ScratchDocument& d) {
         // The UPDATE has no WHERE because item 1 is the only row. Both columns are needed:
         // without a when date, completion would add no item.
         d.exec("UPDATE items SET when_at='2026-01-05T09:00:00+00:00',recurrence='daily'");
         return d->toggle_done({1}, kNow);
     }},
};

TEST(ItemSortOrder, EveryWayOfAddingAnItemGoesAboveAnOddStoredOrder) {
    testing::ScopedTimeZone zone{"UTC"};
    for (const auto& order : kOddOrders) {
        for (const auto& path : kAddingPaths) {
            SCOPED_TRACE(path.name + " above " + order);
            ScratchDocument document;
            ASSERT_EQ(document.insert_item("old"), 1);
            // The order is pasted in as an SQL literal, so 2.5 is stored as a real and the other
            // as an integer. Above the largest integer, only a real can still be greater.
            document.exec("UPDATE items SET sort_order=" + order);
            Status added = path.add(document);
            ASSERT_TRUE(added.ok()) << added.error().chain_text();
            // Makes sure something was added; otherwise the next count would be 0 for lack of
            // rows. That count uses <= so that a tie fails too, which the last query would hide by
            // ordering equal rows by id.
            EXPECT_GT(document.int_of("SELECT COUNT(*) FROM items"), 1);
            // Every new item follows the old one in the manual order.
            EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items WHERE id>1 AND "
                                      "sort_order<=(SELECT sort_order FROM items WHERE id=1)"),
                      0);
            EXPECT_EQ(document.int_of("SELECT id FROM items ORDER BY sort_order,id LIMIT 1"), 1);
        }
    }
}

TEST(ItemSortOrder, ABatchedImportCountsOnFromAnIntegerOrder) {
    ScratchDocument document;
    document.insert_item("old");
    // Leaves room for two integers: 5805 + 1 and + 2 at the tail still fit below 5807, and the
    // third line becomes a real.
    document.exec("UPDATE items SET sort_order=9223372036854775805");
    auto imported =
        document->import_file(write_file(document, "lines.txt", "one\ntwo\nthree\n"), kNow);
    ASSERT_TRUE(imported.ok()) << imported.error().chain_text();
    // Two integers are left above the stored order, not three: the database's
    // own arithmetic places the lines instead, and nothing wraps around.
    EXPECT_EQ(document.text_of("SELECT group_concat(typeof(sort_order)||':'||sort_order, ',') "
                               "FROM (SELECT sort_order FROM items WHERE id>1 ORDER BY id)"),
              "integer:9223372036854775806,integer:9223372036854775807,real:9.22337203685478e+18");
    // One lower, so exactly three integers are left and all three lines get one. The earlier
    // imports are deleted next, because their higher orders would otherwise be the ones to count
    // on from.
    document.exec("UPDATE items SET sort_order=9223372036854775804 WHERE id=1");
    document.exec("DELETE FROM items WHERE id>1");
    ASSERT_TRUE(
        document->import_file(write_file(document, "more.txt", "four\nfive\nsix\n"), kNow).ok());
    EXPECT_EQ(document.text_of("SELECT group_concat(sort_order, ',') FROM "
                               "(SELECT sort_order FROM items WHERE id>1 ORDER BY id)"),
              "9223372036854775805,9223372036854775806,9223372036854775807");
}

}  // namespace
}  // namespace zq
