/*
 * Checks whether a database has the tables and columns a document needs, and whether it is a
 * foreign database. The tests change real SQLite files with plain SQL and compare the verdict or
 * the exact message, starting from a migrated schema where completeness is tested.
 */
#include "db/schema/schema_check.hpp"

#include <gtest/gtest.h>

#include "db/schema/migrate.hpp"
#include "db/sqlite_probe.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::open_raw;
using testing_support::TempDir;

class SchemaCheck : public ::testing::Test {
protected:
    TempDir dir;
    // Members are built in order and destroyed in reverse, so `dir` must stay above: the path
    // comes from it, and the connection closes before the folder object goes.
    sql::Connection connection = open_raw(dir.file("doc.qdrl"));

    void run(const char* sql) { ASSERT_TRUE(connection.execute(sql).ok()) << sql; }
    std::string check_message() {
        auto checked = check_schema_complete(connection);
        return checked.ok() ? "complete" : checked.error().message();
    }
};

TEST_F(SchemaCheck, AMigratedFileIsCompleteAndAMissingTableOrColumnIsNamed) {
    ASSERT_TRUE(migrate_schema(connection).ok());
    EXPECT_EQ(check_message(), "complete");
    run("ALTER TABLE view_columns DROP COLUMN alignment;");
    EXPECT_EQ(check_message(),
              "document schema is incomplete: view_columns has no column alignment");
    run("DROP TABLE rule_conflicts;");
    // Two things are missing now, but the message names just one, still the column. The table is
    // reported only after the column is back.
    EXPECT_EQ(check_message(),
              "document schema is incomplete: view_columns has no column alignment");
    run("ALTER TABLE view_columns ADD COLUMN alignment TEXT NOT NULL DEFAULT 'left';");
    EXPECT_EQ(check_message(), "document schema is incomplete: no table rule_conflicts");
}

TEST_F(SchemaCheck, AFileWithItemsMissingOnlyItsRecurrenceIsIncomplete) {
    // A current document whose items table was replaced by the first form.
    ASSERT_TRUE(migrate_schema(connection).ok());
    run("ALTER TABLE items DROP COLUMN recurrence;");
    EXPECT_EQ(check_message(), "document schema is incomplete: items has no column recurrence");
}

TEST_F(SchemaCheck, ForeignDatabasesHaveTablesVersion0AndNoItems) {
    struct Case {
        const char* setup;
        bool foreign;
    };
    // A new database has user_version 0, so only the last two cases leave that value. ITEMS counts
    // as the items table because SQLite compares table names without regard to case.
    const Case cases[] = {
        {"", false},
        {"CREATE TABLE notes(x);", true},
        {"CREATE TABLE notes(x); CREATE VIEW v AS SELECT 1;", true},
        {"CREATE TABLE ITEMS(x);", false},
        {"CREATE TABLE notes(x); PRAGMA user_version = 3;", false},
        {"CREATE TABLE notes(x); PRAGMA user_version = 9;", false},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps tables of an earlier case out of the next one.
        TempDir case_dir;
        sql::Connection fresh = open_raw(case_dir.file("x.db"));
        ASSERT_TRUE(fresh.execute(c.setup).ok()) << c.setup;
        auto foreign = is_foreign_database(fresh);
        ASSERT_TRUE(foreign.ok()) << c.setup;
        EXPECT_EQ(*foreign, c.foreign) << c.setup;
    }
}

}  // namespace
}  // namespace zq
