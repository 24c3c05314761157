/*
 * Tests how a pool cuts a span of ids into adjoining ranges and then reads them through a callback
 * that gets a part number, a range and a connection. The split tests need no rows, because `split`
 * is given the ends of the span and the limits set beforehand. The read tests pass the result of
 * `split` on to `read_in_parts` together with the document's main connection. A false result means
 * the parts cannot be used: a part failed or threw, another connection committed meanwhile, the
 * main connection was inside a transaction, the file was replaced, or there were no ranges.
 */
#include "db/reader_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/document.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::TempDir;

// The two ends of the id type. Between them lie 2^64 ids, one more than even an unsigned 64-bit
// count can hold, so the cases built on them catch overflow in the split's arithmetic.
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// One row of the split table: the limits, both ends of the span (inclusive) and the number of
// ranges expected. With limits {8, 10}, ids 1 to 19 hold only one full part of ten, so no ranges
// come back, while 1 to 20 give two.
struct SplitCase {
    const char* what;
    PartedReading limits;
    std::int64_t smallest;
    std::int64_t largest;
    std::size_t parts;  // 0: not split
};

// The ranges must cover the span exactly, in order, each of at least the
// fewest rows, and no more of them than allowed.
void expect_covering(const SplitCase& case_, const std::vector<IdRange>& ranges) {
    // Must come first and must be an ASSERT: the calls to `front` and `back` below need a list
    // that is not empty, and a wrong count would make the later messages misleading.
    ASSERT_EQ(ranges.size(), case_.parts) << case_.what;
    if (ranges.empty()) return;
    EXPECT_EQ(ranges.front().first_id, case_.smallest) << case_.what;
    EXPECT_EQ(ranges.back().last_id, case_.largest) << case_.what;
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        const IdRange& range = ranges[index];
        ASSERT_LE(range.first_id, range.last_id) << case_.what << " part " << index;
        // Subtracted as unsigned, since the distance between far ends does not fit the signed
        // type. It is kept one below the row count, so that even the whole id range would be held
        // as 2^64-1 without wrapping.
        const auto size = static_cast<std::uint64_t>(range.last_id) -
                          static_cast<std::uint64_t>(range.first_id);  // less one
        EXPECT_GE(size + 1, static_cast<std::uint64_t>(case_.limits.fewest_rows_per_part))
            << case_.what << " part " << index;
        // Each range must begin right after the one before it. Together with the checks on both
        // ends, this rules out gaps and overlaps.
        if (index > 0) {
            EXPECT_EQ(ranges[index - 1].last_id + 1, range.first_id) << case_.what << " " << index;
        }
    }
}

TEST(ReaderPoolSplit, RangesCoverTheIdsInAsManyPartsAsTheLimitsAllow) {
    // The limits work together: ten ids at two rows a part would allow five parts, but the cap
    // makes it three. With a fewest of 2^63-1, the full 2^64 ids hold two such parts, while the
    // 2^63 ids from the lowest to -1 hold only one and so stay whole.
    const SplitCase cases[] = {
        {"nothing to read", {3, 1}, 5, 4, 0},
        {"one id", {3, 1}, 7, 7, 0},
        {"two ids", {3, 1}, 7, 8, 2},
        {"ten ids in three", {3, 1}, 1, 10, 3},
        {"too few for two parts", {8, 10}, 1, 19, 0},
        {"just enough for two", {8, 10}, 1, 20, 2},
        {"the limit on parts", {4, 1}, 1, 1000, 4},
        {"negative ids", {3, 2}, -10, -1, 3},
        {"ids about zero", {2, 1}, -1, 1, 2},
        {"every id there is", {8, 1}, kLowest, kHighest, 8},
        {"all but one", {8, 1}, kLowest + 1, kHighest, 8},
        {"up to the highest", {3, 1}, -5, kHighest, 3},
        {"fewest half of every id", {8, kHighest}, kLowest, kHighest, 2},
        {"fewest above half the span", {8, kHighest}, kLowest, -1, 0},
        {"at the top", {2, 1}, kHighest - 1, kHighest, 2},
        {"fewest below one counts as one", {2, 0}, 1, 2, 2},
    };
    TempDir folder;
    const std::string path = folder.file("split.qdrl");
    {
        // Opened in a block of its own, so that the file exists and the document is closed again
        // before its identity is taken for the pool.
        auto opened = Document::open(path);
        ASSERT_TRUE(opened.ok());
    }
    ReaderPool pool(path, file_identity(path));
    for (const SplitCase& case_ : cases) {
        // One pool serves all cases; setting the limits again replaces those of the case before.
        pool.set_limits(case_.limits);
        expect_covering(case_, pool.split(case_.smallest, case_.largest));
    }
}

TEST(ReaderPoolSplit, AFileThatCouldNotBeToldIsNotSplit) {
    // No identity is given. The limits would otherwise split a span this long, so the empty result
    // can only come from the missing identity.
    ReaderPool pool("/nonexistent/document.qdrl", std::nullopt);
    pool.set_limits({.most_parts = 3, .fewest_rows_per_part = 1});
    EXPECT_TRUE(pool.split(1, 1000).empty());
}

TEST(ReaderPoolSplit, TheDefaultsLeaveShortReadsWhole) {
    TempDir folder;
    const std::string path = folder.file("defaults.qdrl");
    {
        auto opened = Document::open(path);
        ASSERT_TRUE(opened.ok());
    }
    ReaderPool pool(path, file_identity(path));
    // No limits are set here, so this pins the defaults: 5000 ids are still read whole. Tests with
    // a handful of rows therefore have to set limits to get parts at all.
    EXPECT_TRUE(pool.split(1, 5000).empty());
}

// A document with items 1..count, and the pool forced to split it.
class ReaderPoolRead : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = Document::open(path_);
        ASSERT_TRUE(opened.ok()) << opened.error().chain_text();
        document_.emplace(std::move(opened).value());
        document_->readers().set_limits({.most_parts = 3, .fewest_rows_per_part = 1});
    }

    // Inserts in one transaction and commits it. The commit matters twice: other connections see
    // only committed rows, and the pool refuses to read in parts while the main connection has a
    // transaction open.
    void add_items(int count) {
        auto& main = document_->connection();
        ASSERT_TRUE(main.execute("BEGIN").ok());
        for (int index = 0; index < count; ++index) {
            ASSERT_TRUE(main.execute("INSERT INTO items(text,created_at,updated_at) VALUES('x',"
                                     "'2024-01-01T08:00:00+00:00','2024-01-01T08:00:00+00:00')")
                            .ok());
        }
        ASSERT_TRUE(main.execute("COMMIT").ok());
    }

    // The items each part counts in its range.
    static Status count_items(sql::Connection& connection, const IdRange& ids,
                              std::int64_t& counted) {
        ZQ_TRY(auto statement,
               connection.prepare("SELECT count(*) FROM items WHERE id BETWEEN ?1 AND ?2"));
        statement.bind(1, ids.first_id);
        statement.bind(2, ids.last_id);
        // The step has to come before the column is read. A count without grouping gives exactly
        // one row, even when the range holds no items.
        ZQ_TRY_STATUS(statement.step_row());
        ZQ_TRY(counted, statement.column_int64(0));
        return success();
    }

    // The order of these members counts: the path is built from the folder, and the document,
    // declared last, is destroyed first, so it is closed before its folder goes.
    TempDir folder_;
    std::string path_ = folder_.file("pool.qdrl");
    std::optional<Document> document_;
};

TEST_F(ReaderPoolRead, EveryPartReadsTheCommittedRowsOfItsRange) {
    add_items(100);
    ReaderPool& pool = document_->readers();
    // Twice: the connections opened the first time serve the second, and a
    // read in more parts opens more beside them.
    for (std::size_t most : {std::size_t{2}, std::size_t{5}}) {
        pool.set_limits({.most_parts = most, .fewest_rows_per_part = 1});
        const std::vector<IdRange> ranges = pool.split(1, 100);
        ASSERT_EQ(ranges.size(), most);
        // Sized before the read, so that each part writes to an element of its own and the vector
        // never grows meanwhile. A part that never ran would leave its -1 behind.
        std::vector<std::int64_t> counted(ranges.size(), -1);
        std::vector<std::int64_t> expected;
        // The ids run from 1 to 100 without gaps, so a range's length is its row count: a range
        // from 1 to 50 would have to count 50.
        for (const IdRange& range : ranges) expected.push_back(range.last_id - range.first_id + 1);
        EXPECT_TRUE(pool.read_in_parts(
            document_->connection(), ranges,
            [&](std::size_t part, const IdRange& ids, sql::Connection& connection) {
                return count_items(connection, ids, counted[part]);
            }));
        EXPECT_EQ(counted, expected);
    }
}

TEST_F(ReaderPoolRead, APartCannotWrite) {
    add_items(10);
    ReaderPool& pool = document_->readers();
    EXPECT_FALSE(pool.read_in_parts(document_->connection(), pool.split(1, 10),
                                    [](std::size_t, const IdRange&, sql::Connection& connection) {
                                        return connection.execute("DELETE FROM items");
                                    }));
    // Counted again on the main connection: the false result alone would not show that the rows
    // are still there.
    auto statement = document_->connection().prepare("SELECT count(*) FROM items");
    ASSERT_TRUE(statement.ok());
    ASSERT_TRUE(statement->step_row().ok());
    EXPECT_EQ(*statement->column_int64(0), 10);
}

TEST_F(ReaderPoolRead, NoPartReadsWhileTheMainConnectionHoldsATransaction) {
    add_items(10);
    ReaderPool& pool = document_->readers();
    sql::Connection& main = document_->connection();
    ASSERT_TRUE(main.execute("BEGIN").ok());
    // Leaves a deletion that only the main connection can see. Parts on other connections would
    // still find ids 1 to 5 and give an answer that disagrees with it.
    ASSERT_TRUE(main.execute("DELETE FROM items WHERE id<=5").ok());
    std::atomic<int> reads{0};
    EXPECT_FALSE(pool.read_in_parts(main, pool.split(1, 10),
                                    [&](std::size_t, const IdRange&, sql::Connection&) {
                                        ++reads;
                                        return success();
                                    }));
    // The read must be refused before any part starts, not thrown away afterwards.
    EXPECT_EQ(reads.load(), 0);
    ASSERT_TRUE(main.execute("ROLLBACK").ok());
}

TEST_F(ReaderPoolRead, ACommitByAnotherConnectionWhileAPartReadsVoidsTheParts) {
    add_items(10);
    auto other = sql::Connection::open(path_, SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(other.ok()) << other.error().chain_text();
    // Lets the write wait up to five seconds for a lock instead of failing at once as busy.
    sqlite3_busy_timeout(other->handle(), 5000);
    ReaderPool& pool = document_->readers();
    // The write's own outcome is kept apart: the parts must be voided by the
    // commit, not by a failing part.
    Status written = Error("not written");
    EXPECT_FALSE(pool.read_in_parts(
        document_->connection(), pool.split(1, 10),
        [&](std::size_t part, const IdRange& ids, sql::Connection& connection) -> Status {
            std::int64_t counted = 0;
            ZQ_TRY_STATUS(count_items(connection, ids, counted));
            // Only part 0 writes, so `written` has a single writer. The statement runs outside any
            // explicit transaction and so commits by itself, after this part's count and before
            // the parts are done.
            if (part == 0) written = other->execute("UPDATE items SET text='changed' WHERE id=10");
            return success();
        }));
    EXPECT_TRUE(written.ok()) << written.error().chain_text();
}

TEST_F(ReaderPoolRead, AFailedOrThrowingPartVoidsTheParts) {
    add_items(10);
    ReaderPool& pool = document_->readers();
    for (bool throws : {false, true}) {
        EXPECT_FALSE(pool.read_in_parts(
            document_->connection(), pool.split(1, 10),
            [&](std::size_t part, const IdRange&, sql::Connection& connection) -> Status {
                // The other parts succeed, so a single bad part must be enough to void the whole
                // read. The exception has to come out as a false result too; if it left
                // `read_in_parts`, the test would fail.
                if (part != 1) return connection.execute("SELECT 1");
                if (throws) throw std::runtime_error("no memory");
                return Error("the part failed");
            }))
            << throws;
    }
    // The connections are still fit for the next read.
    EXPECT_TRUE(pool.read_in_parts(document_->connection(), pool.split(1, 10),
                                   [](std::size_t, const IdRange&, sql::Connection& connection) {
                                       return connection.execute("SELECT count(*) FROM items");
                                   }));
}

TEST_F(ReaderPoolRead, AFilePutInTheDocumentsPlaceIsNotRead) {
    add_items(10);
    const std::string other_path = folder_.file("other.qdrl");
    {
        auto other = Document::open(other_path);
        ASSERT_TRUE(other.ok());
    }
    // The path stays the same but now names another valid document, while the main connection was
    // opened on the earlier file. Only the file's identity can tell the two apart.
    std::filesystem::rename(other_path, path_);
    ReaderPool& pool = document_->readers();
    std::atomic<int> reads{0};
    EXPECT_FALSE(pool.read_in_parts(document_->connection(), pool.split(1, 10),
                                    [&](std::size_t, const IdRange&, sql::Connection&) {
                                        ++reads;
                                        return success();
                                    }));
    EXPECT_EQ(reads.load(), 0);
}

TEST_F(ReaderPoolRead, NoRangesReadNothing) {
    // The callback would succeed, yet the result is false: with no ranges, as `split` returns for
    // a short span, nothing has been read.
    EXPECT_FALSE(document_->readers().read_in_parts(
        document_->connection(), {},
        [](std::size_t, const IdRange&, sql::Connection&) { return success(); }));
}

}  // namespace
}  // namespace zq
