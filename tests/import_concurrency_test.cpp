/*
 * Starts the program's import as real child processes and inspects the document through SQLite.
 * One test runs two imports on the same document at once and expects every line of both to arrive;
 * the other kills an import part-way and expects complete items only. SetUp creates the document
 * first, which is why the connections here can open it without SQLITE_OPEN_CREATE. The calendar
 * follows a fixed formula, so an SQL query can work out from an item's id what that item must
 * hold.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "db/sqlite/connection.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::ProcessResult;
using testing_support::StartedProcess;
using testing_support::TempDir;

// Imports run by the program itself on one document in a working folder.
class ImportProcesses : public ::testing::Test {
protected:
    // Creates the document; the session that follows finds no terminal.
    void SetUp() override { ASSERT_EQ(run({"doc"}).err, testing_support::kNoTerminalReport); }

    ProcessResult run(const std::vector<std::string>& arguments) {
        return testing_support::run_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                            home.path().string());
    }
    // Returns while the child may still be running. Each start is paired with a wait_process,
    // which gives the exit status and the output.
    StartedProcess start(const std::vector<std::string>& arguments, const std::string& tag) {
        return testing_support::start_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                              home.path().string(), tag);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(work.file(name), std::ios::binary) << bytes;
    }
    sql::Connection open_document() {
        auto connection = sql::Connection::open(work.file("doc.qdrl"), SQLITE_OPEN_READWRITE);
        EXPECT_TRUE(connection.ok());
        // A running import may hold a lock. The timeout lets a query retry for up to 5000 ms
        // before it fails with SQLITE_BUSY.
        sqlite3_busy_timeout(connection->handle(), 5000);
        return std::move(connection).value();
    }
    std::int64_t count(sql::Connection& connection, const std::string& sql) {
        auto statement = connection.prepare_uncached(sql);
        // No COUNT can return -1, so a failed query cannot pass for a real count. In the polling
        // loop below, -1 is less than 200 and the query is simply tried again.
        if (!statement || !statement->step_row().ok()) return -1;
        auto value = statement->column_int64(0);
        return value ? *value : -1;
    }

    TempDir work;
    TempDir home;
};

TEST_F(ImportProcesses, TwoImportsAtOnceBothComplete) {
    constexpr int kLines = 20000;
    for (const std::string name : {"a", "b"}) {
        std::string text;
        for (int i = 0; i < kLines; ++i) text += name + " line " + std::to_string(i) + "\n";
        write(name + ".txt", text);
    }
    // Both children start before either is waited for; otherwise the imports would run one after
    // the other.
    StartedProcess first = start({"doc", "--import", "a.txt"}, "first");
    StartedProcess second = start({"doc", "--import", "b.txt"}, "second");
    ProcessResult first_result = testing_support::wait_process(first);
    ProcessResult second_result = testing_support::wait_process(second);
    for (const ProcessResult* result : {&first_result, &second_result}) {
        EXPECT_EQ(result->exit_status, 0) << result->err;
        EXPECT_EQ(result->out, "Imported 20000 item(s) into doc.qdrl\n");
        EXPECT_EQ(result->err, "");
    }
    sql::Connection connection = open_document();
    EXPECT_EQ(count(connection, "SELECT COUNT(*) FROM items"), 2 * kLines);
    // The plain count shows that no line was lost, and the distinct count that none was stored
    // twice in place of another: both must be 40000.
    EXPECT_EQ(count(connection, "SELECT COUNT(DISTINCT text) FROM items"), 2 * kLines);
}

// Component n: summary "task n", note "note n", priority 1 + n % 5, category
// "Group n % 3", done (with its own date) when n is even.
std::string calendar(int components) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int n = 0; n < components; ++n) {
        const std::string id = std::to_string(n);
        // For n = 7 this gives "task 7", "note 7", priority 1 + 7 % 5 = 3 and "Group 1", with no
        // completion because 7 is odd.
        text += "BEGIN:VTODO\r\nSUMMARY:task " + id + "\r\nDESCRIPTION:note " + id +
                "\r\nPRIORITY:" + std::to_string(1 + n % 5) + "\r\nCATEGORIES:Group " +
                std::to_string(n % 3) + "\r\n";
        if (n % 2 == 0) text += "STATUS:COMPLETED\r\nCOMPLETED:20260102T080000Z\r\n";
        text += "END:VTODO\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

TEST_F(ImportProcesses, KillingACalendarImportLeavesOnlyWholeItems) {
    constexpr int kComponents = 10000;
    write("big.ics", calendar(kComponents));
    StartedProcess import = start({"doc", "--import", "big.ics"}, "import");
    {
        sql::Connection watcher = open_document();
        // Wait until the import is well under way, then kill it.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // Another connection sees committed rows only, so reaching 200 means that the import
        // commits as it goes. If the time runs out first, the check for at least 200 items below
        // fails.
        while (count(watcher, "SELECT COUNT(*) FROM items") < 200 &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The child has not been waited for, so its pid is still valid even if it has already ended.
    ASSERT_EQ(::kill(import.pid, SIGKILL), 0);
    ProcessResult killed = testing_support::wait_process(import);
    EXPECT_EQ(killed.exit_status, -1);

    sql::Connection connection = open_document();
    const std::int64_t items = count(connection, "SELECT COUNT(*) FROM items");
    EXPECT_GE(items, 200);
    // Fewer items than components shows that the kill landed before the import was complete.
    EXPECT_LT(items, kComponents);
    // Every item holds all of its component: note, priority, category, completion.
    const std::int64_t whole = count(
        connection,
        "SELECT COUNT(*) FROM items i WHERE i.text = 'task ' || (i.id - 1) "
        "AND i.note = 'note ' || (i.id - 1) AND i.priority = 1 + (i.id - 1) % 5 "
        "AND EXISTS (SELECT 1 FROM item_categories ic JOIN categories c ON c.id = ic.category_id "
        "WHERE ic.item_id = i.id AND ic.assignment = 'explicit' "
        "AND c.name = 'Group ' || ((i.id - 1) % 3)) "
        "AND (CASE WHEN (i.id - 1) % 2 = 0 THEN i.done_at = '2026-01-02T08:00:00+00:00' "
        "ELSE i.done_at IS NULL END)");
    // Ids start at 1 and components at 0, so id - 1 is n. Item 4 must hold "task 3", "note 3",
    // priority 4 and "Group 0", with no done_at because 3 is odd. An item stored in part would not
    // match, and whole would be smaller than items.
    EXPECT_EQ(whole, items);
    // The components share three group names, so three or more items must give exactly 3
    // categories; a higher count would mean that a name was stored twice.
    EXPECT_EQ(count(connection, "SELECT COUNT(*) FROM categories WHERE name LIKE 'Group %'"),
              std::min<std::int64_t>(items, 3));

    // The document opens and exports as ever.
    ProcessResult exported = run({"doc", "--export", "csv", "--output", "out.csv"});
    EXPECT_EQ(exported.exit_status, 0) << exported.err;
    // The export must report the same number that was counted after the kill, so opening the
    // document again neither drops nor adds an item.
    EXPECT_EQ(exported.out, "Exported " + std::to_string(items) + " item(s) to out.csv\n");
}

}  // namespace
}  // namespace zq
