// The input screens in a real terminal (tmux, 80x24 unless said otherwise):
// the editor box, the forms with their choice lists, the managers, the
// confirmation and the macro manager, driven by keys as a user types them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "db/document.hpp"
#include "support/program_in_tmux.hpp"
#include "support/tmux_session.hpp"

namespace zq {
namespace {

using testing_support::TmuxSession;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class FormsInTmux : public testing_support::ProgramInTmux {
protected:
    // The program on plan.qdrl in a fresh folder; when it ends the pane shows
    // its exit status and standard error between two marker lines.
    void start(int width = 80, int height = 24) {
        session.start(program_command(" 2>err.txt; echo rc=\\$?; echo err-start; cat err.txt; "
                                      "echo err-end; sleep 60"),
                      width, height);
        ASSERT_TRUE(session.wait_for("Ready — capture first")) << session.screen();
    }
    void keys(const std::string& keys) const { session.send(keys); }
    // A lone Esc is told from the start of a key sequence by the pause after
    // it, so the next key waits until the program has read it.
    void escape() const {
        session.send("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // Text typed as it is (no key names).
    void text(const std::string& typed) const { session.send("-l '" + typed + "'"); }
    // Waits for `shown`; the test fails with the screen when it does not come.
    void expect_screen(const std::string& shown) const {
        EXPECT_TRUE(session.wait_for(shown)) << "waiting for: " << shown << "\n"
                                             << session.screen();
    }
    // Quits from the main screen and waits for the program's end.
    void quit() const {
        keys("q");
        ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
        EXPECT_NE(session.screen().find("rc=0\nerr-start\nerr-end"), std::string::npos)
            << session.screen();
    }
    // The document as the session left it.
    Document document() const {
        auto opened = Document::open(work.file("plan.qdrl"));
        EXPECT_TRUE(opened.ok()) << (opened ? "" : opened.error().chain_text());
        return std::move(opened).value();
    }
    std::string preferences_text() const {
        std::ifstream in(work.path() / ".config" / "zelvor-quandrel" / "preferences.toml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TmuxSession session{"forms"};
};

TEST_F(FormsInTmux, CapturesWithNAndEnter) {
    start();
    keys("n");
    expect_screen("┌ New item ─");
    expect_screen("│Type here…");
    text("Call the bank");
    expect_screen("│Call the bank ");
    keys("Enter");
    expect_screen("Item captured and conditions/actions evaluated");
    EXPECT_EQ(session.screen().find("┌ New item"), std::string::npos) << session.screen();
    expect_screen("• Call the bank");
    expect_screen("1 item(s)");
    quit();
}

// A slip of the hand is refused on the status line; the session goes on with
// the box still open, and the next try is taken.
TEST_F(FormsInTmux, EnterOnAnEmptyBoxKeepsTheSessionAndTheBoxOpen) {
    start();
    keys("n");
    expect_screen("┌ New item ─");
    keys("Enter");
    expect_screen("Error: item text cannot be empty");
    EXPECT_NE(session.screen().find("┌ New item ─"), std::string::npos) << session.screen();
    EXPECT_EQ(session.screen().find("err-end"), std::string::npos) << session.screen();
    text("Call the bank");
    keys("Enter");
    expect_screen("Item captured and conditions/actions evaluated");
    expect_screen("1 item(s)");
    quit();
}

TEST_F(FormsInTmux, ANoteTakesTabAndLineBreaksAndCtrlSSavesIt) {
    start();
    keys("n");
    text("Plan the trip");
    keys("Enter");
    expect_screen("1 item(s)");
    keys("F5");
    expect_screen("┌ Item note  (Ctrl-S saves; Enter adds a line) ─");
    text("Day 1");
    keys("Enter Tab");
    text("museum");
    keys("F5");  // does nothing in a note
    expect_screen("│Day 1 ");
    expect_screen("│    museum ");
    keys("C-s");
    expect_screen("Note saved");
    quit();
    Document stored = document();
    auto ids = stored.live_item_ids();
    ASSERT_TRUE(ids.ok() && ids->size() == 1u);
    auto item = stored.load_item(ids->front());
    ASSERT_TRUE(item.ok() && item->has_value());
    EXPECT_EQ((*item)->note, "Day 1\n    museum");
}

TEST_F(FormsInTmux, ThePreferencesFormWritesItsTwelveLines) {
    start();
    keys("F10");
    expect_screen("┌ Zelvor Quandrel Menu ─");
    keys("p");
    expect_screen("┌ Preferences  (~/.config/zelvor-quandrel/preferences.toml) ─");
    text("mono");  // a choice row takes no typing
    keys("Space");
    expect_screen("┌ Choose  (↑↓ · Enter/Space · Esc) ─");
    expect_screen("│Catppuccin Mocha — cozy pastel dark ");
    keys("Down Enter");  // the entry after classic
    expect_screen("│▾ Theme                                            mono ");
    for (int i = 0; i < 5; ++i) keys("Down");
    keys("BSpace");
    text("9");  // Autosave minutes 5 becomes 9
    keys("Enter");
    expect_screen("Preferences saved to ");
    quit();
    const std::string saved = preferences_text();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 12) << saved;
    EXPECT_EQ(saved.rfind("# Zelvor Quandrel user preferences\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("theme = \"mono\"\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("autosave_minutes = 9\n"), std::string::npos) << saved;
}

TEST_F(FormsInTmux, ADocumentSettingsRowIsSetFromItsChoiceList) {
    start();
    keys("F10");
    expect_screen("┌ Zelvor Quandrel Menu ─");
    keys("d");
    expect_screen("┌ Document Settings  (stored inside this .qdrl) ─");
    for (int i = 0; i < 6; ++i) keys("Down");  // Week starts
    keys("Space");
    expect_screen("│Monday ");
    expect_screen("│Sunday ");
    keys("j");
    keys("Enter");  // Sunday, back in the form
    expect_screen("│▾ Week starts (monday/sunday)                      sunday ");
    keys("Enter");  // save
    expect_screen("Document settings saved inside the .qdrl file");
    quit();
    auto settings = document().load_settings();
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings->week_start, WeekStart::Sunday);
}

TEST_F(FormsInTmux, AViewFromItsFormIsOpenedFromTheManager) {
    start();
    keys("F8");
    expect_screen("┌ View Manager  (n add · e edit · Ctrl-↑↓ move · Delete discard) ┐");
    keys("n");
    expect_screen("┌ Live View Definition ─");
    text("Calls list");
    keys("Down");
    for (int i = 0; i < 4; ++i) keys("BSpace");
    text("category");
    keys("Down");
    text("Calls");
    keys("Enter");  // saved, back in the manager on the new view
    expect_screen("Live view saved");
    expect_screen("│Calls list         category");
    keys("Enter");  // and opened
    expect_screen("View: Calls list");
    EXPECT_NE(session.screen().find("Calls list "), std::string::npos) << session.screen();
    quit();
}

TEST_F(FormsInTmux, ADeletionConfirmedAndOneCanceled) {
    start();
    keys("F8");
    keys("Down");
    keys("DC");  // Delete on Tasks
    expect_screen("│Delete view “Tasks”? ");
    keys("y");
    expect_screen("View deleted");
    expect_screen("┌ View Manager");  // it stays open
    EXPECT_EQ(session.screen().find("│Tasks "), std::string::npos) << session.screen();
    escape();
    expect_screen(" All Items   Upcoming   Recently Done");
    keys("F8");
    keys("Down");
    keys("DC");
    expect_screen("│Delete view “Upcoming”? ");
    keys("n");
    expect_screen(" Canceled");
    EXPECT_EQ(session.screen().find("┌ "), std::string::npos) << session.screen();
    expect_screen(" All Items   Upcoming   Recently Done");
    quit();
    auto views = document().load_views();
    ASSERT_TRUE(views.ok());
    EXPECT_EQ(views->size(), 5u);
}

TEST_F(FormsInTmux, LearnRecordsKeysAndTheMacroReplaysThem) {
    start();
    keys("C-g");
    expect_screen("│(no macros — press Insert to create one)");
    keys("n");  // a new macro, saved as it is proposed
    expect_screen("┌ Macro Editor  (F5/Ctrl-S save · Ctrl-V capture key · Esc cancel) ─");
    expect_screen("│{macro1} ");
    keys("F5");
    expect_screen("Macro macro1 saved");
    expect_screen("│macro1 ");
    keys("r");
    expect_screen("LEARN macro1 — Ctrl-G stops and saves");
    keys("n");
    text("Buy milk");
    keys("Enter");
    expect_screen("1 item(s)");
    keys("C-g");
    expect_screen("LEARN saved macro macro1");
    keys("Enter");  // run it from the manager
    expect_screen("2 item(s)");
    EXPECT_EQ(count_of(session.screen(), "• Buy milk"), 2u);
    quit();
    auto macros = document().list_macros();
    ASSERT_TRUE(macros.ok() && macros->size() == 1u);
    EXPECT_EQ(macros->front().source, "{macro1}\nnBuy milk{ENTER}");
}

TEST_F(FormsInTmux, AMacroIsWrittenEditedBoundToF12RunAndDeleted) {
    start();
    keys("C-g");
    keys("IC");  // Insert: a new macro
    text("nHello");
    keys("F5");
    expect_screen("Macro macro1 saved");
    keys("e");
    text("{ENTER}");
    keys("F5");
    expect_screen("Macro macro1 saved");
    keys("b");
    expect_screen("┌ Attach macro to key  (Ctrl-V captures the next key) ─");
    text("F12");
    keys("Enter");
    expect_screen("Macro key binding saved");
    expect_screen("│macro1                              F12 ");
    escape();
    keys("F12");
    expect_screen("1 item(s)");
    expect_screen("• Hello");

    keys("C-g");
    keys("DC");
    expect_screen("│Delete macro “macro1”? ");
    keys("y");
    expect_screen("Macro deleted");
    expect_screen("│(no macros — press Insert to create one)");
    escape();
    keys("F12");  // no longer bound
    quit();
    auto macros = document().list_macros();
    ASSERT_TRUE(macros.ok());
    EXPECT_TRUE(macros->empty());
    auto ids = document().live_item_ids();
    ASSERT_TRUE(ids.ok());
    EXPECT_EQ(ids->size(), 1u);
}

TEST_F(FormsInTmux, AtFortyByTenTheFormsStillTakeTheirKeys) {
    start(40, 10);
    // A list scrolls to its selection: the last category comes into view.
    keys("F9");
    expect_screen("┌ Category Manager");
    for (int i = 0; i < 7; ++i) keys("Down");
    expect_screen("│ •    └ Meetings (Tasks)  matches: m│");
    EXPECT_EQ(session.screen().find(" Tasks  matches"), std::string::npos) << session.screen();
    escape();
    // The form is cut at the bottom of the frame, as drawn.
    keys("F10");
    keys("p");
    expect_screen("│  Autosave minutes (0-60)           │\n └────");
    EXPECT_EQ(session.screen().find("Thousands separator"), std::string::npos) << session.screen();
    for (int i = 0; i < 10; ++i) keys("Down");  // Thousands separator, below the frame
    keys("BSpace");
    text("_");
    keys("Enter");
    expect_screen("Preferences saved to");
    quit();
    EXPECT_NE(preferences_text().find("thousands_separator = \"_\"\n"), std::string::npos)
        << preferences_text();
}

}  // namespace
}  // namespace zq
