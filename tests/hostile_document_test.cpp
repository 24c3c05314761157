/*
 * Prepares documents that the program cannot use and runs it on them in several ways. For each
 * one, SQL is applied first, then a checksum is taken, and then every run must end with the same
 * single error line and leave the bytes as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "db/sqlite/connection.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::ProcessResult;
using testing_support::read_whole_file;
using testing_support::TempDir;

// Documents that the program must refuse or fail on without changing a byte.
class HostileDocument : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments) {
        return testing_support::run_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                            home.path().string());
    }
    void execute(const std::string& name, const std::string& sql) {
        // The create flag lets the foreign document come into being here, since the program never
        // made it.
        auto connection =
            sql::Connection::open(work.file(name), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        ASSERT_TRUE(connection.ok());
        auto status = connection->execute(sql);
        ASSERT_TRUE(status.ok()) << status.error().message();
    }
    std::size_t checksum(const std::string& name) {
        // The hash is compared only within one run of the test, so it need not be the same from
        // one build to another.
        return std::hash<std::string>{}(read_whole_file(work.file(name)));
    }

    TempDir work;
    TempDir home;
};

TEST_F(HostileDocument, IsRefusedOrFailsAndStaysUnchanged) {
    struct Case {
        const char* name;
        bool ours;  // made by the program first, then changed
        const char* sql;
        const char* error;  // the first line of standard error
    };
    // The cases are a database with other tables, a document whose lowered version number makes
    // the program create a table it already has, and one that lacks a needed table.
    const Case cases[] = {
        {"foreign.qdrl", false,
         "CREATE TABLE contacts (name TEXT, phone TEXT);"
         "INSERT INTO contacts VALUES ('Ann', '555');",
         "Error: foreign.qdrl is not a Zelvor Quandrel document"},
        {"lowered.qdrl", true, "PRAGMA user_version = 3;",
         "Error: table item_values already exists"},
        {"no-items.qdrl", true, "DROP TABLE items;",
         "Error: no-items.qdrl is damaged: table items is missing"},
    };
    for (const auto& c : cases) {
        if (c.ours) {
            // Opened and created; the session then finds no terminal.
            ASSERT_EQ(run({c.name}).err, testing_support::kNoTerminalReport) << c.name;
        }
        execute(c.name, c.sql);
        // Taken after the SQL, which itself changes the file. The three runs share this value, so
        // a change made by one also shows in the next.
        const std::size_t before = checksum(c.name);
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{c.name},
              std::vector<std::string>{c.name, "--export", "csv", "--output", "out.csv"},
              std::vector<std::string>{c.name, "--demo"}}) {
            ProcessResult result = run(arguments);
            EXPECT_EQ(result.exit_status, 1) << c.name;
            EXPECT_EQ(result.out, "") << c.name;
            EXPECT_EQ(result.err, std::string(c.error) + "\n") << c.name;
            EXPECT_EQ(checksum(c.name), before) << c.name;
        }
        // The export must fail before it creates its output file.
        EXPECT_FALSE(std::filesystem::exists(work.path() / "out.csv"));
        // SQLite can keep changes in a -wal file beside the database, where the checksum would
        // miss them.
        EXPECT_FALSE(std::filesystem::exists(work.file(c.name) + "-wal")) << c.name;
    }
}

}  // namespace
}  // namespace zq
