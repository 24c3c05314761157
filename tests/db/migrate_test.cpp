/*
 * Runs migrate_schema on new files and on files built at earlier schema versions, and compares the
 * outcome with a single description of the current schema. A test builds its old file from
 * kVersion1Tables and the additions that follow, in version order, adds rows and migrates inside
 * one write transaction. expect_current_schema() then reads columns, foreign keys and indexes back
 * from SQLite's own catalog, while separate queries follow what became of the rows. Other tests
 * make a step fail on purpose and check that the file is back at its old version with its old
 * tables and rows.
 */
#include "db/schema/migrate.hpp"

#include <gtest/gtest.h>

#include <map>

#include "db/sqlite_probe.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::column_names;
using testing_support::open_raw;
using testing_support::query_int;
using testing_support::query_rows;
using testing_support::query_text;
using testing_support::Rows;
using testing_support::TempDir;

// Each table at the current version: per column "name type notnull default pk".
const std::map<std::string, std::string> kCurrentTables = {
    {"meta", "key TEXT 0 - 1 | value TEXT 1 - 0"},
    {"items",
     "id INTEGER 0 - 1 | text TEXT 1 - 0 | note TEXT 1 '' 0 | priority INTEGER 1 3 0 | "
     "when_at TEXT 0 - 0 | done_at TEXT 0 - 0 | alarm_at TEXT 0 - 0 | numeric_value REAL 0 - 0 | "
     "created_at TEXT 1 - 0 | updated_at TEXT 1 - 0 | sort_order INTEGER 1 0 0 | "
     "discarded INTEGER 1 0 0 | recurrence TEXT 1 '' 0"},
    {"categories",
     "id INTEGER 0 - 1 | name TEXT 1 - 0 | parent_id INTEGER 0 - 0 | kind TEXT 1 'standard' 0 | "
     "match_text TEXT 1 '' 0 | exclusive INTEGER 1 0 0 | sort_order INTEGER 1 0 0"},
    {"item_categories",
     "item_id INTEGER 1 - 1 | category_id INTEGER 1 - 2 | assignment TEXT 1 - 3"},
    {"dependencies", "item_id INTEGER 1 - 1 | prerequisite_id INTEGER 1 - 2"},
    {"views",
     "id INTEGER 0 - 1 | name TEXT 1 - 0 | kind TEXT 1 'list' 0 | filter_value TEXT 1 '' 0 | "
     "sort_key TEXT 1 'manual' 0 | show_done INTEGER 1 1 0 | sort_order INTEGER 1 0 0 | "
     "filter_expr TEXT 1 '' 0"},
    {"view_columns",
     "id INTEGER 0 - 1 | view_id INTEGER 1 - 0 | field TEXT 1 - 0 | heading TEXT 1 - 0 | "
     "width INTEGER 1 20 0 | aggregate TEXT 1 'none' 0 | sort_order INTEGER 1 0 0 | "
     "category_id INTEGER 0 - 0 | number_label TEXT 1 '' 0 | decimals INTEGER 1 2 0 | "
     "decimal_separator TEXT 1 '.' 0 | thousands_separator TEXT 1 'comma' 0 | "
     "negative_style TEXT 1 'minus' 0 | percent_total INTEGER 1 0 0 | alignment TEXT 1 'left' 0"},
    {"view_sections",
     "id INTEGER 0 - 1 | view_id INTEGER 1 - 0 | heading TEXT 1 - 0 | filter_expr TEXT 1 '' 0 | "
     "collapsed INTEGER 1 0 0 | sort_order INTEGER 1 0 0"},
    {"category_rules",
     "id INTEGER 0 - 1 | category_id INTEGER 1 - 0 | condition_expr TEXT 1 - 0 | "
     "action_kind TEXT 1 - 0 | action_value TEXT 1 '' 0 | enabled INTEGER 1 1 0 | "
     "sort_order INTEGER 1 0 0"},
    {"macros",
     "id INTEGER 0 - 1 | name TEXT 1 - 0 | source TEXT 1 - 0 | key_binding TEXT 1 '' 0 | "
     "sort_order INTEGER 1 0 0"},
    {"macro_variables", "name TEXT 0 - 1 | value TEXT 1 - 0"},
    {"item_values",
     "item_id INTEGER 1 - 1 | category_id INTEGER 1 - 2 | numeric_value REAL 0 - 0 | "
     "date_value TEXT 0 - 0 | assignment TEXT 1 'explicit' 0"},
    {"rule_action_runs", "rule_id INTEGER 1 - 1 | item_id INTEGER 1 - 2"},
    {"rule_conflicts", "item_id INTEGER 0 - 1 | message TEXT 1 - 0 | updated_at TEXT 1 - 0"},
};

// Each table's foreign keys: "column>table.column action", sorted.
const std::map<std::string, std::string> kCurrentForeignKeys = {
    {"categories", "parent_id>categories.id SET NULL"},
    {"category_rules", "category_id>categories.id CASCADE"},
    {"dependencies", "item_id>items.id CASCADE | prerequisite_id>items.id CASCADE"},
    {"item_categories", "category_id>categories.id CASCADE | item_id>items.id CASCADE"},
    {"item_values", "category_id>categories.id CASCADE | item_id>items.id CASCADE"},
    {"rule_action_runs", "item_id>items.id CASCADE | rule_id>category_rules.id CASCADE"},
    {"rule_conflicts", "item_id>items.id CASCADE"},
    {"view_columns", "category_id>categories.id SET NULL | view_id>views.id CASCADE"},
    {"view_sections", "view_id>views.id CASCADE"},
};

std::map<std::string, std::string> table_shapes(sql::Connection& connection) {
    std::map<std::string, std::string> shapes;
    for (auto& row : query_rows(
             connection,
             "SELECT m.name, group_concat(p.name || ' ' || p.type || ' ' || p.\"notnull\" || ' ' "
             "|| coalesce(p.dflt_value, '-') || ' ' || p.pk, ' | ') "
             "FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' "
             "GROUP BY m.name")) {
        // Column order is part of the text, so a table with the right columns in another order
        // does not match.
        shapes[row[0]] = row[1];
    }
    return shapes;
}

// Describes the foreign keys in the notation of kCurrentForeignKeys. The inner query sorts them by
// table and then by text, so that the result does not depend on the order in which SQLite lists
// them. A table without foreign keys yields no row and is absent from the map, as it is from the
// expected one.
std::map<std::string, std::string> foreign_keys(sql::Connection& connection) {
    std::map<std::string, std::string> keys;
    for (auto& row : query_rows(
             connection,
             "SELECT name, group_concat(fk, ' | ') FROM (SELECT m.name AS name, f.\"from\" || '>' "
             "|| f.\"table\" || '.' || f.\"to\" || ' ' || f.on_delete AS fk "
             "FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table' "
             "ORDER BY 1, 2) GROUP BY name")) {
        keys[row[0]] = row[1];
    }
    return keys;
}

// Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY constraints have names starting with
// sqlite_. They are left out, so only indexes created by name are compared.
Rows index_names(sql::Connection& connection) {
    return query_rows(connection,
                      "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
                      "AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

// Must stay sorted by name, as index_names() returns them. The underscore sorts before the letter
// s, which puts idx_item_categories_category ahead of the idx_items entries.
const Rows kCurrentIndexes = {{"idx_item_categories_category", "item_categories"},
                              {"idx_items_done", "items"},
                              {"idx_items_open_alarms", "items"},
                              {"idx_items_sort_order", "items"},
                              {"idx_items_when", "items"}};

// The migration as the opening of a document runs it: inside one write
// transaction, rolled back when it fails.
Status migrate_in_transaction(sql::Connection& connection) {
    // The callback returns the Status of migrate_schema unchanged, so tests of a failure can check
    // the message that SQLite gave.
    return sql::with_write_transaction(connection,
                                       [&]() -> Status { return migrate_schema(connection); });
}

class MigrateTest : public ::testing::Test {
protected:
    TempDir dir;
    // Depends on dir for its path, so it has to be declared after it; it is also closed before dir
    // is destroyed.
    sql::Connection connection = open_raw(dir.file("doc.qdrl"));

    void SetUp() override { ASSERT_TRUE(connection.execute("PRAGMA foreign_keys = ON").ok()); }

    // Accepts a script of several statements separated by semicolons, as the fixtures are.
    void run(const char* fixture_sql) { ASSERT_TRUE(connection.execute(fixture_sql).ok()); }

    void migrate() {
        auto migrated = migrate_in_transaction(connection);
        ASSERT_TRUE(migrated.ok()) << migrated.error().message();
    }

    // Compares structure only. CHECK constraints, collations and UNIQUE do not show in these four
    // queries, so KeysCascadeAndChecksHold tests them by what they refuse. A new schema version
    // means changing the number here together with the expected maps and index list.
    void expect_current_schema() {
        EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 5);
        EXPECT_EQ(table_shapes(connection), kCurrentTables);
        EXPECT_EQ(foreign_keys(connection), kCurrentForeignKeys);
        EXPECT_EQ(index_names(connection), kCurrentIndexes);
    }
};

TEST_F(MigrateTest, NewFileGetsEveryTableEmptyAtVersion5) {
    migrate();
    expect_current_schema();
    // The map doubles as the list of tables, so a migration that put a row of its own into one of
    // them, meta included, would fail here.
    for (const auto& [table, shape] : kCurrentTables) {
        EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM " + table), 0) << table;
    }
}

TEST_F(MigrateTest, CurrentFileIsLeftAsItIs) {
    migrate();
    // Joins the stored CREATE text of all tables and indexes. It would reveal a table that was
    // dropped and built again in other words, even if its columns came out the same.
    std::string schema_before =
        query_text(connection, "SELECT group_concat(sql, ';') FROM sqlite_master");
    migrate();
    expect_current_schema();
    EXPECT_EQ(query_text(connection, "SELECT group_concat(sql, ';') FROM sqlite_master"),
              schema_before);
}

TEST_F(MigrateTest, KeysCascadeAndChecksHold) {
    migrate();
    // Item 1 is in category 1 both as 'explicit' and as 'excluded', which works because the
    // assignment is part of the key. Most tables get one row tied to item 1 and one tied to item
    // 2, so that the deletes below can show what goes and what stays.
    run("INSERT INTO items(id, text, created_at, updated_at) VALUES (1, 'a', 'x', 'x'), "
        "(2, 'b', 'x', 'x');"
        "INSERT INTO categories(id, name) VALUES (1, 'Parent'), (3, 'Amount');"
        "INSERT INTO categories(id, name, parent_id) VALUES (2, 'Child', 1);"
        "INSERT INTO item_categories VALUES (1, 1, 'explicit'), (1, 1, 'excluded'), "
        "(2, 1, 'automatic');"
        "INSERT INTO item_values(item_id, category_id, numeric_value) VALUES (1, 3, 4.5), "
        "(2, 3, 1);"
        "INSERT INTO dependencies VALUES (1, 2), (2, 1);"
        "INSERT INTO category_rules(id, category_id, condition_expr, action_kind) "
        "VALUES (1, 1, '', 'done');"
        "INSERT INTO rule_action_runs VALUES (1, 1), (1, 2);"
        "INSERT INTO rule_conflicts VALUES (1, 'm', 'x');"
        "INSERT INTO views(id, name) VALUES (1, 'V');"
        "INSERT INTO view_columns(view_id, field, heading, category_id) VALUES (1, 'numeric', "
        "'N', 3);"
        "INSERT INTO view_sections(view_id, heading) VALUES (1, 'S');");

    // Two of the three assignments belong to item 1, so one stays. Both dependencies go, because
    // the cascade follows item 1 as the dependent item in one and as the prerequisite in the
    // other.
    run("DELETE FROM items WHERE id = 1;");
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM item_categories"), 1);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM item_values"), 1);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM dependencies"), 0);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM rule_action_runs"), 1);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM rule_conflicts"), 0);

    // The last run goes in two steps: deleting the category deletes its rule, and deleting the
    // rule deletes the run. The child category is kept and only loses its parent.
    run("DELETE FROM categories WHERE id = 1;");
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM item_categories"), 0);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM category_rules"), 0);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM rule_action_runs"), 0);
    EXPECT_EQ(query_text(connection, "SELECT parent_id FROM categories WHERE id = 2"), "NULL");

    // The remaining value, item 2 in Amount, goes with its category. The view column stays and its
    // category_id becomes NULL, which query_text gives as the text "NULL".
    run("DELETE FROM categories WHERE id = 3;");
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM item_values"), 0);
    EXPECT_EQ(query_text(connection, "SELECT category_id FROM view_columns"), "NULL");

    run("DELETE FROM views;");
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM view_columns"), 0);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM view_sections"), 0);

    // By now item 2 and the category Child (id 2) are the only ones left and there are no views.
    // Each statement is therefore valid but for one thing: a number out of range, a name equal but
    // for its case, an unknown assignment, both a number and a date, an item that depends on
    // itself, or a missing item.
    const char* refused[] = {
        "INSERT INTO items(text, priority, created_at, updated_at) VALUES ('p', 0, 'x', 'x')",
        "INSERT INTO items(text, discarded, created_at, updated_at) VALUES ('d', 2, 'x', 'x')",
        "INSERT INTO categories(name) VALUES ('child')",
        "INSERT INTO categories(name, exclusive) VALUES ('E', 2)",
        "INSERT INTO item_categories VALUES (2, 2, 'bogus')",
        "INSERT INTO item_values(item_id, category_id, numeric_value, date_value) "
        "VALUES (2, 2, 1, 'x')",
        "INSERT INTO item_values(item_id, category_id, assignment) VALUES (2, 2, 'excluded')",
        "INSERT INTO dependencies VALUES (2, 2)",
        "INSERT INTO dependencies VALUES (2, 99)",
        "INSERT INTO views(name) VALUES ('w'), ('W')",
    };
    for (const char* statement : refused) {
        EXPECT_FALSE(connection.execute(statement).ok()) << statement;
    }
}

// The first schema: items without recurrence, views without a filter expression,
// assignments keyed by item and category only.
constexpr const char* kVersion1Tables = R"sql(
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE items (
    id INTEGER PRIMARY KEY, text TEXT NOT NULL, note TEXT NOT NULL DEFAULT '',
    priority INTEGER NOT NULL DEFAULT 3 CHECK(priority BETWEEN 1 AND 5),
    when_at TEXT, done_at TEXT, alarm_at TEXT, numeric_value REAL,
    created_at TEXT NOT NULL, updated_at TEXT NOT NULL,
    sort_order INTEGER NOT NULL DEFAULT 0,
    discarded INTEGER NOT NULL DEFAULT 0 CHECK(discarded IN (0,1)));
CREATE TABLE categories (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    parent_id INTEGER REFERENCES categories(id) ON DELETE SET NULL,
    kind TEXT NOT NULL DEFAULT 'standard', match_text TEXT NOT NULL DEFAULT '',
    exclusive INTEGER NOT NULL DEFAULT 0 CHECK(exclusive IN (0,1)),
    sort_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE item_categories (
    item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    assignment TEXT NOT NULL DEFAULT 'explicit',
    PRIMARY KEY (item_id, category_id));
CREATE TABLE dependencies (
    item_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    prerequisite_id INTEGER NOT NULL REFERENCES items(id) ON DELETE CASCADE,
    PRIMARY KEY (item_id, prerequisite_id), CHECK(item_id <> prerequisite_id));
CREATE TABLE views (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    kind TEXT NOT NULL DEFAULT 'list', filter_value TEXT NOT NULL DEFAULT '',
    sort_key TEXT NOT NULL DEFAULT 'manual', show_done INTEGER NOT NULL DEFAULT 1,
    sort_order INTEGER NOT NULL DEFAULT 0);
CREATE INDEX idx_items_when ON items(when_at);
CREATE INDEX idx_items_done ON items(done_at);
CREATE INDEX idx_item_categories_category ON item_categories(category_id);
)sql";

// Works only on top of kVersion1Tables, since it alters views and refers to categories.
// view_columns has 7 columns at this stage against 15 in the current schema, which is how later
// tests tell the old form from the new.
constexpr const char* kVersion2Additions = R"sql(
ALTER TABLE views ADD COLUMN filter_expr TEXT NOT NULL DEFAULT '';
CREATE TABLE view_columns (
    id INTEGER PRIMARY KEY, view_id INTEGER NOT NULL REFERENCES views(id) ON DELETE CASCADE,
    field TEXT NOT NULL, heading TEXT NOT NULL, width INTEGER NOT NULL DEFAULT 20,
    aggregate TEXT NOT NULL DEFAULT 'none', sort_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE view_sections (
    id INTEGER PRIMARY KEY, view_id INTEGER NOT NULL REFERENCES views(id) ON DELETE CASCADE,
    heading TEXT NOT NULL, filter_expr TEXT NOT NULL DEFAULT '',
    collapsed INTEGER NOT NULL DEFAULT 0, sort_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE category_rules (
    id INTEGER PRIMARY KEY,
    category_id INTEGER NOT NULL REFERENCES categories(id) ON DELETE CASCADE,
    condition_expr TEXT NOT NULL, action_kind TEXT NOT NULL,
    action_value TEXT NOT NULL DEFAULT '', enabled INTEGER NOT NULL DEFAULT 1,
    sort_order INTEGER NOT NULL DEFAULT 0);
PRAGMA user_version = 2;
)sql";

// ADD COLUMN appends, so the last column of items tells whether this step has run: "recurrence"
// after it, "discarded" before. SQLite accepts a NOT NULL column on a table with rows only if it
// has a default that is not NULL.
constexpr const char* kVersion3Additions = R"sql(
ALTER TABLE items ADD COLUMN recurrence TEXT NOT NULL DEFAULT '';
PRAGMA user_version = 3;
)sql";

// item_categories is still the table from kVersion1Tables here. It has no CHECK on the assignment,
// which is why tests can put an unknown word into it.
constexpr const char* kVersion4Additions = R"sql(
CREATE TABLE macros (
    id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, source TEXT NOT NULL,
    key_binding TEXT NOT NULL DEFAULT '', sort_order INTEGER NOT NULL DEFAULT 0);
CREATE TABLE macro_variables (name TEXT PRIMARY KEY COLLATE NOCASE, value TEXT NOT NULL);
PRAGMA user_version = 4;
)sql";

// Names only columns that each of the old versions has, so it can follow any of the batches above.
// It has to run before the migration: it leaves the assignment to its default 'explicit', and the
// current table has no default for that column.
constexpr const char* kSomeItems = R"sql(
INSERT INTO items(id, text, created_at, updated_at) VALUES
    (1, 'first', '2024-01-01T09:00:00+00:00', '2024-01-01T09:00:00+00:00'),
    (2, 'second', '2024-01-02T09:00:00+00:00', '2024-01-02T09:00:00+00:00');
INSERT INTO categories(id, name) VALUES (1, 'Work');
INSERT INTO item_categories(item_id, category_id) VALUES (1, 1);
INSERT INTO views(id, name) VALUES (1, 'Everything');
)sql";

TEST_F(MigrateTest, VersionAboveCurrentRunsOnlyTheCreateIfMissingBatches) {
    // kVersion1Tables does not set user_version, so the 7 set here stays in place.
    run("PRAGMA user_version = 7;");
    run(kVersion1Tables);
    // With these two gone the file has both kinds of table: existing ones that must be left alone
    // and missing ones that must be created.
    run("DROP TABLE views; DROP TABLE item_categories;");
    migrate();
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 7);
    // The existing table is not touched, missing ones appear in their early forms.
    EXPECT_EQ(column_names(connection, "items").back(), "discarded");
    // Ending in sort_order means that views was created without filter_expr, which the step to
    // version 2 would have added.
    EXPECT_EQ(column_names(connection, "views").back(), "sort_order");
    EXPECT_EQ(column_names(connection, "view_columns").size(), 7u);
    EXPECT_EQ(column_names(connection, "item_categories").size(), 3u);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                    "('macros', 'macro_variables', 'view_sections', "
                                    "'category_rules')"),
              4);
    // The tables that are new in version 5 are not among those created if missing; they come only
    // from the step itself, which does not run for this file.
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                    "('item_values', 'rule_action_runs', 'rule_conflicts')"),
              0);
}

TEST_F(MigrateTest, Version0FileReachesTheCurrentSchemaKeepingItsRows) {
    // Leaves user_version at SQLite's default of 0, the same number a new file has. The migration
    // has to cope with tables and rows that are already there.
    run(kVersion1Tables);
    run(kSomeItems);
    migrate();
    expect_current_schema();
    EXPECT_EQ(query_rows(connection, "SELECT id, text, recurrence FROM items ORDER BY id"),
              (Rows{{"1", "first", ""}, {"2", "second", ""}}));
    EXPECT_EQ(query_rows(connection, "SELECT * FROM item_categories"),
              (Rows{{"1", "1", "explicit"}}));
    EXPECT_EQ(query_rows(connection, "SELECT name, filter_expr FROM views"),
              (Rows{{"Everything", ""}}));
}

TEST_F(MigrateTest, Version2FileGainsRecurrenceInEveryRow) {
    run(kVersion1Tables);
    run(kVersion2Additions);
    run(kSomeItems);
    // Confirms that the old file really lacks the column; otherwise the check after the migration
    // would prove nothing.
    EXPECT_EQ(column_names(connection, "items").back(), "discarded");
    migrate();
    expect_current_schema();
    EXPECT_EQ(query_rows(connection, "SELECT recurrence FROM items ORDER BY id"),
              (Rows{{""}, {""}}));
}

TEST_F(MigrateTest, Version3FileGainsMacrosAndTheVersion5Tables) {
    run(kVersion1Tables);
    run(kVersion2Additions);
    run(kVersion3Additions);
    run(kSomeItems);
    // One row gets a value of its own, so that a migration which reset recurrence or added it
    // afresh would be noticed.
    run("UPDATE items SET recurrence = 'every week' WHERE id = 2;");
    migrate();
    expect_current_schema();
    EXPECT_EQ(query_rows(connection, "SELECT recurrence FROM items ORDER BY id"),
              (Rows{{""}, {"every week"}}));
}

TEST_F(MigrateTest, AFailureInALaterStepUndoesTheEarlierOnes) {
    run(kVersion1Tables);
    run(kVersion2Additions);
    run(kSomeItems);
    // The old table accepts this word and the current CHECK does not. The failure therefore comes
    // while item_categories is rebuilt for version 5, after the steps to 3 and 4 have done their
    // work.
    run("INSERT INTO item_categories VALUES (2, 1, 'bogus');");
    // Called directly because migrate() asserts success.
    auto migrated = migrate_in_transaction(connection);
    ASSERT_FALSE(migrated.ok());
    // The steps to versions 3 and 4 went with the failing rebuild.
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 2);
    // SQLite keeps user_version inside the database file, so a rollback takes it back together
    // with the tables. Here recurrence is gone again and the version still matches the columns.
    EXPECT_EQ(column_names(connection, "items").back(), "discarded");
    EXPECT_EQ(query_int(connection,
                        "SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                        "('macros', 'macro_variables', 'item_values')"),
              0);
}

// Starts each test from a version 4 file with rows in it: items 1 and 2, the category Work (id 1)
// holding item 1, and one view with id 1. The tests add the rows they need and then migrate.
class Version4Test : public MigrateTest {
protected:
    void SetUp() override {
        // Googletest calls only the most derived SetUp, so the base version has to be called here,
        // and first, to turn foreign keys on before the rows go in.
        MigrateTest::SetUp();
        run(kVersion1Tables);
        run(kVersion2Additions);
        run(kVersion3Additions);
        run(kVersion4Additions);
        run(kSomeItems);
    }
};

TEST_F(Version4Test, RebuildKeepsAssignmentsAndAddsViewColumnsInOrder) {
    run("INSERT INTO view_columns(view_id, field, heading) VALUES (1, 'item', 'Items');");
    migrate();
    expect_current_schema();
    EXPECT_EQ(query_rows(connection, "SELECT * FROM item_categories"),
              (Rows{{"1", "1", "explicit"}}));
    // The first seven values are the old row, with 20, "none" and "0" from the old defaults. The
    // other eight are the defaults of the added columns. SELECT * also checks that they were added
    // in the expected order.
    EXPECT_EQ(query_rows(connection, "SELECT * FROM view_columns"),
              (Rows{{"1", "1", "item", "Items", "20", "none", "0", "NULL", "", "2", ".", "comma",
                     "minus", "0", "left"}}));
}

TEST_F(Version4Test, ItemNumbersMoveIntoANewValueCategory) {
    // The column with the field 'value' shows the item's own number. Both the numbers and that
    // column have to move together for the view to keep showing the same thing.
    run("UPDATE items SET numeric_value = 12.5 WHERE id = 1;"
        "UPDATE items SET numeric_value = 3 WHERE id = 2;"
        "UPDATE categories SET sort_order = 4 WHERE id = 1;"
        "INSERT INTO view_columns(view_id, field, heading) VALUES (1, 'value', 'Amount');");
    migrate();
    // No numeric category existed, so one named Value is created. It goes to the end of the list:
    // the highest sort order was 4, so it gets 5.
    EXPECT_EQ(query_rows(connection, "SELECT id, name, kind, sort_order FROM categories "
                                     "ORDER BY id"),
              (Rows{{"1", "Work", "standard", "4"}, {"2", "Value", "numeric", "5"}}));
    // The column is REAL, so the 3 stored above reads back as "3.0".
    EXPECT_EQ(query_rows(connection, "SELECT * FROM item_values ORDER BY item_id"),
              (Rows{{"1", "2", "12.5", "NULL", "explicit"}, {"2", "2", "3.0", "NULL", "explicit"}}));
    // Items that had a number are also assigned to the new category, and item 1 keeps its place in
    // Work.
    EXPECT_EQ(query_rows(connection, "SELECT * FROM item_categories ORDER BY 1, 2"),
              (Rows{{"1", "1", "explicit"}, {"1", "2", "explicit"}, {"2", "2", "explicit"}}));
    // The numbers are moved, not copied: the old column is left NULL in all rows.
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM items WHERE numeric_value IS NOT NULL"),
              0);
    EXPECT_EQ(query_rows(connection, "SELECT field, category_id FROM view_columns"),
              (Rows{{"numeric", "2"}}));
}

TEST_F(Version4Test, TakenNamesGiveNumericValueThenTheFirstFreeNumber) {
    struct Case {
        const char* taken_names;
        const char* expected;
    };
    // The names are tried in order: Value, then Numeric Value, then Numeric Value with a number
    // from 2 upwards. Case is ignored, as in the unique key, so 'VALUE' takes the first name and
    // 'numeric value' the second, which leaves "Numeric Value 2".
    const Case cases[] = {
        {"('value')", "Numeric Value"},
        {"('VALUE'), ('numeric value')", "Numeric Value 2"},
        {"('value'), ('Numeric Value'), ('Numeric Value 2')", "Numeric Value 3"},
    };
    for (const auto& c : cases) {
        // Each case needs a version 4 file of its own, because a migrated file would not go
        // through the step again. The fixture's own connection is not used here.
        TempDir case_dir;
        sql::Connection fresh = open_raw(case_dir.file("doc.qdrl"));
        ASSERT_TRUE(fresh.execute(kVersion1Tables).ok());
        ASSERT_TRUE(fresh.execute(kVersion2Additions).ok());
        ASSERT_TRUE(fresh.execute(kVersion3Additions).ok());
        ASSERT_TRUE(fresh.execute(kVersion4Additions).ok());
        ASSERT_TRUE(fresh.execute(kSomeItems).ok());
        ASSERT_TRUE(fresh.execute(std::string("UPDATE items SET numeric_value = 7;"
                                              "INSERT INTO categories(name) VALUES ") +
                                  c.taken_names)
                        .ok());
        ASSERT_TRUE(migrate_in_transaction(fresh).ok()) << c.expected;
        EXPECT_EQ(query_text(fresh, "SELECT name FROM categories WHERE kind = 'numeric'"),
                  c.expected);
        // Both items were given the number 7, so both must have a value in the new category,
        // whatever it ended up being called.
        EXPECT_EQ(query_int(fresh, "SELECT COUNT(*) FROM item_values"), 2) << c.expected;
    }
}

TEST_F(Version4Test, NumbersGoToANumericCategoryTheItemAlreadyHas) {
    // Item 2 is already in Hours (6), so its number goes there. Item 1 is only in Work, which is
    // not numeric, so its number falls to Cost (5).
    run("INSERT INTO categories(id, name, kind) VALUES (5, 'Cost', 'numeric'), "
        "(6, 'Hours', 'numeric');"
        "INSERT INTO item_categories VALUES (2, 6, 'explicit');"
        "UPDATE items SET numeric_value = 1.5;"
        "INSERT INTO view_columns(view_id, field, heading) VALUES (1, 'value', 'V'), "
        "(1, 'numeric', 'N');");
    migrate();
    EXPECT_EQ(query_rows(connection, "SELECT item_id, category_id FROM item_values ORDER BY 1"),
              (Rows{{"1", "5"}, {"2", "6"}}));
    // A view column has no item to go by, so both get category 5, the one used for items without a
    // numeric category. This covers the old 'value' field as well as a 'numeric' column that had
    // no category yet.
    EXPECT_EQ(query_rows(connection, "SELECT field, category_id FROM view_columns ORDER BY id"),
              (Rows{{"numeric", "5"}, {"numeric", "5"}}));
    // Work, Cost and Hours: no Value category is added when a numeric one exists.
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM categories"), 3);
}

TEST_F(Version4Test, BlankAssignRulesStopAndActionsCountAsRunForMembers) {
    // Rule 1 would assign to a blank name, so its action becomes 'none'. Rule 3 names a target and
    // stays as it is. Item 1 is a member of both categories, so rules 2 and 3 are recorded as
    // already run for it; rules 1 and 4 have no action and get no record.
    run("INSERT INTO categories(id, name) VALUES (2, 'Home');"
        "INSERT INTO item_categories VALUES (2, 1, 'excluded'), (1, 2, 'explicit');"
        "INSERT INTO category_rules(id, category_id, condition_expr, action_kind, action_value)"
        " VALUES (1, 1, '', 'assign', '   '), (2, 1, '', 'done', ''),"
        " (3, 2, '', 'assign', 'Work'), (4, 2, '', 'none', '');");
    migrate();
    EXPECT_EQ(query_rows(connection, "SELECT id, action_kind FROM category_rules ORDER BY id"),
              (Rows{{"1", "none"}, {"2", "done"}, {"3", "assign"}, {"4", "none"}}));
    // Item 2 is excluded from Work, so rule 2 has not run for it.
    EXPECT_EQ(query_rows(connection, "SELECT rule_id, item_id FROM rule_action_runs ORDER BY 1, 2"),
              (Rows{{"2", "1"}, {"3", "1"}}));
}

TEST_F(Version4Test, UnknownAssignmentWordFailsAndLeavesVersion4) {
    run("INSERT INTO item_categories VALUES (2, 1, 'bogus');");
    auto migrated = migrate_in_transaction(connection);
    ASSERT_FALSE(migrated.ok());
    // Looks for the start of the message only, because SQLite adds details of the constraint after
    // it.
    EXPECT_NE(migrated.error().message().find("CHECK constraint failed"), std::string::npos)
        << migrated.error().message();
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 4);
    EXPECT_EQ(column_names(connection, "item_categories").size(), 3u);
    // The row from kSomeItems and the one with the unknown word are both still there.
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM item_categories"), 2);
}

TEST_F(Version4Test, FailureAfterTheRebuildLeavesACleanVersion4FileThatMigratesLater) {
    // The number on item 1 calls for a new category, and the trigger refuses that insert. The
    // migration thus gets past the rebuild of item_categories and fails afterwards, at a point
    // that bad rows in that table cannot reach.
    run("UPDATE items SET numeric_value = 2 WHERE id = 1;"
        "INSERT INTO view_columns(view_id, field, heading) VALUES (1, 'value', 'V');"
        "CREATE TRIGGER refuse_new_categories BEFORE INSERT ON categories "
        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END;");
    auto migrated = migrate_in_transaction(connection);
    ASSERT_FALSE(migrated.ok());
    EXPECT_EQ(migrated.error().message(), "injected failure");
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 4);
    // Besides the new tables this counts old_item_categories, which belongs to no version of the
    // schema built here, so that a leftover from the rebuild would be seen.
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                                    "('item_values', 'rule_action_runs', 'rule_conflicts', "
                                    "'old_item_categories')"),
              0);
    // The current table refuses unknown assignments by a CHECK and the old one has none. Its
    // absence from the stored text shows that the old definition is back, which a column count
    // could not, as both forms have three.
    EXPECT_EQ(query_text(connection, "SELECT sql FROM sqlite_master WHERE name = "
                                     "'item_categories'")
                  .find("CHECK"),
              std::string::npos);
    EXPECT_EQ(column_names(connection, "view_columns").size(), 7u);
    EXPECT_EQ(query_rows(connection, "SELECT field FROM view_columns"), (Rows{{"value"}}));
    EXPECT_EQ(query_text(connection, "SELECT numeric_value FROM items WHERE id = 1"), "2.0");

    // The same file must migrate once the obstacle is gone, which shows that the failed attempt
    // left nothing behind to get in the way.
    run("DROP TRIGGER refuse_new_categories;");
    migrate();
    expect_current_schema();
    EXPECT_EQ(query_rows(connection, "SELECT item_id, numeric_value FROM item_values"),
              (Rows{{"1", "2.0"}}));
}

TEST_F(MigrateTest, ColumnExistsComparesNamesExactly) {
    migrate();
    EXPECT_TRUE(*column_exists(connection, "views", "filter_expr"));
    // SQLite matches column names without regard to case, but this function does not, so callers
    // must spell a column as the schema does.
    EXPECT_FALSE(*column_exists(connection, "views", "FILTER_EXPR"));
    // The quote and the DROP inside the table name must be taken as part of a name. No table is
    // called that, so the answer is false, and items still exists afterwards.
    EXPECT_FALSE(*column_exists(connection, "views'; DROP TABLE items; --", "id"));
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'items'"),
              1);
}

}  // namespace
}  // namespace zq
