/*
 * Opens documents in temporary folders and checks what ends up on disk: a new or empty file is
 * seeded, an older one migrated, a refused one left alone, and a backup written beside the
 * document. A typical test creates a document with open_ok, closes it, plants a state through a
 * raw connection or set_meta, and opens it again. The closing matters, because stored settings are
 * checked at the open and SQLite folds the log into the main file when the last connection goes.
 * Error texts are compared whole, so rewording one breaks a test here.
 */
#include "db/document.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "db/sqlite_probe.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::open_raw;
using testing_support::query_int;
using testing_support::query_rows;
using testing_support::query_text;
using testing_support::Rows;
using testing_support::TempDir;

// Columns are in the order of SELECT *: id, name, parent_id, kind, match_text, exclusive,
// sort_order. Values are compared as text, with NULL as a word. Sort orders count per parent:
// Calls and Meetings are 0 and 1 under Tasks, while the top level runs from 0 to 5.
const Rows kDefaultCategories = {
    {"1", "Tasks", "NULL", "standard", "todo,to-do,task,call,meet,review,send,buy", "0", "0"},
    {"2", "Calls", "1", "standard", "call,phone,ring", "0", "0"},
    {"3", "Meetings", "1", "standard", "meet,meeting,appointment", "0", "1"},
    {"4", "People", "NULL", "standard", "", "0", "1"},
    {"5", "Projects", "NULL", "standard", "", "0", "2"},
    {"6", "When", "NULL", "date", "", "0", "3"},
    {"7", "Priority", "NULL", "standard", "", "0", "4"},
    {"8", "Value", "NULL", "numeric", "", "0", "5"},
};

// Same column order as kViewRowsQuery. filter_value is text whatever the kind: a category name for
// Tasks, the number 7 for Upcoming.
const Rows kDefaultViews = {
    {"All Items", "list", "", "manual", "1", "0", ""},
    {"Tasks", "category", "Tasks", "when", "0", "1", ""},
    {"Upcoming", "upcoming", "7", "when", "0", "2", ""},
    {"Recently Done", "done", "14", "done", "1", "3", ""},
    {"Datebook", "datebook", "30", "when", "1", "4", ""},
    {"Trash", "trash", "", "updated", "1", "5", ""},
};

constexpr const char* kViewRowsQuery =
    "SELECT name, kind, filter_value, sort_key, show_done, sort_order, filter_expr FROM views "
    "ORDER BY id";

// Hands the open document over by move. Where a caller drops the result, it is destroyed at the
// end of that statement, so the file is created, seeded and closed again before the next line
// runs.
Document open_ok(const std::string& path) {
    auto document = Document::open(path);
    EXPECT_TRUE(document.ok()) << document.error().report();
    return std::move(document).value();
}

// OR REPLACE lets it overwrite a seeded row such as title as well as add a key. A failed ASSERT
// leaves only this helper; the calling test goes on.
void set_meta(const std::string& path, const std::string& key, const std::string& value) {
    auto connection = open_raw(path);
    auto statement = connection.prepare("INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)");
    ASSERT_TRUE(statement.ok());
    statement->bind_all(key, value);
    ASSERT_TRUE(statement->run().ok());
}

TEST(DocumentOpen, MissingFileBecomesASeededDocument) {
    TempDir dir;
    const std::string path = dir.file("new.qdrl");
    Document document = open_ok(path);
    EXPECT_TRUE(document.created());
    EXPECT_EQ(document.path(), path);
    auto& connection = document.connection();
    EXPECT_EQ(query_int(connection, "PRAGMA user_version"), 5);
    // foreign_keys and synchronous belong to a connection and are not stored in the file, so they
    // have to be read on the document's own connection. A synchronous of 1 is NORMAL. The log
    // mode, in contrast, stays with the file.
    EXPECT_EQ(query_int(connection, "PRAGMA foreign_keys"), 1);
    EXPECT_EQ(query_text(connection, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(query_int(connection, "PRAGMA synchronous"), 1);
    EXPECT_EQ(query_rows(connection, "SELECT * FROM categories ORDER BY id"), kDefaultCategories);
    EXPECT_EQ(query_rows(connection, kViewRowsQuery), kDefaultViews);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM view_columns"), 0);
    EXPECT_EQ(query_int(connection, "SELECT COUNT(*) FROM view_sections"), 0);
    EXPECT_EQ(query_rows(connection, "SELECT key, value FROM meta"),
              (Rows{{"title", "Zelvor Quandrel"}}));
    EXPECT_FALSE(std::filesystem::exists(document.backup_path()));
}

TEST(DocumentOpen, EmptyFileCountsAsNewAndSettingsAreNotRead) {
    TempDir dir;
    const std::string path = dir.file("empty.qdrl");
    // Leaves a file of zero bytes, so created() must go by the lack of content and not by the file
    // being absent.
    std::ofstream(path).close();
    Document document = open_ok(path);
    EXPECT_TRUE(document.created());
    EXPECT_EQ(query_int(document.connection(), "SELECT COUNT(*) FROM categories"), 8);
}

TEST(DocumentOpen, ReopeningKeepsContentAndTitle) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    open_ok(path);
    set_meta(path, "title", "My Plans");
    Document document = open_ok(path);
    EXPECT_FALSE(document.created());
    // Seeding a second time would show up here as extra rows, or below as the title set back to
    // its default.
    EXPECT_EQ(query_int(document.connection(), "SELECT COUNT(*) FROM categories"), 8);
    EXPECT_EQ(query_int(document.connection(), "SELECT COUNT(*) FROM views"), 6);
    EXPECT_EQ(query_text(document.connection(), "SELECT value FROM meta WHERE key = 'title'"),
              "My Plans");
}

TEST(DocumentOpen, CategoriesAndViewsAreSeededIndependently) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    {
        Document document = open_ok(path);
        // With no views but one category left, the next open must add the six views and leave
        // People alone. Then the categories go and the views stay, which tests the other
        // direction. A single emptiness check for both tables would fail one of the two.
        ASSERT_TRUE(document.connection()
                        .execute("DELETE FROM views; DELETE FROM categories WHERE id <> 4;")
                        .ok());
    }
    {
        Document document = open_ok(path);
        EXPECT_EQ(query_rows(document.connection(), "SELECT name FROM categories"),
                  (Rows{{"People"}}));
        EXPECT_EQ(query_rows(document.connection(), kViewRowsQuery), kDefaultViews);
        ASSERT_TRUE(document.connection().execute("DELETE FROM categories").ok());
    }
    Document document = open_ok(path);
    EXPECT_EQ(query_int(document.connection(), "SELECT COUNT(*) FROM categories"), 8);
    EXPECT_EQ(query_int(document.connection(), "SELECT COUNT(*) FROM views"), 6);
}

TEST(DocumentOpen, BadStoredSettingsRefuseTheOpen) {
    struct Case {
        const char* key;
        const char* value;
        const char* report;
    };
    // 17 is one above the limit, " 4" shows that a number is not trimmed before it is read, and
    // 7am fails with a cause of its own under the message.
    const Case cases[] = {
        {"document.date_order", "YMD", "Error: unsupported DateOrder \"YMD\""},
        {"document.trash_policy", "never", "Error: unsupported TrashPolicy \"never\""},
        {"document.note_tab_width", "17", "Error: note tab width must be between 1 and 16"},
        {"document.note_tab_width", " 4", "Error: invalid digit found in string"},
        {"document.morning_time", "7am",
         "Error: morning time must use 24-hour HH:MM format\n\nCaused by:\n"
         "    input contains invalid characters"},
    };
    for (const auto& c : cases) {
        // A new folder per case, since a bad value left from an earlier case would fail the open
        // as well.
        TempDir dir;
        const std::string path = dir.file("doc.qdrl");
        open_ok(path);
        set_meta(path, c.key, c.value);
        auto reopened = Document::open(path);
        ASSERT_FALSE(reopened.ok()) << c.value;
        EXPECT_EQ(reopened.error().report(), c.report);
    }
}

// Reads in binary so that nothing is converted. A file that cannot be opened gives an empty
// string, which is why the test below first checks that its bytes are not empty: two failed reads
// would compare equal.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The items table of the first schema.
const std::string kFirstItemsTable =
    "CREATE TABLE items (id INTEGER PRIMARY KEY, text TEXT NOT NULL, note TEXT NOT NULL "
    "DEFAULT '', priority INTEGER NOT NULL DEFAULT 3, when_at TEXT, done_at TEXT, alarm_at "
    "TEXT, numeric_value REAL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, "
    "sort_order INTEGER NOT NULL DEFAULT 0, discarded INTEGER NOT NULL DEFAULT 0);";

// A file that the open refuses or fails on is left byte for byte as it was:
// the migration, the seeding and the switch of the log mode all wait for the
// checks.
TEST(DocumentOpen, RefusedAndFailingFilesStayAsTheyWere) {
    struct Case {
        const char* name;
        bool from_document;  // start from a current document, else from an empty file
        std::string setup;
        std::string message;  // "{}" stands for the path
    };
    // Without an items table a file is not taken for a document, even if it has meta; with one it
    // counts as older, and its settings are checked before the migration. Version 3 on a current
    // document makes the migration run into a table that is already there, so whatever it did must
    // be rolled back. A view with fitting columns does not pass for a table. Version 7 is above
    // the current 5 and gets a message of its own, without the path.
    const Case cases[] = {
        {"foreign", false,
         "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "INSERT INTO meta VALUES ('document.week_start', 'monday');",
         "{} is not a Zelvor Quandrel document"},
        {"older with bad settings", false,
         kFirstItemsTable +
             std::string("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                         "INSERT INTO meta VALUES ('document.week_start', 'Monday');"),
         "unsupported WeekStart \"Monday\""},
        {"version lowered to 3", true, "PRAGMA user_version = 3;",
         "table item_values already exists"},
        {"no items table", true, "DROP TABLE items;", "{} is damaged: table items is missing"},
        {"no assignments table", true, "DROP TABLE item_categories;",
         "{} is damaged: table item_categories is missing"},
        {"a table replaced by a view", true,
         "DROP TABLE category_rules;"
         "CREATE VIEW category_rules AS SELECT 1 AS id, 1 AS category_id, '' AS condition_expr,"
         " 'discard' AS action_kind, '' AS action_value, 1 AS enabled, 0 AS sort_order;",
         "{} is damaged: table category_rules is missing"},
        {"newer without a table", true, "PRAGMA user_version = 7; DROP TABLE rule_conflicts;",
         "document schema is incomplete: no table rule_conflicts"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("doc.qdrl");
        if (c.from_document) open_ok(path);
        {
            // Closed at the end of the block, before the bytes are read. Closing the last
            // connection writes the log into the main file, so the setup is part of what is
            // compared.
            auto connection = open_raw(path);
            ASSERT_TRUE(connection.execute(c.setup).ok()) << c.name;
        }
        const std::string before = file_bytes(path);
        ASSERT_FALSE(before.empty()) << c.name;
        auto opened = Document::open(path);
        ASSERT_FALSE(opened.ok()) << c.name;
        std::string message = c.message;
        // Messages that have no placeholder are compared as written.
        if (auto brace = message.find("{}"); brace != std::string::npos) {
            message.replace(brace, 2, path);
        }
        EXPECT_EQ(opened.error().report(), "Error: " + message) << c.name;
        // Even a bare switch to WAL would show here, as SQLite records the log mode in the file
        // header.
        EXPECT_EQ(file_bytes(path), before) << c.name;
    }
}

TEST(DocumentOpen, AnOlderDocumentIsMigratedAndSeededInOneGo) {
    TempDir dir;
    const std::string path = dir.file("old.qdrl");
    {
        auto connection = open_raw(path);
        // No user_version is set, so the file has SQLite's default of 0, and it has no meta table
        // either.
        ASSERT_TRUE(connection
                        .execute(kFirstItemsTable +
                                 "INSERT INTO items(text, created_at, updated_at) "
                                 "VALUES ('kept', 'x', 'x');")
                        .ok());
    }
    Document document = open_ok(path);
    // The first checkpoint after the migration works (nothing has read the file
    // since the open).
    EXPECT_TRUE(document.checkpoint().ok());
    // Seeding alone does not make a document count as created: the file had content, so this is
    // false although the same open added all eight categories.
    EXPECT_FALSE(document.created());
    EXPECT_EQ(query_int(document.connection(), "PRAGMA user_version"), 5);
    EXPECT_EQ(query_int(document.connection(), "SELECT COUNT(*) FROM categories"), 8);
    EXPECT_EQ(query_text(document.connection(), "SELECT text FROM items"), "kept");
    EXPECT_EQ(query_text(document.connection(), "PRAGMA journal_mode"), "wal");
}

TEST(DocumentOpen, LenientBooleansAndMetaDefaults) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    open_ok(path);
    // An unknown word reads as false, even where the caller's default is true. Defaults are for
    // missing keys only, so the stored empty description comes back empty, while report_headers,
    // which has no row, is true.
    set_meta(path, "document.automatic_filing", "maybe");
    set_meta(path, "document.description", "");
    Document document = open_ok(path);
    auto settings = document.load_settings();
    ASSERT_TRUE(settings.ok());
    EXPECT_FALSE(settings->automatic_filing);
    EXPECT_TRUE(settings->report_headers);
    EXPECT_EQ(*document.get_meta("missing.key", "fallback"), "fallback");
    EXPECT_EQ(*document.get_meta("document.description", "fallback"), "");
    EXPECT_TRUE(*document.get_meta_bool("missing.key", true));
    EXPECT_FALSE(*document.get_meta_bool("document.automatic_filing", true));
}

TEST(DocumentOpen, FailuresNameThePath) {
    TempDir dir;
    // SQLite creates a missing file but not its folders, so this open has to fail.
    const std::string missing_folder = dir.file("no/such/doc.qdrl");
    auto opened = Document::open(missing_folder);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().message(), "could not open " + missing_folder);
    EXPECT_EQ(opened.error().causes(), std::vector<std::string>{"unable to open database file"});

    // The zero byte is added as a string of length 1, because a literal would end at it. SQLite
    // takes C strings and would open just the part before the zero; the last check makes sure that
    // no file of that shorter name appeared.
    const std::string with_nul = dir.file("a") + std::string(1, '\0') + "b";
    auto refused = Document::open(with_nul);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "could not open " + with_nul);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));

    // A name that would be an SQLite URI is an ordinary file name here.
    {
        // An SQLite URI begins with "file:", so the name must be relative and the test moves into
        // the temporary folder. The backup is made there too, since its path is relative as well.
        // The old folder is restored before the first ASSERT, which could return early and leave
        // later tests in the wrong place.
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        auto opened_uri = Document::open("file:u.qdrl?mode=ro");
        // The "-" error is a filler: if the open failed, the ASSERT on opened_uri stops the test
        // before backup is looked at.
        auto backup = opened_uri.ok() ? opened_uri->backup() : Result<std::string>(Error("-"));
        std::filesystem::current_path(previous);
        ASSERT_TRUE(opened_uri.ok()) << opened_uri.error().report();
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "file:u.qdrl?mode=ro"));
        ASSERT_TRUE(backup.ok()) << backup.error().report();
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "file:u.qdrl?mode=ro.bak"));
    }

    const std::string not_a_database = dir.file("text.qdrl");
    // The text does not start with SQLite's file header. The resulting message is SQLite's own,
    // with no path in it.
    std::ofstream(not_a_database) << "this is not a database, just some text in a file\n";
    auto garbage = Document::open(not_a_database);
    ASSERT_FALSE(garbage.ok());
    EXPECT_EQ(garbage.error().message(), "file is not a database");
}

TEST(DocumentBackup, BackupOnOpenCopiesEveryCommit) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    {
        Document document = open_ok(path);
        // Blanks and case are ignored here, so ' Yes ' turns the setting on. It takes effect at
        // the next open, since this one is already done.
        ASSERT_TRUE(document.connection()
                        .execute("INSERT INTO meta VALUES ('document.backup_on_open', ' Yes ')")
                        .ok());
    }
    {
        Document document = open_ok(path);
        EXPECT_EQ(document.backup_path(), path + ".bak");
        ASSERT_TRUE(std::filesystem::exists(path + ".bak"));
        // A change that is only in the log still reaches the next backup.
        ASSERT_TRUE(document.connection().execute("UPDATE meta SET value = 'Later' "
                                                  "WHERE key = 'title'")
                        .ok());
        // Replaces the copy made by the open, which still has the earlier title. The query on the
        // copy at the end finds Later only if this second backup included the log.
        auto backup = document.backup();
        ASSERT_TRUE(backup.ok()) << backup.error().report();
        EXPECT_EQ(*backup, path + ".bak");
    }
    // Only the backup itself is left beside the document.
    std::vector<std::string> names;
    // Runs after the document is closed, when SQLite has removed its log and shared memory files,
    // and before the copy is opened, which could add such files of its own.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"doc.qdrl", "doc.qdrl.bak"}));
    auto copy = open_raw(path + ".bak");
    EXPECT_EQ(query_text(copy, "SELECT value FROM meta WHERE key = 'title'"), "Later");
    EXPECT_EQ(query_int(copy, "SELECT COUNT(*) FROM categories"), 8);
    EXPECT_EQ(query_text(copy, "PRAGMA integrity_check"), "ok");
}

TEST(DocumentBackup, PlantedLinkIsReplacedNotFollowed) {
    TempDir dir;
    const std::string path = dir.file("doc");
    const std::string victim = dir.file("victim.txt");
    std::ofstream(victim) << "keep me";
    // The link stands where the backup goes. Writing through it would overwrite victim.txt, so the
    // copy has to take the place of the link itself.
    std::filesystem::create_symlink(victim, path + ".bak");
    Document document = open_ok(path);
    auto backup = document.backup();
    ASSERT_TRUE(backup.ok()) << backup.error().report();
    EXPECT_EQ(*backup, path + ".bak");
    EXPECT_FALSE(std::filesystem::is_symlink(path + ".bak"));
    std::ifstream in(victim);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
}

TEST(DocumentBackup, FailureNamesBothPathsAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    Document document = open_ok(path);
    // A folder in the way cannot be replaced by the copy.
    std::filesystem::create_directories(path + ".bak/inside");
    auto backup = document.backup();
    ASSERT_FALSE(backup.ok());
    EXPECT_EQ(backup.error().message(), "could not back up " + path + " to " + path + ".bak");
    EXPECT_EQ(backup.error().causes(), std::vector<std::string>{"Is a directory"});
    // Counted without descending, so the inner folder is not included. The document is still open,
    // which keeps its two side files in place; a temporary copy left behind would be a fifth
    // entry.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 4u);  // the document, its log and shared memory, the folder
}

TEST(DocumentBackup, CheckpointSucceeds) {
    TempDir dir;
    // Starts from a new file, where the test of an older document does the same after a migration.
    Document document = open_ok(dir.file("doc.qdrl"));
    EXPECT_TRUE(document.checkpoint().ok());
}

}  // namespace
}  // namespace zq
