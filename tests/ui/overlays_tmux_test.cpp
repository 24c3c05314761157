// Overlays in a real terminal (tmux): popup colours in two themes, the macro
// box wrapping its message, and the editor cursor after a long line.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "db/document.hpp"
#include "support/program_in_tmux.hpp"
#include "support/tmux_session.hpp"

namespace zq {
namespace {

using testing_support::TmuxSession;

// Waits until the screen no longer shows `text`; false after ten seconds.
bool wait_until_gone(const TmuxSession& session, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
        if (session.screen().find(text) == std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class OverlaysInTmux : public testing_support::ProgramInTmux {
protected:
    std::string command() const { return program_command("; echo rc=\\$?; sleep 60"); }
    void add_macro(const std::string& name, const std::string& source) const {
        auto document = Document::open((work.path() / "plan.qdrl").string());
        ASSERT_TRUE(document.ok()) << document.error().chain_text();
        ASSERT_TRUE(document->save_macro(std::nullopt, name, source, "").ok());
    }

    TmuxSession session{"overlays"};
};

TEST_F(OverlaysInTmux, HelpPopupTakesTheThemeColours) {
    // As tmux writes the rows back: each colour change once, where it happens.
    struct Theme {
        const char* name;
        const char* top;      // the top border in bar_fg on bar_bg
        const char* content;  // a content row: its border, then White text on bar_bg
    };
    for (const Theme theme :
         {Theme{"classic", "\x1b[36m\x1b[48;2;0;0;128m┌ Help ─",
                "\x1b[36m\x1b[48;2;0;0;128m│\x1b[97mCapture a sentence first;"},
          // mono's bar_fg is White itself, so border and text need one colour change only.
          Theme{"mono", "\x1b[97m\x1b[40m┌ Help ─",
                "\x1b[97m\x1b[40m│Capture a sentence first;"}}) {
        TmuxSession themed{std::string("overlays-") + theme.name};
        write_preferences(std::string("theme = \"") + theme.name + "\"\n");
        themed.start(command(), 80, 24);
        ASSERT_TRUE(themed.wait_for("0 item(s)")) << themed.screen();
        themed.send("F1");
        ASSERT_TRUE(themed.wait_for("Press any key to close.")) << themed.screen();
        const std::string styled = themed.screen(true);
        EXPECT_NE(styled.find(theme.top), std::string::npos) << theme.name << "\n" << styled;
        EXPECT_NE(styled.find(theme.content), std::string::npos) << theme.name << "\n" << styled;
        EXPECT_EQ(themed.query("#{cursor_flag}"), "0\n") << theme.name;
        themed.send("Escape");
        ASSERT_TRUE(wait_until_gone(themed, "Press any key to close.")) << themed.screen();
        themed.send("q");
        ASSERT_TRUE(themed.wait_for("rc=0")) << themed.screen();
    }
}

TEST_F(OverlaysInTmux, MacroBoxWrapsItsMessageAtWords) {
    add_macro("AUTOEXEC",
              "{autoexec}{ALERT;Welcome;Every morning the planner gathers what is due today and "
              "what waits for someone else}");
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("Press any key to continue the macro")) << session.screen();
    const std::string screen = session.screen();
    // 70 × 9 at column 5, row 7: 68 columns inside, broken before "someone".
    EXPECT_NE(screen.find("     ┌ Welcome ─"), std::string::npos) << screen;
    EXPECT_NE(
        screen.find("     │Every morning the planner gathers what is due today and what waits  │"),
        std::string::npos)
        << screen;
    EXPECT_NE(screen.find("     │for someone else"), std::string::npos) << screen;
    EXPECT_NE(screen.find("     │Press any key to continue the macro"), std::string::npos)
        << screen;
    session.send("Space");
    EXPECT_TRUE(wait_until_gone(session, "Press any key to continue")) << session.screen();
}

TEST_F(OverlaysInTmux, EditorCursorFollowsEightyTypedCharacters) {
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("0 item(s)")) << session.screen();
    session.send("n");
    ASSERT_TRUE(session.wait_for("Type here…")) << session.screen();
    // The box is 78 × 7 at column 1, row 8; the cursor starts inside it.
    EXPECT_EQ(session.query("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 2 9\n");
    std::string typed;
    for (int k = 0; k < 80; ++k) typed += static_cast<char>('a' + k % 26);
    session.send("-l " + typed);
    // 76 columns inside: the text scrolls by 5 and the cursor sits in the last column.
    ASSERT_TRUE(session.wait_for(typed.substr(5))) << session.screen();
    EXPECT_EQ(session.query("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 77 9\n");
    session.send("Escape");
    ASSERT_TRUE(wait_until_gone(session, typed.substr(5))) << session.screen();
    EXPECT_EQ(session.query("#{cursor_flag}"), "0\n");
}

}  // namespace
}  // namespace zq
