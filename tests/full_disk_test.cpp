/*
 * Runs the real program under a limit on file size and checks what a failed write leaves behind.
 * Each test starts from a fresh document made without the limit, prepares its data, runs one
 * command that cannot finish, and then looks at the exit status, the error text and the files. An
 * export must leave the old output as it was, and an import must report just the number of items
 * it kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/sqlite/connection.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::ProcessResult;
using testing_support::read_whole_file;
using testing_support::TempDir;

// The program run on a disk that fills: no file it writes grows past `blocks`
// of 512 bytes, and a write beyond fails ("File too large") instead of
// stopping the program.
class FullDisk : public ::testing::Test {
protected:
    // The first run creates doc.qdrl and then ends because it finds no terminal; that report is
    // the expected result, not a fault.
    void SetUp() override { ASSERT_EQ(run({"doc"}).err, testing_support::kNoTerminalReport); }

    ProcessResult run(const std::vector<std::string>& arguments) {
        return testing_support::run_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                            home.path().string());
    }
    ProcessResult run_limited(int blocks, const std::vector<std::string>& arguments) {
        // An ignored signal stays ignored across exec, so a write past the limit returns an error
        // to the program. The binary's path becomes $0 and the arguments "$@", which keeps each
        // argument whole; exec makes the exit status the program's own.
        std::vector<std::string> shell = {
            "-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"",
            ZQ_BINARY_PATH};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        return testing_support::run_process("/bin/sh", shell, work.path().string(),
                                            home.path().string());
    }
    std::int64_t item_count() {
        // Opened without the create flag, so a missing document fails here and is not counted as
        // an empty one.
        auto connection =
            sql::Connection::open((work.path() / "doc.qdrl").string(), SQLITE_OPEN_READWRITE);
        EXPECT_TRUE(connection.ok());
        auto statement = connection->prepare("SELECT COUNT(*) FROM items");
        EXPECT_TRUE(statement.ok() && statement->step_row().ok());
        return *statement->column_int64(0);
    }
    std::vector<std::string> names() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no set order, so the names are sorted to make two listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir work;
    TempDir home;
};

TEST_F(FullDisk, AnExportThatDoesNotFitLeavesTheOldFileWholeAndNoTemporary) {
    {
        auto connection =
            sql::Connection::open((work.path() / "doc.qdrl").string(), SQLITE_OPEN_READWRITE);
        ASSERT_TRUE(connection.ok());
        // Each text holds 80 characters from hex(zeroblob(40)), so 2000 items need over 160000
        // bytes. The limit of 128 blocks is 65536 bytes, and the export cannot fit. The block
        // around the connection closes it before the program runs.
        ASSERT_TRUE(connection
                        ->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                                  "WHERE i<2000) INSERT INTO items(text,created_at,updated_at,"
                                  "sort_order) SELECT 'item number ' || i || ' ' || "
                                  "hex(zeroblob(40)),'x','x',i FROM n")
                        .ok());
    }
    const std::string old_bytes(2400, 'o');
    std::ofstream(work.path() / "out.csv", std::ios::binary) << old_bytes;
    // Taken once out.csv exists, so a temporary file left by the export would show as an extra
    // name.
    const auto before = names();
    ProcessResult result = run_limited(128, {"doc", "--export", "csv", "--output", "out.csv"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: could not write out.csv\n\nCaused by:\n    File too large\n");
    EXPECT_EQ(read_whole_file((work.path() / "out.csv").string()), old_bytes);
    EXPECT_EQ(names(), before);

    // With room the same export goes through.
    result = run({"doc", "--export", "csv", "--output", "out.csv"});
    EXPECT_EQ(result.out, "Exported 2000 item(s) to out.csv\n") << result.err;
    // The finished file is larger than the limit, which confirms that the first export had to hit
    // it.
    EXPECT_GT(read_whole_file((work.path() / "out.csv").string()).size(), 128u * 512u);
}

TEST_F(FullDisk, AnImportCutShortSaysHowManyItemsItLeft) {
    std::string lines;
    // Room for a few groups of commits, not for all of them.
    for (int i = 0; i < 60000; ++i) lines += "imported line " + std::to_string(i) + "\n";
    std::ofstream(work.path() / "in.txt", std::ios::binary) << lines;
    ProcessResult result = run_limited(4096, {"doc", "--import", "in.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    const std::string tail = " item(s) were imported before the failure\n";
    // Guards the subtraction below, which would wrap around for an error text shorter than the
    // tail.
    ASSERT_GT(result.err.size(), tail.size());
    ASSERT_EQ(result.err.substr(result.err.size() - tail.size()), tail) << result.err;
    // Finds the start of the line that holds the count. With no newline before it, rfind gives
    // npos, and adding 1 wraps to 0, the start of the text.
    const std::size_t line_start = result.err.rfind('\n', result.err.size() - tail.size()) + 1;
    const std::string count_text =
        result.err.substr(line_start, result.err.size() - tail.size() - line_start);
    // The last cause, numbered when there are several.
    const std::string count = count_text.substr(count_text.find_last_of(" ") + 1);
    const std::int64_t kept = item_count();
    // The document was empty before, so its row count is what the import really kept. The two
    // bounds below make sure that the import stopped midway.
    EXPECT_EQ(count, std::to_string(kept)) << result.err;
    EXPECT_GT(kept, 0) << result.err;
    EXPECT_LT(kept, 60000) << result.err;
}

}  // namespace
}  // namespace zq
