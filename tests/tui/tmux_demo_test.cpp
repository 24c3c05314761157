// End to end: runs tui_demo inside a detached tmux session of a fixed size,
// types keys, reads the screen and its colours back, and checks that the
// terminal is given back on exit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[4096];
    std::size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, count);
    pclose(pipe);
    return output;
}

bool have_tmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

class TmuxSession {
  public:
    TmuxSession() : socket_("zq-tui-demo-" + std::to_string(getpid())) {}
    ~TmuxSession() { run(tmux("kill-server") + " 2>/dev/null"); }

    std::string tmux(const std::string& args) const {
        return "tmux -L " + socket_ + " -f /dev/null " + args;
    }
    void start(const std::string& shell_command, int width, int height) const {
        run(tmux("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) +
                 " \"" + shell_command + "\""));
    }
    void send(const std::string& keys) const { run(tmux("send-keys -t 0 " + keys)); }
    std::string screen(bool with_styles = false) const {
        return run(tmux(std::string("capture-pane -t 0 -p") + (with_styles ? " -e" : "")));
    }
    std::string query(const std::string& format) const {
        return run(tmux("display-message -t 0 -p '" + format + "'"));
    }
    // Waits until the screen shows `text`; false after a few seconds.
    bool wait_for(const std::string& text) const {
        for (int i = 0; i < 200; ++i) {
            if (screen().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    std::string socket_;
};

TEST(TuiDemoInTmux, DrawsMovesTheSelectionAndRestoresTheTerminal) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxSession session;
    const std::string demo = ZQ_BINARY_DIR "/tui_demo";
    session.start("printf 'before-demo\\n'; " + demo + "; echo demo-exit=$?; sleep 60", 60, 20);

    ASSERT_TRUE(session.wait_for("Selected: Apples")) << session.screen();
    EXPECT_EQ(session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag}"), "1 1 1\n");
    std::string screen = session.screen();
    EXPECT_NE(screen.find("┌ Demo ─"), std::string::npos) << screen;
    EXPECT_NE(screen.find("└ q quits ─"), std::string::npos) << screen;
    EXPECT_NE(screen.find("│Zelvor Quandrel terminal demo"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("before-demo"), std::string::npos) << screen;

    // Colours: the selected row in the classic selection colours (bold white on
    // #800000), the others black on #c0c0c0, the border cyan on #000080.
    std::string styled = session.screen(true);
    EXPECT_NE(styled.find("\x1b[1m\x1b[38;2;255;255;255m\x1b[48;2;128;0;0m  Apples"),
              std::string::npos)
        << styled;
    EXPECT_NE(styled.find("\x1b[30m\x1b[48;2;192;192;192m  Pears"), std::string::npos) << styled;
    EXPECT_NE(styled.find("\x1b[36m\x1b[48;2;0;0;128m┌"), std::string::npos) << styled;

    session.send("Down Down");
    ASSERT_TRUE(session.wait_for("Selected: Plums")) << session.screen();
    styled = session.screen(true);
    EXPECT_NE(styled.find("\x1b[48;2;128;0;0m  Plums"), std::string::npos) << styled;
    session.send("Up");
    ASSERT_TRUE(session.wait_for("Selected: Pears")) << session.screen();

    session.send("q");
    ASSERT_TRUE(session.wait_for("demo-exit=0")) << session.screen();
    screen = session.screen();
    EXPECT_NE(screen.find("before-demo"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Demo"), std::string::npos) << screen;
    EXPECT_EQ(
        session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag} #{cursor_flag}"),
        "0 0 0 1\n");
}

}  // namespace
