/*
 * Drives the built program from outside and checks its exit statuses, its two output streams and
 * the files it leaves in a temporary folder. The cases follow the order of a start: arguments are
 * parsed, the document is opened or created, jobs run, and the session then ends for want of a
 * terminal. Some tests also open the database directly, either to read the defaults or to plant
 * settings between two runs. Runs within one test share the folder, so earlier runs affect later
 * ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/sqlite/connection.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::ProcessResult;
using testing_support::TempDir;

class ProgramTest : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments) {
        return testing_support::run_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                            home.path().string());
    }
    // The name is relative to the folder the child works in, so it must carry the extension the
    // program adds.
    bool exists(const std::string& name) { return std::filesystem::exists(work.path() / name); }

    TempDir work;
    TempDir home;
};

TEST_F(ProgramTest, ExitStatusesAndStreams) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* out_holds;  // "" when standard output must be empty
        const char* err_holds;  // "" when standard error must be empty
    };
    // The rows share one folder, and those that name no document use the same default one, so
    // their order matters. The plain export must come before the demo row: the demo leaves five
    // items behind, and the export would then report 5 instead of 0.
    const Case cases[] = {
        {{"--help"}, 0, "Initialize a new document with a complete example workspace", ""},
        {{"-h"}, 0, "A category-driven personal information manager for the terminal", ""},
        {{"--version"}, 0, "0.1.0", ""},
        {{"-V"}, 0, "0.1.0", ""},
        {{"--preset", "Accounts"}, 2, "", "accounts,study,planner,recipes,rides,people"},
        {{"--preset"}, 2, "", "--preset"},
        {{"--import"}, 2, "", "--import"},
        {{"--unknown"}, 2, "", "--unknown"},
        {{"-d"}, 2, "", "-d"},
        {{"one", "two"}, 2, "", "two"},
        {{"--export", "csv"}, 1, "", "Error: --output is required with --export\n"},
        {{"--import", "in.txt", "--export", "csv"}, 1, "",
         "Error: could not read in.txt\n\nCaused by:\n    No such file or directory\n"},
        {{"--export", "csv", "--output", "o.csv"}, 0, "Exported 0 item(s) to o.csv\n", ""},
        // The demo items are captured before the export runs.
        {{"--demo", "--export", "csv", "--output", "o"}, 0, "Exported 5 item(s) to o\n", ""},
        // Without a job the session starts, and there is no terminal.
        {{}, 1, "", testing_support::kNoTerminalReport},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments) shown += argument + " ";
        ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.exit_status, c.status) << shown << "\n" << result.err;
        // An empty expectation means the stream must be empty. Searching for "" would succeed on
        // any output and prove nothing.
        if (*c.out_holds == '\0') {
            EXPECT_EQ(result.out, "") << shown;
        } else {
            EXPECT_NE(result.out.find(c.out_holds), std::string::npos) << shown << result.out;
        }
        if (*c.err_holds == '\0') {
            EXPECT_EQ(result.err, "") << shown;
        } else if (c.status == 1) {
            // Failures with status 1 are compared in full, so an extra line or a different cause
            // fails the row. Argument errors, with status 2, only need to contain the fragment.
            EXPECT_EQ(result.err, c.err_holds) << shown;
        } else {
            EXPECT_NE(result.err.find(c.err_holds), std::string::npos) << shown << result.err;
        }
    }
}

TEST_F(ProgramTest, HelpListsEveryOptionWithItsValueName) {
    ProcessResult result = run({"--help"});
    // Each fragment is searched for separately, so the test fixes the wording and the value names
    // but neither the order nor the column layout.
    const char* expected[] = {
        "zelvor-quandrel",
        "DOCUMENT",
        "Zelvor Quandrel SQLite document (the .qdrl extension is added if absent)",
        "--demo",
        "Populate a new document with representative items",
        "--preset PRESET",
        "{accounts,study,planner,recipes,rides,people}",
        "--import IMPORT",
        "Import a text or iCalendar (.ics) file, then exit",
        "--export FORMAT",
        "Export as csv, json, markdown, html, or ics, then exit",
        "--output OUTPUT",
        "Destination for --export",
        "--view VIEW",
        "Saved view to use for export (defaults to All Items)",
    };
    for (const char* text : expected) {
        EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    }
}

TEST_F(ProgramTest, ParserAnswersCreateNoDocument) {
    run({"--help"});
    run({"--version"});
    // An unknown preset is rejected while parsing, so this run must leave no file either. None of
    // the three runs names a document, which is why the default name is the one checked.
    run({"--preset", "nope"});
    EXPECT_FALSE(exists("zelvor.qdrl"));
}

TEST_F(ProgramTest, OpensTheDefaultOrNamedDocumentWithItsExtension) {
    // Status 1 is the normal end without a terminal, but it could also mean a failed open. The
    // file check after each run settles which it was.
    EXPECT_EQ(run({}).exit_status, 1);
    EXPECT_TRUE(exists("zelvor.qdrl"));
    EXPECT_EQ(run({"plan"}).exit_status, 1);
    EXPECT_TRUE(exists("plan.qdrl"));
    // A name that already has an extension is kept, even when it is not .qdrl.
    EXPECT_EQ(run({"plan.db"}).exit_status, 1);
    EXPECT_TRUE(exists("plan.db"));
    // A leading dot does not begin an extension, so .plan becomes .plan.qdrl.
    EXPECT_EQ(run({".plan"}).exit_status, 1);
    EXPECT_TRUE(exists(".plan.qdrl"));
    // A trailing dot does count as an extension, so the name stays as typed and no second dot
    // appears.
    EXPECT_EQ(run({"plan."}).exit_status, 1);
    EXPECT_TRUE(exists("plan."));
    EXPECT_FALSE(exists("plan..qdrl"));
}

TEST_F(ProgramTest, NewDocumentHoldsTheDefaults) {
    ASSERT_EQ(run({"fresh"}).exit_status, 1);
    // Read-only mode carries no create flag, so an absent document makes the open fail instead of
    // producing an empty database.
    auto connection =
        sql::Connection::open((work.path() / "fresh.qdrl").string(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(connection.ok());
    auto count = [&](const char* sql) {
        auto statement = connection->prepare(sql);
        // ASSERT macros return without a value and cannot be used in a lambda that returns a
        // number, hence EXPECT. The && keeps step_row from being called on a statement that failed
        // to prepare.
        EXPECT_TRUE(statement.ok() && statement->step_row().ok()) << sql;
        return *statement->column_int64(0);
    };
    // SQLite keeps this number in the database header for the application's own use, so a change
    // to the stored version must be matched here.
    EXPECT_EQ(count("PRAGMA user_version"), 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM views"), 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM meta WHERE key = 'title' AND value = 'Zelvor Quandrel'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
}

TEST_F(ProgramTest, MissingOutputIsReportedAfterTheDocumentIsCreated) {
    // Unlike a parse error, this check comes after the open, so the status is 1 and the new
    // document stays on disk.
    ProcessResult result = run({"report", "--export", "csv"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "Error: --output is required with --export\n");
    EXPECT_TRUE(exists("report.qdrl"));
}

TEST_F(ProgramTest, FailingOpenPrintsTheErrorChain) {
    // SQLite does not create parent folders, so the open fails. The report shows the path with its
    // extension already added, and the demo job prints nothing.
    ProcessResult result = run({"no/such/folder/doc", "--demo"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Error: could not open no/such/folder/doc.qdrl\n\nCaused by:\n"
              "    unable to open database file\n");

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the child reads it.
    std::ofstream(work.path() / "broken.qdrl") << "not a database at all, only text here\n";
    result = run({"broken.qdrl", "--preset", "study"});
    EXPECT_EQ(result.exit_status, 1);
    // The file exists, yet the message is not the preset's refusal of existing documents: the
    // unreadable content is reported first.
    EXPECT_EQ(result.err, "Error: file is not a database\n");
}

TEST_F(ProgramTest, BadSettingsAndBackupOnOpen) {
    // The first run creates the meta table that the inserts below need.
    ASSERT_EQ(run({"doc"}).exit_status, 1);
    {
        // The inner block closes this connection before the program opens the same file.
        auto connection = sql::Connection::open((work.path() / "doc.qdrl").string(),
                                                SQLITE_OPEN_READWRITE);
        ASSERT_TRUE(connection.ok());
        ASSERT_TRUE(connection
                        ->execute("INSERT INTO meta VALUES ('document.backup_on_open', 'on');"
                                  "INSERT INTO meta VALUES ('document.date_order', 'Dmy');")
                        .ok());
    }
    ProcessResult result = run({"doc"});
    EXPECT_EQ(result.exit_status, 1);
    // The value is matched by case: "Dmy" is rejected here, while "dmy" is accepted further down.
    EXPECT_EQ(result.err, "Error: unsupported DateOrder \"Dmy\"\n");
    // Backup is switched on, but the bad date order stops the run before a copy is made.
    EXPECT_FALSE(exists("doc.qdrl.bak"));
    {
        auto connection = sql::Connection::open((work.path() / "doc.qdrl").string(),
                                                SQLITE_OPEN_READWRITE);
        ASSERT_TRUE(connection.ok());
        ASSERT_TRUE(
            connection->execute("UPDATE meta SET value = 'dmy' WHERE key = 'document.date_order'")
                .ok());
    }
    result = run({"doc"});
    // Reaching the terminal report shows that the settings now load. The backup setting was not
    // touched in between, so the corrected date order alone lets the copy appear.
    EXPECT_EQ(result.err, testing_support::kNoTerminalReport);
    // The suffix is appended to the whole file name and does not replace .qdrl.
    EXPECT_TRUE(exists("doc.qdrl.bak"));
}

}  // namespace
}  // namespace zq
