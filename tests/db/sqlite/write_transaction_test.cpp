#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/sqlite/connection.hpp"
#include "support/temp_dir.hpp"

namespace zq::sql {
namespace {

using testing_support::TempDir;

Connection open_wal(const std::string& path) {
    auto connection = Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    EXPECT_TRUE(connection.ok());
    EXPECT_TRUE(connection->execute("PRAGMA journal_mode = WAL").ok());
    return std::move(connection).value();
}

// A write transaction holds the write lock from its start: another connection
// that does not wait finds the document locked before the first write, so a
// busy timeout has something to wait for instead of failing mid-transaction.
TEST(WriteTransaction, TakesTheWriteLockWhenItBegins) {
    // Declared before the connections, so it is destroyed after both have closed their files.
    TempDir dir;
    Connection first = open_wal(dir.file("doc.qdrl"));
    Connection second = open_wal(dir.file("doc.qdrl"));
    ASSERT_TRUE(first.execute("CREATE TABLE t(x)").ok());

    auto transaction = WriteTransaction::begin(first);
    ASSERT_TRUE(transaction.ok());
    EXPECT_FALSE(first.in_autocommit());
    auto refused = WriteTransaction::begin(second);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "database is locked");
    // The refused begin must leave no transaction open, since SQLite rejects a BEGIN inside
    // another one and the retry below uses this same connection.
    EXPECT_TRUE(second.in_autocommit());

    ASSERT_TRUE(first.execute("INSERT INTO t VALUES (1)").ok());
    ASSERT_TRUE(transaction->commit().ok());
    auto after = WriteTransaction::begin(second);
    ASSERT_TRUE(after.ok()) << after.error().message();
    EXPECT_TRUE(second.execute("INSERT INTO t VALUES (2)").ok());
    EXPECT_TRUE(after->commit().ok());
}

TEST(WriteTransaction, RollsBackWhatItWroteUnlessCommitted) {
    TempDir dir;
    Connection connection = open_wal(dir.file("doc.qdrl"));
    ASSERT_TRUE(connection.execute("CREATE TABLE t(x)").ok());
    auto failed = with_write_transaction(connection, [&]() -> Status {
        // This insert succeeds, so there is something to undo when the next one fails.
        ZQ_TRY_STATUS(connection.execute("INSERT INTO t VALUES (1)"));
        return connection.execute("INSERT INTO missing VALUES (1)");
    });
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "no such table: missing");
    // SQLite keeps a transaction open after a "no such table" error, so autocommit being back on
    // shows that the helper ended it.
    EXPECT_TRUE(connection.in_autocommit());
    auto count = connection.prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(count.ok());
    ASSERT_TRUE(count->step_row().ok());
    EXPECT_EQ(*count->column_int64(0), 0);
}

std::int64_t count_rows(Connection& connection) {
    auto count = connection.prepare("SELECT COUNT(*) FROM t");
    EXPECT_TRUE(count.ok());
    EXPECT_TRUE(count->step_row().ok());
    return *count->column_int64(0);
}

// Begun inside a transaction, a write transaction is a part of it: a failed
// inner one undoes only its own writes and leaves the outer one open, and the
// outer one decides whether anything stays.
TEST(WriteTransaction, InsideAnotherItIsAPartOfIt) {
    TempDir dir;
    Connection connection = open_wal(dir.file("doc.qdrl"));
    ASSERT_TRUE(connection.execute("CREATE TABLE t(x)").ok());

    auto outer = with_write_transaction(connection, [&]() -> Status {
        ZQ_TRY_STATUS(connection.execute("INSERT INTO t VALUES (1)"));
        auto inner_failed = with_write_transaction(connection, [&]() -> Status {
            ZQ_TRY_STATUS(connection.execute("INSERT INTO t VALUES (2)"));
            return connection.execute("INSERT INTO missing VALUES (1)");
        });
        EXPECT_FALSE(inner_failed.ok());
        EXPECT_FALSE(connection.in_autocommit());
        EXPECT_EQ(count_rows(connection), 1);
        ZQ_TRY_STATUS(with_write_transaction(
            connection, [&] { return connection.execute("INSERT INTO t VALUES (3)"); }));
        EXPECT_FALSE(connection.in_autocommit());
        return connection.execute("INSERT INTO missing VALUES (1)");
    });
    ASSERT_FALSE(outer.ok());
    EXPECT_TRUE(connection.in_autocommit());
    EXPECT_EQ(count_rows(connection), 0);

    ASSERT_TRUE(with_write_transaction(connection, [&]() -> Status {
                    return with_write_transaction(
                        connection, [&] { return connection.execute("INSERT INTO t VALUES (4)"); });
                }).ok());
    EXPECT_TRUE(connection.in_autocommit());
    EXPECT_EQ(count_rows(connection), 1);
}

}  // namespace
}  // namespace zq::sql
