// End to end at 80x24 under tmux: the main screen's keys and clicks in the
// running program, read back from the screen.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/document.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_session.hpp"

namespace zq {
namespace {

using testing_support::TempDir;
using testing_support::TmuxSession;

// The selected cell is drawn in the classic theme's selection background.
constexpr std::string_view kSelectionBackground = "48;2;128;0;0m";

// Pads to two digits, so 7 gives "Row 07". No name is then the start of another, as "Row 1" would
// be of "Row 10", and a text search finds one row only.
std::string row_name(int number) {
    return std::string("Row ") + (number < 10 ? "0" : "") + std::to_string(number);
}

// Takes 0-based cells and writes the 1-based ones of the SGR format: button 0 at column 5, row 9
// becomes "\x1b[<0;6;10M". The final letter is M for a press and m for a release.
std::string sgr_mouse(int button, int column, int row, bool press = true) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
           std::to_string(row + 1) + (press ? "M" : "m");
}

// The older report holds one byte for each value, offset by 32, with 1-based cells: button 0 at
// column 5, row 10 gives the bytes 32, 38 and 43. An 80x24 screen stays well within a byte.
std::string x10_mouse(int button, int column, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + button) +
           static_cast<char>(32 + column + 1) + static_cast<char>(32 + row + 1);
}

// A test writes the document, starts the program on it, sends keys or mouse bytes and reads the
// screen, then quits. The document has to be written first, since the program opens that file when
// it starts.
class MainScreenKeysInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    }

    // A document of fifteen items Row 01 to Row 15, with an optional macro.
    void write_document(std::optional<StoredMacro> macro = std::nullopt) {
        // The handle is local, so it is gone by the time the program opens the same file.
        auto opened = Document::open(document_path());
        ASSERT_TRUE(opened.ok()) << opened.error().chain_text();
        for (int number = 1; number <= 15; ++number) {
            auto added = opened->add_item(row_name(number));
            ASSERT_TRUE(added.ok()) << added.error().chain_text();
        }
        if (macro) {
            // Saved as a new macro; the id inside the given StoredMacro is not used, which is why
            // the caller can pass 0.
            auto saved =
                opened->save_macro(std::nullopt, macro->name, macro->source, macro->key_binding);
            ASSERT_TRUE(saved.ok()) << saved.error().chain_text();
        }
    }

    void start() {
        // HOME points into the temporary directory, so the user's own settings there play no part.
        // The shell prints the exit status after the program ends, and the sleep keeps the pane
        // open long enough to read it.
        session.start("HOME=" + dir.path().string() + " TZ=UTC " + ZQ_BINARY_PATH + " " +
                          document_path() + "; echo session-exit=$?; sleep 60",
                      80, 24);
        ASSERT_TRUE(session.wait_for("Ready — capture first, organize later")) << session.screen();
    }

    std::string document_path() const { return dir.file("keys.qdrl"); }

    // The plain text of the line that holds the selected cell; empty when none.
    std::string selected_line() const {
        // The highlight shows up only in the styled capture, where escape sequences can split the
        // text, so the plain capture supplies the line at the same index.
        const std::vector<std::string> styled = session.lines(true);
        const std::vector<std::string> plain = session.lines();
        for (std::size_t i = 0; i < styled.size() && i < plain.size(); ++i)
            if (styled[i].find(kSelectionBackground) != std::string::npos) return plain[i];
        return "";
    }
    // Types keys and waits until the selected line shows the text.
    ::testing::AssertionResult keys_select(const std::string& keys, const std::string& text) {
        session.send(keys);
        // The program redraws some time after the keys arrive, so the line is polled instead of
        // read once.
        if (session.wait_until([&] { return selected_line().find(text) != std::string::npos; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << keys << " did not select " << text << ":\n"
                                             << session.screen();
    }
    ::testing::AssertionResult keys_show(const std::string& keys, const std::string& text) {
        // The wait searches the whole screen, so pass a text that the step before has not already
        // left there.
        session.send(keys);
        if (session.wait_for(text)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << keys << " did not show " << text << ":\n"
                                             << session.screen();
    }
    // The screen line (0-based) that shows the text; -1 when none.
    int line_of(const std::string& text) const {
        const std::vector<std::string> plain = session.lines();
        for (std::size_t i = 0; i < plain.size(); ++i)
            if (plain[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    std::string status_line() const {
        const std::vector<std::string> plain = session.lines();
        return plain.size() > 21 ? plain[21] : "";
    }
    void quit() {
        session.send("q");
        EXPECT_TRUE(session.wait_for("session-exit=0")) << session.screen();
    }

    // Declared before the session, so it is destroyed after it and the directory outlives the
    // program using it.
    TempDir dir;
    TmuxSession session{"keys"};
};

TEST_F(MainScreenKeysInTmux, RowsAndColumnsMove) {
    write_document();
    start();
    EXPECT_NE(selected_line().find("Row 01"), std::string::npos) << session.screen();
    EXPECT_TRUE(keys_select("j", "Row 02"));
    EXPECT_TRUE(keys_select("j", "Row 03"));
    EXPECT_TRUE(keys_select("k", "Row 02"));
    // A page is ten rows here: 2 goes to 12, the next page stops at 15, the last row, and paging
    // up from there gives 5.
    EXPECT_TRUE(keys_select("NPage", "Row 12"));
    EXPECT_TRUE(keys_select("NPage", "Row 15"));
    EXPECT_TRUE(keys_select("PPage", "Row 05"));
    EXPECT_TRUE(keys_select("Home", "Row 01"));
    EXPECT_TRUE(keys_select("Up", "Row 01"));
    EXPECT_TRUE(keys_select("End", "Row 15"));
    EXPECT_TRUE(keys_select("Down", "Row 15"));

    EXPECT_NE(status_line().find("15 item(s)  Cell: Items"), std::string::npos) << status_line();
    EXPECT_TRUE(keys_show("Right", "Cell: Categories"));
    // The columns run Items, Categories, When, P. From Categories the second Right reaches P and
    // the third must stay there. The newline in the expected text makes sure that nothing follows
    // the P.
    EXPECT_TRUE(keys_show("Right Right Right", "Cell: P\n"));
    EXPECT_TRUE(keys_show("Left", "Cell: When"));
    EXPECT_TRUE(keys_show("Left Left Left Left", "Cell: Items"));
    quit();
}

TEST_F(MainScreenKeysInTmux, DoneMarksTrashAndViews) {
    write_document();
    start();
    EXPECT_TRUE(keys_select("j j", "Row 03"));
    EXPECT_TRUE(keys_show("d", "Updated 1 item(s)"));
    EXPECT_NE(selected_line().find("✓ Row 03"), std::string::npos) << session.screen();
    EXPECT_TRUE(keys_show("Space", "1 item(s) marked"));
    // Row 03 is already done, so this also shows that the mark is drawn where the tick was.
    EXPECT_NE(selected_line().find("◆ Row 03"), std::string::npos) << session.screen();
    EXPECT_TRUE(keys_show("j Space", "2 item(s) marked"));
    EXPECT_NE(selected_line().find("◆ Row 04"), std::string::npos) << session.screen();
    // With marks set, the key acts on the marked rows and then clears the marks; without any, as
    // above, it acts on the selected row.
    EXPECT_TRUE(keys_show("d", "Updated 2 item(s)"));
    EXPECT_NE(selected_line().find("✓ Row 04"), std::string::npos) << session.screen();
    EXPECT_EQ(line_of("◆"), -1) << session.screen();

    EXPECT_TRUE(keys_show("DC", "Moved 1 item(s) to Trash"));
    EXPECT_EQ(line_of("Row 04"), -1) << session.screen();
    EXPECT_TRUE(keys_show("[", "View: Trash"));
    EXPECT_NE(selected_line().find("Row 04"), std::string::npos) << session.screen();
    // In the Trash view the same Delete key restores the item, which then leaves this view.
    EXPECT_TRUE(keys_show("DC", "Restored 1 item(s)"));
    EXPECT_EQ(line_of("Row 04"), -1) << session.screen();

    EXPECT_TRUE(keys_show("]", "View: All Items"));
    EXPECT_NE(line_of("Row 04"), -1) << session.screen();
    EXPECT_TRUE(keys_show("l", "View: Tasks"));
    EXPECT_TRUE(keys_show("]", "View: Upcoming"));
    EXPECT_TRUE(keys_show("h", "View: Tasks"));
    EXPECT_TRUE(keys_show("[", "View: All Items"));
    EXPECT_TRUE(keys_show("C-s", "Saved and checkpointed"));
    quit();
}

TEST_F(MainScreenKeysInTmux, ClicksOnATabARowAndABoundTile) {
    write_document(StoredMacro{0, "tile3", "{tile3}jj", "F3"});
    start();

    // Row 07's line, in the Categories column (the item column is 39 wide).
    const int row7 = line_of("Row 07");
    ASSERT_GT(row7, 0) << session.screen();
    session.send_bytes(sgr_mouse(0, 45, row7));
    ASSERT_TRUE(session.wait_for("Cell: Categories")) << session.screen();
    EXPECT_NE(selected_line().find("Row 07"), std::string::npos) << session.screen();

    // Right click, release, drag and wheel change nothing. Each is followed by a
    // key that moves the column, and the screen must then be what that key
    // alone gives; the title bar's clock is left out.
    auto below_title = [&] {
        // Styled lines are compared so that a moved highlight counts as a change even when the
        // text is the same.
        std::vector<std::string> styled = session.lines(true);
        if (!styled.empty()) styled.erase(styled.begin());
        return styled;
    };
    EXPECT_TRUE(keys_show("Right", "Cell: When"));
    const std::vector<std::string> at_when = below_title();
    EXPECT_TRUE(keys_show("Left", "Cell: Categories"));
    const std::vector<std::string> at_categories = below_title();
    // A row other than the selected Row 07: an event wrongly taken as a click would move the
    // selection here and the column to Items.
    const int row2 = line_of("Row 02");
    struct Ignored {
        const char* name;
        std::string bytes;
    };
    // In these reports button 2 is the right one, 32 is added for motion with a button held, and
    // 64 and 65 are the wheel.
    const Ignored ignored_events[] = {
        {"right click", sgr_mouse(2, 5, row2)}, {"release", sgr_mouse(0, 5, row2, false)},
        {"drag", sgr_mouse(32, 5, row2)},       {"wheel up", sgr_mouse(64, 5, row2)},
        {"wheel down", sgr_mouse(65, 5, row2)}, {"X10 right click", x10_mouse(2, 5, row2)},
    };
    // Tracks the column, which starts at Categories and flips with each event. After six events it
    // is Categories again, so the X10 click below has to change it to Items.
    bool when = false;
    for (const Ignored& ignored : ignored_events) {
        session.send_bytes(ignored.bytes);
        when = !when;
        ASSERT_TRUE(keys_show(when ? "Right" : "Left", when ? "Cell: When" : "Cell: Categories"))
            << ignored.name;
        const std::vector<std::string>& expected = when ? at_when : at_categories;
        EXPECT_TRUE(session.wait_until([&] { return below_title() == expected; }))
            << ignored.name << ":\n"
            << session.screen();
    }
    // An X10 report of a left press is a click too.
    const int row9 = line_of("Row 09");
    session.send_bytes(x10_mouse(0, 5, row9));
    ASSERT_TRUE(session.wait_for("Cell: Items")) << session.screen();
    EXPECT_NE(selected_line().find("Row 09"), std::string::npos) << session.screen();

    // The third tile runs the macro bound to F3, which moves down twice.
    session.send_bytes(sgr_mouse(0, 18, 22));
    ASSERT_TRUE(session.wait_for("Macro finished")) << session.screen();
    // Two moves down from Row 09, which the click before selected.
    EXPECT_NE(selected_line().find("Row 11"), std::string::npos) << session.screen();

    // The Tasks tab (" Tasks " from column 12) switches the view without a status.
    session.send_bytes(sgr_mouse(0, 14, 2));
    ASSERT_TRUE(session.wait_for("View: Tasks")) << session.screen();
    // The old status has to survive, since changing the view by a click sets none.
    EXPECT_NE(status_line().find("Macro finished"), std::string::npos) << status_line();
    quit();
}

TEST_F(MainScreenKeysInTmux, AClickInsideTheCategoryPickerStaysInIt) {
    write_document();
    start();
    ASSERT_TRUE(keys_select("j", "Row 02"));
    const int row7 = line_of("Row 07");
    ASSERT_GT(row7, 0) << session.screen();
    ASSERT_TRUE(keys_show("c", "Assign Categories"));
    // The press lands inside the popup's frame, over Row 07 beneath it, away
    // from the picker's rows: it selects nothing underneath.
    session.send_bytes(sgr_mouse(0, 60, row7));
    // Space acts on the picker's highlighted category for Row 02. Had the click reached the table,
    // the change would have landed on Row 07, which is why both rows are checked below.
    ASSERT_TRUE(keys_show("Space", "Category assignment changed"));
    session.send("Escape");
    // The popup covers part of the table, so the rows are read only once it has gone.
    ASSERT_TRUE(session.wait_until([&] { return line_of("Assign Categories") == -1; }))
        << session.screen();
    EXPECT_NE(session.lines().at(line_of("Row 02")).find("·Tasks"), std::string::npos)
        << session.screen();
    EXPECT_EQ(session.lines().at(line_of("Row 07")).find("·Tasks"), std::string::npos)
        << session.screen();
    EXPECT_NE(selected_line().find("Row 02"), std::string::npos) << session.screen();
    quit();
}

}  // namespace
}  // namespace zq
