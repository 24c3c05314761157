// End to end: runs tui_demo inside a detached tmux session of a fixed size,
// types keys, reads the screen and its colours back, and checks that the
// terminal is given back on exit.

#include <gtest/gtest.h>

#include "support/tmux_session.hpp"
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A scratch folder for the pane's script and the demo's pid.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zq-tui-demo-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& text) const {
        std::string file = path_ + "/" + name;
        std::ofstream(file) << text;
        return file;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ + "/" + name);
        std::string text;
        std::getline(in, text);
        return text;
    }

  private:
    std::string path_;
};

using zq::testing_support::have_tmux;
using zq::testing_support::TmuxSession;

std::vector<std::string> lines_of(const TmuxSession& session) { return split_lines(session.screen()); }

TEST(TuiDemoInTmux, DrawsMovesTheSelectionAndRestoresTheTerminal) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxSession session("tui-demo");
    const std::string demo = ZQ_BINARY_DIR "/tui_demo";
    session.start("printf 'before-demo\\n'; " + demo + "; echo demo-exit=\\$?; sleep 60", 60, 20);

    ASSERT_TRUE(session.wait_for("Selected: Apples")) << session.screen();
    EXPECT_EQ(
        session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag} #{wrap_flag}"),
        "1 1 1 0\n");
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
    EXPECT_EQ(session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag} "
                            "#{cursor_flag} #{wrap_flag}"),
              "0 0 0 1 1\n");
}

// Rows whose glyphs terminals measure differently (a flag, a skin-tone emoji, a
// joined family, CJK) keep what follows them in place: "end|" still reaches the
// right edge, and with one of them in the bottom-right cell the screen does not
// scroll (the first row stays). A terminal that draws the skin tone as a glyph
// of its own loses it under the next cell; the text after it stays put.
TEST(TuiDemoInTmux, ClustersKeepTheirRowsInPlace) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    TmuxSession session("tui-demo");
    const std::string demo = ZQ_BINARY_DIR "/tui_demo";
    session.start(demo + " clusters; sleep 60", 40, 10);
    ASSERT_TRUE(session.wait_for("corner: flag")) << session.screen();
    EXPECT_EQ(session.query("#{wrap_flag}"), "0\n");

    const std::string flag = "\U0001F1FA\U0001F1F8";
    const std::string thumb = "\U0001F44D";
    const std::string skin = thumb + "\U0001F3FD";
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string cjk = "\u4e2d\u6587";
    // Each row: its text, then blanks up to "end|" in the last four columns.
    auto row = [](const std::string& start, std::size_t width) {
        return start + std::string(40 - width - 4, ' ') + "end|";
    };
    const std::vector<std::string> rows = {
        row("flag:" + flag + "#", 8), row("skin:" + skin + "#", 8),
        row("family:" + family + "#", 10), row("cjk:" + cjk + "#", 9)};
    const std::string skin_lost = row("skin:" + thumb + "#", 8);
    struct Corner {
        const char* name;
        std::string text;  // drawn so that it ends in the last column
        std::size_t width;
        std::string lost;  // how a terminal that cannot join it shows it
    };
    const std::vector<Corner> corners = {{"flag", "flag:" + flag, 7, ""},
                                         {"skin", "skin:" + skin, 7, "skin:" + thumb},
                                         {"family", "family:" + family, 9, ""},
                                         {"cjk", "cjk:" + cjk, 8, ""}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Corner& corner = corners[i];
        if (i > 0) {
            session.send("n");
            ASSERT_TRUE(session.wait_for(std::string("corner: ") + corner.name))
                << session.screen();
        }
        auto lines = lines_of(session);
        ASSERT_EQ(lines.size(), 10u) << session.screen();
        EXPECT_EQ(lines[0], "first row") << corner.name;
        EXPECT_EQ(lines[2], rows[0]) << corner.name;
        EXPECT_TRUE(lines[3] == rows[1] || lines[3] == skin_lost) << lines[3];
        EXPECT_EQ(lines[4], rows[2]) << corner.name;
        EXPECT_EQ(lines[5], rows[3]) << corner.name;
        const std::string padding(40 - corner.width, ' ');
        EXPECT_TRUE(lines[9] == padding + corner.text ||
                    (!corner.lost.empty() && lines[9] == padding + corner.lost))
            << corner.name << ": " << lines[9];
    }
    session.send("q");
}

// Killed from outside, the demo gives the terminal back: main screen, mouse
// reporting off, autowrap on, the cursor shown, echo and line editing on; the
// exit status still tells the signal.
TEST(TuiDemoInTmux, KillRestoresTheTerminal) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    for (int signal_number : {SIGTERM, SIGHUP}) {
        ScratchDir scratch;
        ASSERT_FALSE(scratch.path().empty());
        const std::string script = scratch.write(
            "pane.sh", "printf 'before-demo\\n'\n"
                       "sh -c 'echo $$ > \"$1/pid\"; exec \"$2\"' sh '" +
                           scratch.path() + "' '" ZQ_BINARY_DIR "/tui_demo'\n"
                           "echo \"demo-exit=$?\"\n"
                           "stty -a\n"
                           "sleep 60\n");
        TmuxSession session("tui-demo");
        session.start("sh " + script, 120, 30);
        ASSERT_TRUE(session.wait_for("Selected: Apples")) << session.screen();
        ASSERT_EQ(session.query("#{alternate_on} #{mouse_standard_flag} #{wrap_flag}"),
                  "1 1 0\n");
        const pid_t pid = static_cast<pid_t>(std::stol(scratch.read("pid")));
        ASSERT_EQ(kill(pid, signal_number), 0);

        const std::string exit_line = "demo-exit=" + std::to_string(128 + signal_number);
        ASSERT_TRUE(session.wait_for(exit_line)) << session.screen();
        ASSERT_TRUE(session.wait_for("extproc")) << session.screen();  // the end of stty -a
        EXPECT_EQ(session.query("#{alternate_on} #{mouse_standard_flag} #{mouse_sgr_flag} "
                                "#{cursor_flag} #{wrap_flag}"),
                  "0 0 0 1 1\n")
            << signal_number;
        const std::string screen = session.screen();
        EXPECT_NE(screen.find("before-demo"), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Selected"), std::string::npos) << screen;
        for (const std::string flag : {"echo", "icanon", "isig", "iexten"}) {
            EXPECT_TRUE(std::regex_search(screen, std::regex("(^|\\s)" + flag + "(\\s|$)")))
                << flag << " in\n" << screen;
            EXPECT_FALSE(std::regex_search(screen, std::regex("-" + flag + "(\\s|$)")))
                << flag << " in\n" << screen;
        }
    }
}

}  // namespace
