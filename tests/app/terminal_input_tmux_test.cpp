// The program in a real terminal (tmux) taking input from the world: a pasted
// text, and signals from outside, after each of which the terminal must be the
// user's again.

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "support/program_in_tmux.hpp"
#include "support/tmux_session.hpp"

namespace zq {
namespace {

using testing_support::shell_output;
using testing_support::TmuxSession;

constexpr const char* kReady = "0 item(s)  Cell: Items";
constexpr const char* kTerminalFlags = "#{alternate_on} #{cursor_flag} #{mouse_any_flag}";

class TerminalInputInTmux : public testing_support::ProgramInTmux {
protected:
    // The program (no core files); afterwards the pane shows its exit status.
    std::string command() const {
        return "ulimit -c 0; " + program_command(" 2>err.txt; echo rc=\\$?; sleep 60");
    }
    // The program: the only child of the pane's shell.
    pid_t program(const TmuxSession& session) const {
        const std::string shell = session.query("#{pane_pid}");
        const std::string child = shell_output("pgrep -P " + shell.substr(0, shell.find('\n')));
        return child.empty() ? 0 : static_cast<pid_t>(std::stoi(child));
    }
    bool flags_become(const TmuxSession& session, const std::string& flags) const {
        return session.wait_until([&] { return session.query(kTerminalFlags) == flags + "\n"; });
    }
};

TEST_F(TerminalInputInTmux, EachEndingSignalGivesTheTerminalBack) {
    const int signals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGSEGV, SIGBUS,
                           SIGFPE,    SIGILL,  SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};
    for (int signal_number : signals) {
        TmuxSession session("signal-" + std::to_string(signal_number));
        session.start(command(), 80, 24);
        ASSERT_TRUE(session.wait_for(kReady)) << signal_number << "\n" << session.screen();
        ASSERT_TRUE(flags_become(session, "1 0 1")) << signal_number;
        const pid_t pid = program(session);
        ASSERT_GT(pid, 0) << signal_number;
        ASSERT_EQ(::kill(pid, signal_number), 0);
        const std::string ended = "rc=" + std::to_string(128 + signal_number);
        ASSERT_TRUE(session.wait_for(ended)) << signal_number << "\n" << session.screen();
        EXPECT_EQ(session.query(kTerminalFlags), "0 1 0\n") << signal_number;
        EXPECT_EQ(session.screen().find("View: All Items"), std::string::npos) << signal_number;
    }
}

TEST_F(TerminalInputInTmux, SigpipeIsIgnored) {
    TmuxSession session("sigpipe");
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for(kReady)) << session.screen();
    const pid_t pid = program(session);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGPIPE), 0);
    // Still running: a key still answers, and quitting ends it normally.
    session.send("Insert");
    ASSERT_TRUE(session.wait_for("Type here")) << session.screen();
    session.send("Escape");
    ASSERT_TRUE(session.wait_until(
        [&] { return session.screen().find("Type here") == std::string::npos; }));
    session.send("q");
    ASSERT_TRUE(session.wait_for("rc=0")) << session.screen();
    EXPECT_EQ(session.query(kTerminalFlags), "0 1 0\n");
}

// Under a shell with job control: the stop gives the terminal to the shell, and
// `fg` brings the whole screen back.
TEST_F(TerminalInputInTmux, StopThenContinueRedrawsTheWholeScreen) {
    TmuxSession session("stop");
    session.start("PS1=shell-prompt: bash --norc --noprofile -i", 80, 24);
    ASSERT_TRUE(session.wait_for("shell-prompt:")) << session.screen();
    const std::string dir = work.path().string();
    session.send("'cd " + dir + " && HOME=" + dir + " TZ=UTC " + ZQ_BINARY_PATH + " plan' Enter");
    ASSERT_TRUE(session.wait_for(kReady)) << session.screen();
    ASSERT_TRUE(flags_become(session, "1 0 1"));
    const std::string shell = session.query("#{pane_pid}");
    const std::string child = shell_output("pgrep -P " + shell.substr(0, shell.find('\n')));
    ASSERT_FALSE(child.empty());
    ASSERT_EQ(::kill(std::stoi(child), SIGTSTP), 0);
    ASSERT_TRUE(session.wait_for("Stopped")) << session.screen();
    EXPECT_TRUE(flags_become(session, "0 1 0")) << session.query(kTerminalFlags);

    session.send("fg Enter");
    ASSERT_TRUE(session.wait_for("File: plan.qdrl")) << session.screen();
    ASSERT_TRUE(session.wait_for(kReady)) << session.screen();
    EXPECT_TRUE(flags_become(session, "1 0 1")) << session.query(kTerminalFlags);
    EXPECT_EQ(session.screen().find("Stopped"), std::string::npos) << session.screen();
    // And it still takes keys in raw mode: q quits back to the shell.
    session.send("q");
    EXPECT_TRUE(flags_become(session, "0 1 0")) << session.query(kTerminalFlags);
    session.send("'echo rc=$?' Enter");
    ASSERT_TRUE(session.wait_for("rc=0")) << session.screen();
}

// A paste of several lines, with keys that would quit or trash, lands in the
// box as one line of text.
TEST_F(TerminalInputInTmux, APasteGoesIntoTheBoxAsText) {
    TmuxSession session("paste");
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for(kReady)) << session.screen();
    shell_output(session.tmux("set-buffer -b zq 'first line\nq\nd third'"));
    session.send("Insert");
    ASSERT_TRUE(session.wait_for("Type here")) << session.screen();
    shell_output(session.tmux("paste-buffer -p -b zq -t 0"));
    ASSERT_TRUE(session.wait_for("first line q d third")) << session.screen();
    session.send("Enter");
    ASSERT_TRUE(session.wait_for("1 item(s)")) << session.screen();
    EXPECT_NE(session.screen().find("first line q d third"), std::string::npos) << session.screen();

    // On the main screen a paste does nothing at all.
    shell_output(session.tmux("set-buffer -b zq2 'q'"));
    shell_output(session.tmux("paste-buffer -p -b zq2 -t 0"));
    session.send("n");
    ASSERT_TRUE(session.wait_for("Type here")) << session.screen();
    EXPECT_NE(session.screen().find("1 item(s)"), std::string::npos) << session.screen();
}

}  // namespace
}  // namespace zq
