// The program's session in a real terminal (tmux): what it shows at start, how
// it follows a resize, how it ends and what it leaves behind.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "support/program_in_tmux.hpp"
#include "support/tmux_session.hpp"

namespace zq {
namespace {

using testing_support::shell_output;
using testing_support::TmuxSession;

// The base class supplies the command line, the preferences file and the work directory, and this
// class adds the pane. The program draws on its own time, so a test first waits for a text that
// shows the wanted state and only then reads the screen or asks tmux for flags.
class SessionInTmux : public testing_support::ProgramInTmux {
protected:
    // The program after a marker line; afterwards the pane shows its exit
    // status and its standard error between two marker lines.
    std::string command(const std::string& redirect = "") const {
        // Standard error is kept in err.txt and printed once the program has ended, so it cannot
        // mix with the drawn screen. The marker line shows later whether the earlier screen came
        // back, and the final sleep keeps the pane alive while the test reads it.
        return "printf 'before-session\\n'; " +
               program_command(" " + redirect +
                               " 2>err.txt; echo rc=\\$?; echo err-start; cat err.txt; echo "
                               "err-end; sleep 60");
    }

    TmuxSession session{"session"};
};

TEST_F(SessionInTmux, StartTextsAt80x24) {
    session.start(command(), 80, 24);
    // The item count in the status line serves as the sign that the main screen has been drawn.
    // The ASSERT stops the test with the actual screen in its message if it does not appear in
    // time.
    ASSERT_TRUE(session.wait_for("0 item(s)  Cell: Items")) << session.screen();
    const std::string screen = session.screen();
    // The blanks are part of the expectation, since they fix the columns. The ten key labels stand
    // eight columns apart, which fills the 80 columns.
    for (const char* text :
         {"File: plan.qdrl", "View: All Items", " All Items   Tasks   Upcoming",
          "  No items. Press Insert or n to capture one.",
          " Ready — capture first, organize later                   0 item(s)  Cell: Items",
          "   F1      F2      F3      F4      F5      F6      F7      F8      F9     F10",
          "  Help    Edit  Choices   Done    Note   Props    Mark   Vw Mgr Cat Mgr   Menu"})
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    // The shell's marker line must be out of sight, because the program draws on the alternate
    // screen; the tmux flags below confirm that and the mouse reporting.
    EXPECT_EQ(screen.find("before-session"), std::string::npos) << screen;
    EXPECT_EQ(session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag}"), "1 1 1\n");
}

TEST_F(SessionInTmux, StartTextsAt40x10) {
    session.start(command(), 40, 10);
    // The item count cannot be waited for at this width. The text on the left of the status line
    // takes 38 of the 40 columns, so only the "0" of "0 item(s)" remains visible.
    ASSERT_TRUE(session.wait_for("View: All Items")) << session.screen();
    const std::string screen = session.screen();
    // Each key label now has 40 / 10 = 4 columns and is cut to fit: "Choices" becomes "Choi", "Vw
    // Mgr" becomes "Vw M" and "Cat Mgr" becomes "Cat ".
    for (const char* text :
         {"File: plan.qdrl", " All Items   Tasks   Upcoming",
          "  No items. Press Insert or n to captur", " Ready — capture first, organize later0",
          " F1  F2  F3  F4  F5  F6  F7  F8  F9 F10", "HelpEditChoiDoneNotePropMarkVw MCat Menu"})
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
}

TEST_F(SessionInTmux, FollowsAResizeWithoutAKey) {
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("0 item(s)  Cell: Items")) << session.screen();
    // 39 columns is one below the minimum while 30 rows are plenty, so the width alone brings up
    // the message. No key is sent, so the redraw can only come from the resize.
    session.resize(39, 30);
    ASSERT_TRUE(session.wait_for(" Zelvor Quandrel needs at least 40×10")) << session.screen();
    EXPECT_EQ(session.screen().find("View: All Items"), std::string::npos) << session.screen();
    session.resize(80, 24);
    ASSERT_TRUE(session.wait_for("0 item(s)  Cell: Items")) << session.screen();
    EXPECT_EQ(session.screen().find("needs at least"), std::string::npos) << session.screen();
}

TEST_F(SessionInTmux, QuitExitsZeroAndGivesTheTerminalBack) {
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("0 item(s)  Cell: Items")) << session.screen();
    session.send("q");
    ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
    const std::string screen = session.screen();
    // The status follows the marker line directly, so the session left no text of its own on the
    // normal screen, and nothing stands between the two error markers.
    EXPECT_NE(screen.find("before-session\nrc=0\nerr-start\nerr-end"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("View: All Items"), std::string::npos) << screen;
    // The alternate screen and both mouse modes must be off again and the cursor visible, hence
    // three zeros and a one.
    EXPECT_EQ(
        session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag} #{cursor_flag}"),
        "0 0 0 1\n");
}

TEST_F(SessionInTmux, WithoutATerminalItEndsAtOnce) {
    session.start(command("</dev/null"), 80, 24);
    ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
    EXPECT_NE(
        session.screen().find("rc=1\nerr-start\nError: standard input is not a terminal\nerr-end"),
        std::string::npos)
        << session.screen();
    EXPECT_EQ(session.query("#{alternate_on}"), "0\n");
}

TEST_F(SessionInTmux, StandardOutputToAFileEndsAtOnceWritingNothingThere) {
    session.start(command(">out.txt"), 80, 24);
    ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
    EXPECT_NE(
        session.screen().find("rc=1\nerr-start\nError: standard output is not a terminal\nerr-end"),
        std::string::npos)
        << session.screen();
    // An empty file shows that the refusal comes before any output, escape sequences included.
    EXPECT_EQ(std::filesystem::file_size(work.path() / "out.txt"), 0u);
    EXPECT_EQ(session.query("#{alternate_on}"), "0\n");
}

TEST_F(SessionInTmux, BadPreferencesEndWithTheirMessage) {
    write_preferences("colour = \"red\"\n");
    session.start(command(), 100, 24);
    ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
    const std::string screen = session.screen();
    // The path of the file stands in the middle of the message and depends on the work directory,
    // so the texts before and after it are looked for separately.
    EXPECT_NE(screen.find("rc=1\nerr-start\nError: invalid TOML in "), std::string::npos) << screen;
    EXPECT_NE(screen.find("unknown key \"colour\""), std::string::npos) << screen;
    EXPECT_EQ(session.query("#{alternate_on}"), "0\n");
}

TEST_F(SessionInTmux, ThemeColoursReachTheTerminal) {
    write_preferences("theme = \"nord\"\n");
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("0 item(s)  Cell: Items")) << session.screen();
    // With true the captured text keeps its styling sequences. Colours appear there in decimal:
    // #2e3440 is 46;52;64, after 48;2 as a background and after 38;2 as a foreground.
    const std::string styled = session.screen(true);
    // Title bar bold white on #2e3440, the current tab #2e3440 on white, the
    // other tabs on #2e3440 with the band between them in #3b4252, the empty
    // text in #eceff4 and the status line in #88c0d0.
    for (const char* text :
         {"\x1b[1m\x1b[97m\x1b[48;2;46;52;64mFile: plan.qdrl",
          "\x1b[38;2;46;52;64m\x1b[107m All Items ",
          "\x1b[48;2;59;66;82m \x1b[97m\x1b[48;2;46;52;64m Tasks ",
          "\x1b[38;2;236;239;244m  No items.", "\x1b[38;2;136;192;208m\x1b[48;2;46;52;64m Ready"})
        EXPECT_NE(styled.find(text), std::string::npos) << text << "\n" << styled;
}

TEST_F(SessionInTmux, AKillFromOutsideGivesTheTerminalBack) {
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("0 item(s)  Cell: Items")) << session.screen();
    // The program is the only child of the pane's shell.
    const std::string shell = session.query("#{pane_pid}");
    // The answer from tmux ends in a line break, which is cut off so that the process id ends the
    // command.
    const std::string child = shell_output("pgrep -P " + shell.substr(0, shell.find('\n')));
    // `std::stoi` throws on an empty text, so the test stops here if no child was found. It
    // ignores the line break after the number.
    ASSERT_FALSE(child.empty());
    ASSERT_EQ(::kill(std::stoi(child), SIGTERM), 0);
    ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
    // The shell reports the signal; the screen before the session is back.
    const std::string screen = session.screen();
    // A shell reports a process ended by a signal as 128 plus the signal's number, and SIGTERM is
    // 15: 128 + 15 = 143.
    EXPECT_NE(screen.find("rc=143\nerr-start\nerr-end"), std::string::npos) << screen;
    // Position 0 is asked for, not mere presence: the marker must again be the first text on the
    // screen.
    EXPECT_EQ(screen.find("before-session"), 0u) << screen;
    EXPECT_EQ(
        session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag} #{cursor_flag}"),
        "0 0 0 1\n");
}

}  // namespace
}  // namespace zq
