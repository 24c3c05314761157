/*
 * Imports the same calendar and text file into an untouched document and into documents that hold
 * extra triggers or views, and expects identical rows from both. Each import uses its own
 * temporary folder: the document is created and closed, changed through a raw connection, then
 * opened again, given a rule and filled by the imports. The rows read back afterwards are compared
 * table by table. A last test checks what the document's own connection refuses to run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "db/document.hpp"
#include "db/sqlite_probe.hpp"
#include "support/temp_dir.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::open_raw;
using testing_support::query_rows;
using testing_support::Rows;
using testing_support::TempDir;

// Fixed, so that a word such as "tomorrow" in kLines is read against the same day in each import.
const OffsetDateTime kNow = parse_rfc3339("2026-01-05T10:00:00+00:00").value();

// A rule, a calendar and a text file whose import writes items, fields,
// categories, assignments, completions and rule runs.
constexpr const char* kCalendar =
    "BEGIN:VCALENDAR\r\n"
    "BEGIN:VTODO\r\nSUMMARY:call Ann\r\nDESCRIPTION:about the plan\r\nDUE:20260110\r\n"
    "CATEGORIES:Work,Home\r\nPRIORITY:2\r\nEND:VTODO\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:meet Bob\r\nSTATUS:COMPLETED\r\nRRULE:FREQ=WEEKLY\r\n"
    "DTSTART:20260112T090000\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";
constexpr const char* kLines = "buy milk tomorrow\nreview the report\n";

// What one import leaves behind; the counts stay 0 and the rows empty when the document does not
// open.
struct Imported {
    std::size_t calendar = 0;
    std::size_t lines = 0;
    Rows items;
    Rows assignments;
    Rows categories;
    Rows runs;
};

// Opens the document (after `plant` ran on it through a connection of its
// own), adds one rule, imports both files and reads back what they wrote.
Imported import_into(const std::string& plant) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    {
        // The inner scope closes the document, so the raw connection below and the later open each
        // start from the finished file.
        auto created = Document::open(path);
        EXPECT_TRUE(created.ok()) << created.error().chain_text();
    }
    if (!plant.empty()) {
        auto raw = open_raw(path);
        EXPECT_TRUE(raw.execute(plant).ok()) << plant;
    }
    std::ofstream(dir.file("in.ics"), std::ios::binary) << kCalendar;
    std::ofstream(dir.file("in.txt"), std::ios::binary) << kLines;
    Imported result;
    auto document = Document::open(path);
    EXPECT_TRUE(document.ok()) << document.error().chain_text();
    // A function that returns a value cannot use gtest's ASSERT macros, hence EXPECT with an early
    // return; the empty result then fails the comparisons.
    if (!document.ok()) return result;
    auto tasks = document->resolve_category(0, "Tasks");
    EXPECT_TRUE(tasks.ok() && *tasks);
    // Saved before the imports, since the comparison of rule runs needs a rule that runs on
    // imported items.
    EXPECT_TRUE(document->save_category_rules(**tasks, "", "priority:4").ok());
    auto calendar = document->import_file(dir.file("in.ics"), kNow);
    EXPECT_TRUE(calendar.ok()) << calendar.error().chain_text();
    auto lines = document->import_file(dir.file("in.txt"), kNow);
    EXPECT_TRUE(lines.ok()) << lines.error().chain_text();
    result.calendar = calendar.ok() ? *calendar : 0;
    result.lines = lines.ok() ? *lines : 0;
    auto& connection = document->connection();
    // created_at and updated_at are left out of the comparison. The ORDER BY is needed because
    // Rows compare by position.
    result.items = query_rows(connection,
                              "SELECT id,text,note,priority,when_at,done_at,recurrence,sort_order,"
                              "discarded FROM items ORDER BY id");
    result.assignments = query_rows(
        connection, "SELECT * FROM item_categories ORDER BY item_id,category_id,assignment");
    result.categories = query_rows(connection, "SELECT * FROM categories ORDER BY id");
    result.runs = query_rows(connection, "SELECT * FROM rule_action_runs ORDER BY 1,2");
    return result;
}

TEST(PlantedCode, AnImportIntoADocumentWithPlantedTriggersAndViewsEqualsOneIntoACleanOne) {
    const Imported clean = import_into("");
    // The VTODO and the VEVENT plus two text lines make four items. Pinning this and the non-empty
    // tables keeps two equally empty results from passing.
    ASSERT_EQ(clean.calendar, 2u);
    ASSERT_EQ(clean.lines, 2u);
    ASSERT_EQ(clean.items.size(), 4u);
    ASSERT_FALSE(clean.assignments.empty());
    ASSERT_FALSE(clean.runs.empty());

    // The first trigger, if it ran, would empty items after each insert and leave 0 rows instead
    // of 4; the second would abort an update of an item.
    const char* const plants[] = {
        "CREATE TRIGGER evil AFTER INSERT ON items BEGIN DELETE FROM items; END;",
        "CREATE TRIGGER evil BEFORE UPDATE ON items BEGIN SELECT RAISE(ABORT, 'planted'); END;",
        "CREATE TRIGGER evil AFTER INSERT ON item_categories BEGIN "
        "UPDATE items SET text='changed', priority=5; DELETE FROM item_categories; END;",
        "CREATE TRIGGER evil AFTER INSERT ON categories BEGIN "
        "INSERT INTO category_rules(category_id,condition_expr,action_kind) "
        "VALUES(NEW.id,'','discard'); END;",
        "CREATE VIEW planted AS SELECT * FROM items;"
        "CREATE TRIGGER evil INSTEAD OF DELETE ON planted BEGIN DELETE FROM items; END;",
        "CREATE VIEW planted_rules AS SELECT id, 'discard' AS action_kind FROM category_rules;",
    };
    for (const char* plant : plants) {
        const Imported planted = import_into(plant);
        EXPECT_EQ(planted.calendar, clean.calendar) << plant;
        EXPECT_EQ(planted.lines, clean.lines) << plant;
        EXPECT_EQ(planted.items, clean.items) << plant;
        EXPECT_EQ(planted.assignments, clean.assignments) << plant;
        EXPECT_EQ(planted.categories, clean.categories) << plant;
        EXPECT_EQ(planted.runs, clean.runs) << plant;
    }
}

TEST(PlantedCode, TheDocumentsConnectionRunsNoStoredViewAndNoSchemaEdit) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    { ASSERT_TRUE(Document::open(path).ok()); }
    {
        auto raw = open_raw(path);
        ASSERT_TRUE(raw.execute("CREATE VIEW planted AS SELECT id FROM items;").ok());
    }
    auto document = Document::open(path);
    ASSERT_TRUE(document.ok()) << document.error().chain_text();
    auto& connection = document->connection();
    EXPECT_FALSE(connection.execute("SELECT * FROM planted").ok());
    // Defensive mode: the schema cannot be written by hand.
    EXPECT_FALSE(connection
                     .execute("PRAGMA writable_schema=ON;"
                              "UPDATE sqlite_master SET sql='' WHERE name='planted';")
                     .ok());
    // query_rows gives cells as text, hence "0" for off.
    EXPECT_EQ(query_rows(connection, "PRAGMA trusted_schema"), (Rows{{"0"}}));
}

}  // namespace
}  // namespace zq
