// The keys of the input and list screens that end in a command of the session:
// commits of the editor box, confirmed deletions, the menu's trash entry and
// the macro manager's recordings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_keys.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using namespace testing_support;

// GoogleTest builds a new object of this class for every test, so no document or session is
// carried from one test to the next. Items and macros that the session should show are stored
// through the fixture before `start()`. What is added to the document afterwards does not appear
// in `app.items` by itself.
class ScreenCommands : public ::testing::Test {
protected:
    AppFixture fixture;
};

TEST_F(ScreenCommands, EnterCommitsASingleLineBox) {
    App& app = fixture.start();
    // The last argument decides what Enter does: with false, as here, it commits the box, while
    // the note test below passes true and gets a line break in the text.
    app.open_editor({EditorPurpose::NewItem{}}, "New item", "", false);
    type(app, "Call the bank");
    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Item captured and conditions/actions evaluated");
    ASSERT_EQ(app.items.size(), 1u);
    EXPECT_EQ(app.items[0].text, "Call the bank");
}

TEST_F(ScreenCommands, EnterOnAnEmptyNewItemBoxIsRefused) {
    App& app = fixture.start();
    app.open_editor({EditorPurpose::NewItem{}}, "New item", "", false);
    // The refusal comes back as the error of the key handler and not as a status text, so this
    // goes through `press_failing`; `press` would fail the test on it.
    EXPECT_EQ(press_failing(app, key(KeyCode::Enter)).message(), "item text cannot be empty");
}

TEST_F(ScreenCommands, CtrlSCommitsANoteWithItsLineBreaksAndTabs) {
    const std::int64_t id = fixture.add_item("Plan the trip");
    App& app = fixture.start();
    // The width is set on the running session before the box opens. Tab at the start of the second
    // line should then add two blanks, so "Day 1", Enter, Tab, "museum" becomes "Day 1\n  museum".
    app.settings.note_tab_width = 2;
    app.open_editor({EditorPurpose::Note{id}}, "Item note", "", true);
    type(app, "Day 1");
    press(app, key(KeyCode::Enter));
    press(app, key(KeyCode::Tab));
    type(app, "museum");
    press(app, fkey(5));  // a note box is not committed by F5
    ASSERT_TRUE(app.mode.is<Mode::Editor>());
    press(app, ctrl(U's'));
    EXPECT_EQ(app.status, "Note saved");
    // The note is read back from the document, which shows that the commit was stored and not just
    // kept in the session.
    auto item = app.document.load_item(id);
    // The result holds an optional, so both layers are checked before the double dereference
    // below; the ASSERT ends the test if either is empty.
    ASSERT_TRUE(item.ok() && item->has_value());
    EXPECT_EQ((*item)->note, "Day 1\n  museum");
}

TEST_F(ScreenCommands, F5AndCtrlSCommitTheMacroSource) {
    App& app = fixture.start();
    // Each round sets the mode again and saves one macro. The second round finds macro1 in place,
    // so its new macro is named macro2.
    for (const KeyPress& commit : {fkey(5), ctrl(U's')}) {
        app.mode = Mode::MacroManager{};
        press(app, ch(U'n'));
        type(app, "hello");
        press(app, commit);
        EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    }
    ASSERT_EQ(app.macros.size(), 2u);
    // The box of a new macro already holds its name line, and the typed text lands after it:
    // "{macro1}\n" plus "hello".
    EXPECT_EQ(app.macros[0].source, "{macro1}\nhello");
    EXPECT_EQ(app.macros[1].source, "{macro2}\nhello");
    EXPECT_EQ(app.status, "Macro macro2 saved");
}

TEST_F(ScreenCommands, EscapeInTheBoxOfAMacrosInputStopsTheMacro) {
    ASSERT_TRUE(fixture.document().save_macro(std::nullopt, "ask", "{ask}x", "").ok());
    App& app = fixture.start();
    // The macro is started before its box is opened by hand, so Escape is pressed while a macro is
    // under way and has both a run to end and a box to close.
    ASSERT_TRUE(app.start_macro("ask").ok());
    app.open_editor({EditorPurpose::MacroInput{"%A"}}, "Input", "typed", false);
    press(app, key(KeyCode::Esc));
    EXPECT_FALSE(app.macro_run.has_value());
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Macro input canceled");
}

TEST_F(ScreenCommands, ConfirmingADeletionInAManagerStaysInThatManager) {
    ASSERT_TRUE(fixture.document().save_macro(std::nullopt, "old", "{old}", "").ok());
    App& app = fixture.start();
    // The counts are taken before any deletion, so the checks hold for whatever views and
    // categories a new document starts with.
    const std::size_t views = app.views.size();
    const std::size_t categories = app.categories.size();

    app.mode = Mode::ViewManager{};
    app.view_selection = 2;
    press(app, key(KeyCode::Delete));
    // The three managers are answered with a capital Y, with Enter and with a small y, so each of
    // these ways to confirm is covered once.
    press(app, ch(U'Y'));
    EXPECT_TRUE(app.mode.is<Mode::ViewManager>());
    EXPECT_EQ(app.status, "View deleted");
    EXPECT_EQ(app.views.size(), views - 1);

    app.mode = Mode::CategoryManager{};
    app.category_selection = 3;
    press(app, key(KeyCode::Delete));
    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.mode.is<Mode::CategoryManager>());
    EXPECT_EQ(app.status, "Category deleted; its items were preserved");
    EXPECT_EQ(app.categories.size(), categories - 1);

    app.mode = Mode::MacroManager{};
    // F4 asks for the deletion here, where the two managers above use Delete. The macro stored at
    // the top is the only one, so the list must end up empty.
    press(app, fkey(4));
    press(app, ch(U'y'));
    EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    EXPECT_EQ(app.status, "Macro deleted");
    EXPECT_TRUE(app.macros.empty());
}

TEST_F(ScreenCommands, WithConfirmationsOffManagersDeleteAtOnce) {
    App& app = fixture.start();
    // The preference is changed on the running session and counts from the next key on. One Delete
    // then removes the view without passing through `Mode::Confirm`.
    app.preferences.confirm_destructive = false;
    const std::size_t views = app.views.size();
    app.mode = Mode::ViewManager{};
    app.view_selection = 1;
    press(app, key(KeyCode::Delete));
    EXPECT_TRUE(app.mode.is<Mode::ViewManager>());
    EXPECT_EQ(app.views.size(), views - 1);
}

TEST_F(ScreenCommands, ConfirmingTheTrashOrItemsEndsOnTheMainScreen) {
    const std::int64_t a = fixture.add_item("Old receipt");
    const std::int64_t b = fixture.add_item("Old ticket");
    App& app = fixture.start();
    // The question is put on the screen directly, with the ids carried by its action, so the test
    // needs no marking or selecting of items first.
    app.mode = Mode::Confirm{"Permanently delete 2 item(s)?",
                             ConfirmAction{ConfirmAction::DeleteItems{{a, b}}}};
    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Moved 2 item(s) to Trash");

    // This step relies on the one before: the two items just moved to the Trash are the two that
    // the menu entry removes, after its own question.
    app.mode = Mode::Menu{};
    press(app, ch(U't'));
    press(app, ch(U'y'));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Permanently removed 2 Trash item(s)");
}

TEST_F(ScreenCommands, MenuTWithConfirmationsOffEmptiesTheTrashAtOnce) {
    const std::int64_t a = fixture.add_item("Old receipt");
    App& app = fixture.start();
    // The item goes to the Trash straight through the document, so the menu entry has exactly one
    // item to remove and its status must say 1.
    ASSERT_TRUE(app.document.discard_items({a}, true).ok());
    app.preferences.confirm_destructive = false;
    app.mode = Mode::Menu{};
    press(app, ch(U't'));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Permanently removed 1 Trash item(s)");
}

TEST_F(ScreenCommands, MenuROpensThePrerequisitePickerOfTheCurrentItem) {
    fixture.add_item("First");
    fixture.add_item("Second");
    App& app = fixture.start();
    app.mode = Mode::Menu{};
    press(app, ch(U'r'));
    const auto* picker = app.mode.get_if<Mode::Prerequisites>();
    // This has to be an ASSERT, because the pointer is null on any other screen and is
    // dereferenced next.
    ASSERT_NE(picker, nullptr);
    // Nothing was selected, so the current item is the first one listed. It is left out of its own
    // candidates: two items give one candidate, "Second".
    EXPECT_EQ(picker->item_id, app.items[0].id);
    ASSERT_EQ(picker->candidates.size(), 1u);
    EXPECT_EQ(picker->candidates[0].text, "Second");
}

TEST_F(ScreenCommands, RecordingKeysStartFreshOrAppendedRecordings) {
    ASSERT_TRUE(fixture.document().save_macro(std::nullopt, "rec", "{rec}abc", "").ok());
    App& app = fixture.start();
    struct Case {
        KeyPress pressed;
        const char* source;
    };
    // F7 and r start over from the bare name line and drop "abc". With Shift, or with a, the
    // stored source is kept so that new keys are added after it.
    const Case cases[] = {{fkey(7), "{rec}\n"},
                          {ch(U'r'), "{rec}\n"},
                          {fkey(7, kShift), "{rec}abc"},
                          {ch(U'r', kShift), "{rec}abc"},
                          {ch(U'a'), "{rec}abc"}};
    for (const Case& c : cases) {
        // Without this, the recording of the previous case would still be there and `has_value()`
        // would hold even if the key did nothing.
        app.learn.reset();
        app.mode = Mode::MacroManager{};
        press(app, c.pressed);
        ASSERT_TRUE(app.learn.has_value());
        EXPECT_EQ(app.learn->source, c.source);
        EXPECT_TRUE(app.mode.is<Mode::View>());
        EXPECT_EQ(app.status, "LEARN rec — Ctrl-G stops and saves");
    }
    // The last case above left a recording running and the main screen open. Both are put back so
    // that the checks below depend on the capital R alone.
    app.learn.reset();
    app.mode = Mode::MacroManager{};
    // A capital R is another key, with or without the Shift bit.
    for (const KeyPress& capital : {ch(U'R'), ch(U'R', kShift)}) {
        press(app, capital);
        EXPECT_FALSE(app.learn.has_value());
    }
}

}  // namespace
}  // namespace zq
