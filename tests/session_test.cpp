// The program's session on a pseudo-terminal: how each way out ends, what it
// leaves on the terminal and on standard error.

#include <gtest/gtest.h>
#include <termios.h>

#include <filesystem>
#include <fstream>

#include "db/document.hpp"
#include "support/child_process.hpp"
#include "support/pty_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::PtyProcess;
using testing_support::read_whole_file;
using testing_support::TempDir;

// Drives the built program from outside: a test puts rows or preferences on disk, starts the
// program on a pseudo-terminal, and judges it by exit status, terminal output and the standard
// error file. Test and program share nothing but the two temporary folders and the terminal, so
// whatever the program reads at start has to be written before `start()`. Tests that expect a
// running session wait for a drawn item count first, so that the key or hang-up reaches the
// session and not the start-up.
constexpr std::string_view kEnterFullScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveFullScreen = "\x1b[?1049l";

class Session : public ::testing::Test {
protected:
    // The default argument has no extension, while `exec` opens plan.qdrl: rows seeded there reach
    // the program because it resolves "plan" to that same file. A failed start is recorded but
    // does not stop the test, as a fatal assertion cannot be used in a function that returns a
    // value.
    std::unique_ptr<PtyProcess> start(const std::string& document = "plan") {
        auto process =
            std::make_unique<PtyProcess>(ZQ_BINARY_PATH, std::vector<std::string>{document},
                                         work.path().string(), home.path().string(), err_path());
        EXPECT_TRUE(process->started());
        return process;
    }
    std::string err_path() const { return (work.path() / ".session-err").string(); }
    std::string err() const { return read_whole_file(err_path()); }
    // Opens its own connection, which goes out of scope on return, before the caller starts the
    // program. A failed assertion leaves only this helper, not the calling test.
    void exec(const std::string& sql) {
        auto document = Document::open((work.path() / "plan.qdrl").string());
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(document->connection().execute(sql).ok()) << sql;
    }

    TempDir work;
    TempDir home;
};

TEST_F(Session, QuitEndsWithStatusZeroAndGivesTheTerminalBack) {
    // The only row is already discarded, so the view counts 0 items while the table still holds
    // one for the close to remove.
    exec(
        "INSERT OR REPLACE INTO meta(key, value) VALUES('document.trash_policy', 'on-close');"
        "INSERT INTO items(text, note, priority, created_at, updated_at, sort_order, discarded) "
        "VALUES('Old', '', 3, 'x', 'x', 1, 1)");
    auto process = start();
    ASSERT_TRUE(process->read_until("0 item(s)  Cell: Items")) << process->output();
    EXPECT_EQ(process->output().find(kEnterFullScreen), 0u);
    process->send("q");
    // Besides the status, this collects the output still unread, so the checks on the final bytes
    // must come after it.
    EXPECT_EQ(process->wait_exit(), std::optional<int>(0));
    EXPECT_EQ(err(), "");
    // The screen is left after the last frame, and raw mode is off again.
    const std::string& output = process->output();
    EXPECT_GT(output.rfind(kLeaveFullScreen), output.rfind("0 item(s)"));
    EXPECT_NE(output.find("\x1b[?1000l"), std::string::npos);
    // The master is still open in `process`, so the terminal and its settings outlive the program
    // and can be read here.
    int slave = ::open(process->slave_name().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios settings{};
    ASSERT_EQ(::tcgetattr(slave, &settings), 0);
    EXPECT_NE(settings.c_lflag & ICANON, 0u);
    EXPECT_NE(settings.c_lflag & ECHO, 0u);
    ::close(slave);
    // The close-time work ran: the trash is empty.
    exec("INSERT INTO meta(key, value) SELECT 'left', COUNT(*) FROM items");
    // The count travels through a meta row because `execute` is used only for its status; COUNT(*)
    // gives a row even for an empty table, hence "0".
    auto document = Document::open((work.path() / "plan.qdrl").string());
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(*document->get_meta("left", ""), "0");
}

TEST_F(Session, HangUpEndsTheSessionWithAnError) {
    auto process = start();
    ASSERT_TRUE(process->read_until("0 item(s)")) << process->output();
    process->close_master();
    // The loop ends at once; showing the cursor on the lost terminal fails too,
    // and that failure is what the program reports.
    EXPECT_EQ(process->wait_exit(std::chrono::seconds(5)), std::optional<int>(1));
    EXPECT_EQ(err(),
              "Error: could not write to the terminal\n\nCaused by:\n    Input/output error\n");
}

TEST_F(Session, AFailingCloseTimeWorkIsReportedAsTheSessionsEnd) {
    // The order matters: last_insert_rowid() must still name the item when keep_trash is filled.
    exec(
        "INSERT OR REPLACE INTO meta(key, value) VALUES('document.trash_policy', 'on-close');"
        "INSERT INTO items(text, note, priority, created_at, updated_at, sort_order, discarded) "
        "VALUES('Old', '', 3, 'x', 'x', 1, 1);"
        // A row that holds on to the item, so that deleting it fails (the
        // document's own triggers never run).
        "CREATE TABLE keep_trash(item_id INTEGER REFERENCES items(id));"
        "INSERT INTO keep_trash VALUES(last_insert_rowid());");
    auto process = start();
    ASSERT_TRUE(process->read_until("0 item(s)")) << process->output();
    process->send("q");
    EXPECT_EQ(process->wait_exit(), std::optional<int>(1));
    const std::string report = err();
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // report's beginning.
    EXPECT_EQ(report.rfind("Error: Zelvor Quandrel session ended unexpectedly\n\nCaused by:\n", 0),
              0u)
        << report;
    EXPECT_NE(report.find("FOREIGN KEY constraint failed"), std::string::npos) << report;
    EXPECT_GT(process->output().rfind(kLeaveFullScreen), process->output().rfind("0 item(s)"));
}

TEST_F(Session, AFailingStartLeavesTheTerminalAlone) {
    std::filesystem::create_directories(home.path() / ".config" / "zelvor-quandrel");
    std::ofstream(home.path() / ".config" / "zelvor-quandrel" / "preferences.toml")
        << "theme = 12\n";
    auto process = start();
    EXPECT_EQ(process->wait_exit(), std::optional<int>(1));
    // Not even the switch to the full screen was written.
    EXPECT_EQ(process->output(), "");
    EXPECT_EQ(err().rfind("Error: ", 0), 0u) << err();
    EXPECT_EQ(err().find("session ended"), std::string::npos) << err();
}

}  // namespace
}  // namespace zq
