/*
 * Runs the built program as a child process inside a temporary folder, then reopens the database
 * it left and compares single values as text. A test names a document in its arguments, checks the
 * exit status and streams through the shared helper or directly, and then queries the file or
 * looks for it on disk. Both steps use the same working folder, so a query sees what the preceding
 * runs in that test wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/document.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::ProcessResult;
using testing_support::TempDir;

class PresetJobTest : public ::testing::Test {
  protected:
    ProcessResult run(const std::vector<std::string>& arguments) {
        return testing_support::run_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                            home.path().string());
    }

    std::string file(const std::string& name) { return (work.path() / name).string(); }

    // One value, as text, read from the document after the program ended.
    std::string query(const std::string& name, const std::string& sql) {
        // The program has exited by now, so this opens the stored state and not a live session.
        auto document = Document::open(file(name));
        EXPECT_TRUE(document.ok()) << document.error().chain_text();
        // The query becomes a scalar subquery, so it must be one SELECT with one column and no
        // closing semicolon. The cast turns a count of 5 into "5", which lets numbers and strings
        // share one return type.
        auto statement =
            document->connection().prepare_uncached("SELECT CAST((" + sql + ") AS TEXT)");
        EXPECT_TRUE(statement.ok()) << sql;
        EXPECT_TRUE(statement->step_row().ok()) << sql;
        return *statement->column_text(0);
    }

    // The jobs print nothing; the program then goes on to the session, which
    // finds no terminal.
    void expect_quiet_jobs(const ProcessResult& result) {
        // Status 1 is the expected end here, but a failing job also exits with 1. The exact match
        // on standard error is what tells the two apart.
        EXPECT_EQ(result.exit_status, 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, testing_support::kNoTerminalReport);
    }

    // GoogleTest builds a new fixture for each test, so documents carry over between runs in one
    // test but not between tests.
    TempDir work;
    TempDir home;
};

TEST_F(PresetJobTest, DemoCapturesFiveItemsOnce) {
    expect_quiet_jobs(run({"--demo", "notes"}));
    EXPECT_EQ(query("notes.qdrl", "SELECT COUNT(*) FROM items"), "5");
    // Four of the five items have a date, so exactly one is left without a when_at value.
    EXPECT_EQ(query("notes.qdrl", "SELECT COUNT(*) FROM items WHERE when_at IS NOT NULL"), "4");
    // The second run finds the items already there: the count must stay at 5, not grow to 10. It
    // also puts the flag after the document name, so both orders are covered.
    expect_quiet_jobs(run({"notes", "--demo"}));
    EXPECT_EQ(query("notes.qdrl", "SELECT COUNT(*) FROM items"), "5");
}

TEST_F(PresetJobTest, PresetFillsANewDocument) {
    expect_quiet_jobs(run({"--preset", "rides", "log"}));
    EXPECT_EQ(query("log.qdrl", "SELECT value FROM meta WHERE key='preset.name'"), "rides");
    EXPECT_EQ(query("log.qdrl", "SELECT value FROM meta WHERE key='title'"),
              "Zelvor Quandrel \u2014 Bicycle Log");
    EXPECT_EQ(query("log.qdrl", "SELECT COUNT(*) FROM items"), "6");
    EXPECT_EQ(query("log.qdrl", "SELECT COUNT(*) FROM views"), "9");
}

TEST_F(PresetJobTest, DemoRunsFirstAndThePresetReplacesIt) {
    expect_quiet_jobs(run({"--preset", "study", "--demo", "deck"}));
    EXPECT_EQ(query("deck.qdrl", "SELECT COUNT(*) FROM items"), "5");
    // The total alone cannot show which set survived, because the demo also captures five items.
    // All five starting with "Q: ", with no Tasks category left, shows that the preset's content
    // took over.
    EXPECT_EQ(query("deck.qdrl", "SELECT COUNT(*) FROM items WHERE text LIKE 'Q: %'"), "5");
    EXPECT_EQ(query("deck.qdrl", "SELECT COUNT(*) FROM categories WHERE name='Tasks'"), "0");
}

TEST_F(PresetJobTest, PresetRefusesADocumentThatExisted) {
    // This run only creates desk.qdrl and adds no items, so the refusal below rests on the
    // document existing, not on its having items.
    expect_quiet_jobs(run({"desk"}));
    ProcessResult result = run({"desk", "--preset", "accounts"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "Error: --preset can only initialize a new document; choose a path that does not "
              "exist\n");
    // The refused run must leave the document without a preset name.
    EXPECT_EQ(query("desk.qdrl", "SELECT COUNT(*) FROM meta WHERE key='preset.name'"), "0");
}

TEST_F(PresetJobTest, PresetTakesAnEmptyFile) {
    // This leaves a file of zero bytes, closed before the child starts. A path that exists but
    // holds nothing still counts as new for the preset.
    std::ofstream(file("empty.qdrl")).close();
    expect_quiet_jobs(run({"--preset", "accounts", "empty.qdrl"}));
    EXPECT_EQ(query("empty.qdrl", "SELECT value FROM meta WHERE key='preset.name'"), "accounts");
}

TEST_F(PresetJobTest, PresetWordIsMatchedExactly) {
    ProcessResult result = run({"--preset", "Accounts", "desk"});
    // Status 2 marks a rejected argument, unlike the 1 of a job that fails later.
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("accounts,study,planner,recipes,rides,people"), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(file("desk.qdrl")));
}

}  // namespace
}  // namespace zq
