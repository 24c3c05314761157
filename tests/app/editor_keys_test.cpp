/*
 * Sends key presses to a running app with an editor box open and reads back the text, the cursor
 * and the screen. A test opens a box with a purpose, a starting text and a multiline flag, presses
 * keys through the app, then looks at the editor held in the app's mode. The flag decides whether
 * Enter, Tab, Up and Down have an effect, while the purpose decides where Esc leads. A box opens
 * with the cursor at the end of its text, and the expected offsets, which are in bytes, start from
 * there.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/screen_keys.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using namespace testing_support;

// The reference points into the app's mode, so it must be fetched again after each key; a key that
// changes the screen would leave it dangling.
const Mode::Editor& editor_of(const App& app) {
    const auto* editor = app.mode.get_if<Mode::Editor>();
    EXPECT_NE(editor, nullptr);
    // EXPECT_NE does not stop the test, so an empty editor is returned in place of a null pointer,
    // and the caller's comparison fails instead of crashing. It is static because it must outlive
    // the call.
    static const Mode::Editor none;
    return editor ? *editor : none;
}

class EditorKeys : public ::testing::Test {
protected:
    App& open(EditorPurpose purpose, std::string text, bool multiline) {
        App& app = fixture.start();
        app.open_editor(std::move(purpose), "Title", std::move(text), multiline);
        return app;
    }
    AppFixture fixture;
};

TEST_F(EditorKeys, TypesCharactersWhateverAltAndShiftButNoControlCharacters) {
    App& app = open({EditorPurpose::NewItem{}}, "", false);
    type(app, "ab");
    press(app, ch(U'C', kShift));
    press(app, ch(U'é', kAlt));
    press(app, ctrl(U'v'));
    press(app, ctrl(U'x'));
    // An uppercase letter with Control held is still a control key and adds nothing, although
    // Shift alone gave the C above.
    press(app, ch(U'A', kControl | kShift));
    EXPECT_EQ(editor_of(app).buffer.text(), "abCé");
    EXPECT_TRUE(app.mode.is<Mode::Editor>());
}

TEST_F(EditorKeys, EnterBreaksTheLineInAMultilineBoxAndCtrlSDoesNothingInASingleLineOne) {
    App& app = open({EditorPurpose::Note{1}}, "one", true);
    press(app, key(KeyCode::Enter));
    type(app, "two");
    EXPECT_EQ(editor_of(app).buffer.text(), "one\ntwo");

    app.open_editor({EditorPurpose::Search{}}, "Search current view", "abc", false);
    press(app, ctrl(U's'));
    EXPECT_EQ(editor_of(app).buffer.text(), "abc");
    EXPECT_TRUE(app.mode.is<Mode::Editor>());
}

TEST_F(EditorKeys, CtrlAAndCtrlEGoToTheEndsOfTheWholeTextHomeAndEndOfTheLine) {
    App& app = open({EditorPurpose::Note{1}}, "first\nsecond\nthird", true);
    press(app, key(KeyCode::Up));  // into "second", at its end
    press(app, key(KeyCode::Left));
    press(app, key(KeyCode::Left));
    // The cursor opens after the five characters of "third", so Up takes it to column 5 of
    // "second", byte 11, and two steps left reach byte 9.
    EXPECT_EQ(editor_of(app).buffer.cursor(), std::string("first\nsec").size());
    press(app, key(KeyCode::Home));
    EXPECT_EQ(editor_of(app).buffer.cursor(), std::string("first\n").size());
    press(app, key(KeyCode::End));
    EXPECT_EQ(editor_of(app).buffer.cursor(), std::string("first\nsecond").size());
    press(app, ctrl(U'a'));
    EXPECT_EQ(editor_of(app).buffer.cursor(), 0u);
    press(app, ctrl(U'e'));
    EXPECT_EQ(editor_of(app).buffer.cursor(), editor_of(app).buffer.text().size());
}

// The text is four bytes long. Left goes to 3, and Backspace removes both bytes of é and leaves
// the cursor at 1. Another Left and a Delete take away the a.
TEST_F(EditorKeys, BackspaceDeleteAndArrowsWalkCharactersNotBytes) {
    App& app = open({EditorPurpose::NewItem{}}, "aéb", false);
    press(app, key(KeyCode::Left));
    press(app, key(KeyCode::Backspace));  // removes the é
    EXPECT_EQ(editor_of(app).buffer.text(), "ab");
    press(app, key(KeyCode::Left));
    press(app, key(KeyCode::Delete));
    EXPECT_EQ(editor_of(app).buffer.text(), "b");
    press(app, key(KeyCode::Right));
    EXPECT_EQ(editor_of(app).buffer.cursor(), 1u);
}

TEST_F(EditorKeys, UpAndDownMoveOnlyInAMultilineBox) {
    App& app = open({EditorPurpose::NewItem{}}, "abc", false);
    press(app, key(KeyCode::Up));
    EXPECT_EQ(editor_of(app).buffer.cursor(), 3u);

    app.open_editor({EditorPurpose::Note{1}}, "Note", "ab\ncd", true);
    press(app, key(KeyCode::Up));
    EXPECT_EQ(editor_of(app).buffer.cursor(), 2u);
    press(app, key(KeyCode::Down));
    EXPECT_EQ(editor_of(app).buffer.cursor(), 5u);
}

// Tab adds a fixed number of blanks and does not align to a column: after "x", a width of 4 adds
// four, not three. The width is read at each press, so the change to 2 applies to the box already
// open, making six blanks in all.
TEST_F(EditorKeys, TabInsertsTheNoteTabWidthOfBlanksInAMultilineBoxOnly) {
    App& app = open({EditorPurpose::Note{1}}, "x", true);
    app.settings.note_tab_width = 4;
    press(app, key(KeyCode::Tab));
    EXPECT_EQ(editor_of(app).buffer.text(), "x    ");

    app.settings.note_tab_width = 2;
    press(app, key(KeyCode::Tab));
    EXPECT_EQ(editor_of(app).buffer.text(), "x      ");

    app.open_editor({EditorPurpose::NewItem{}}, "New item", "x", false);
    press(app, key(KeyCode::Tab));
    EXPECT_EQ(editor_of(app).buffer.text(), "x");
}

TEST_F(EditorKeys, KeysWithoutMeaningChangeNothing) {
    App& app = open({EditorPurpose::Note{1}}, "ab", true);
    // A copy of the whole mode is kept, so the comparison covers more than the text alone.
    const Mode before = app.mode;
    for (const KeyPress& pressed :
         {key(KeyCode::PageUp), key(KeyCode::PageDown), key(KeyCode::BackTab), key(KeyCode::Insert),
          fkey(1), fkey(5), fkey(12), key(KeyCode::Other)}) {
        press(app, pressed);
        EXPECT_EQ(app.mode, before);
    }
}

TEST_F(EditorKeys, F5InTheKeyBindingBoxDoesNothing) {
    App& app = open({EditorPurpose::MacroKeyBinding{7}}, "F9", false);
    press(app, fkey(5));
    EXPECT_TRUE(app.mode.is<Mode::Editor>());
    EXPECT_EQ(editor_of(app).buffer.text(), "F9");
}

// Rows compare the index of the mode, that is, which screen is shown and not its contents.
TEST_F(EditorKeys, EscapeLeavesByPurposeAndDropsTheText) {
    struct Case {
        EditorPurpose purpose;
        std::size_t mode_index;
        const char* status;
    };
    const Case cases[] = {
        {{EditorPurpose::NewItem{}}, Mode{Mode::View{}}.index(), "Canceled"},
        {{EditorPurpose::Note{1}}, Mode{Mode::View{}}.index(), "Canceled"},
        {{EditorPurpose::Search{}}, Mode{Mode::View{}}.index(), "Canceled"},
        {{EditorPurpose::CategoryValue{1, 2, CategoryKind::Date}},
         Mode{Mode::View{}}.index(),
         "Canceled"},
        {{EditorPurpose::MacroSource{std::nullopt}},
         Mode{Mode::MacroManager{}}.index(),
         "Macro changes canceled"},
        {{EditorPurpose::MacroKeyBinding{3}},
         Mode{Mode::MacroManager{}}.index(),
         "Macro changes canceled"},
    };
    // One app serves all rows. The first macro row opens its box from the main view and yet leaves
    // to the macro manager, so the purpose decides the destination and not the screen shown
    // before.
    App& app = fixture.start();
    for (const Case& c : cases) {
        app.open_editor(c.purpose, "Title", "typed", false);
        press(app, key(KeyCode::Esc));
        EXPECT_EQ(app.mode.index(), c.mode_index);
        EXPECT_EQ(app.status, c.status);
    }
}

}  // namespace
}  // namespace zq
