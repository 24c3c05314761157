/*
 * Presses keys on an app built in the test process, with no terminal, and checks the mode, status,
 * selection and stored macros that result. A test that needs macros saves them through the
 * fixture's document before starting the app. It then puts the app into the manager mode by
 * assignment and presses keys. Several keys leave that mode, so tests that press more than one of
 * them assign it again in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_keys.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using namespace testing_support;

constexpr const char* kEditorTitle =
    "Macro Editor  (F5/Ctrl-S save · Ctrl-V capture key · Esc cancel)";

class MacroManagerKeys : public ::testing::Test {
protected:
    // The source is the name in braces followed by x, so "second" is stored as "{second}x", which
    // the edit test compares. A failed save is recorded without stopping the test, because a
    // function that returns a value can't use ASSERT; it then gives 0.
    std::int64_t add_macro(std::string_view name, std::string_view binding = "") {
        auto id = fixture.document().save_macro(std::nullopt, name, "{" + std::string(name) + "}x",
                                                binding);
        EXPECT_TRUE(id.ok()) << (id ? "" : id.error().chain_text());
        return id ? *id : 0;
    }
    // Sets the mode directly and leaves manager_saved_mode alone, so a test that wants a screen to
    // return to must set it itself. Add macros before calling this.
    App& start() {
        App& app = fixture.start();
        app.mode = Mode::MacroManager{};
        return app;
    }
    AppFixture fixture;
};

// When another mode is active this records a failure and returns an empty editor, so callers can
// go on comparing fields without a null pointer. The fallback is static because it is returned by
// reference.
const Mode::Editor& editor_of(const App& app) {
    const auto* editor = app.mode.get_if<Mode::Editor>();
    EXPECT_NE(editor, nullptr);
    static const Mode::Editor none;
    return editor ? *editor : none;
}

TEST_F(MacroManagerKeys, ANewMacroTakesTheFirstFreeNameFromOneAboveTheCount) {
    struct Case {
        std::vector<std::string> names;
        const char* proposed;
    };
    // The search starts at the number of macros plus one and goes up while the name is taken,
    // ignoring case. With Macro2 and mAcRo3 the count is 2, so it tries 3, finds it taken and
    // proposes macro4. In the last case it starts at 5, which is taken, and proposes macro6.
    const Case cases[] = {
        {{}, "macro1"},
        {{"macro1", "MACRO2", "other"}, "macro4"},
        {{"x", "macro3"}, "macro4"},
        {{"Macro2", "mAcRo3"}, "macro4"},
        {{"macro2", "a", "macro4", "macro5"}, "macro6"},
    };
    for (const Case& c : cases) {
        // A fixture for each case keeps the names of one case out of the count of the next.
        AppFixture fresh;
        for (const std::string& name : c.names) {
            ASSERT_TRUE(fresh.document().save_macro(std::nullopt, name, "{" + name + "}", "").ok());
        }
        App& app = fresh.start();
        app.mode = Mode::MacroManager{};
        press(app, key(KeyCode::Insert));
        const std::string expected = std::string("{") + c.proposed + "}\n";
        EXPECT_EQ(editor_of(app).buffer.text(), expected);
    }
}

TEST_F(MacroManagerKeys, TheNewMacroEditorIsAMultilineSourceBoxWithTheCursorAfterTheName) {
    App& app = start();
    press(app, ch(U'n'));
    const Mode::Editor& editor = editor_of(app);
    // The empty id marks a macro that has not been stored yet; editing an existing one carries its
    // id instead.
    EXPECT_EQ(editor.purpose, EditorPurpose{EditorPurpose::MacroSource{std::nullopt}});
    EXPECT_EQ(editor.title, kEditorTitle);
    EXPECT_EQ(editor.buffer.text(), "{macro1}\n");
    EXPECT_EQ(editor.buffer.cursor(), editor.buffer.text().size());
    EXPECT_TRUE(editor.multiline);
    EXPECT_TRUE(app.macros.empty());  // nothing is stored before the commit
}

TEST_F(MacroManagerKeys, EditAndBindOpenTheBoxesOfTheSelectedMacro) {
    add_macro("first");
    const std::int64_t second = add_macro("second", "F9");
    App& app = start();
    // Both keys must open the same box. The first press leaves the app in the editor, so the mode
    // and selection are set back before the second.
    for (const KeyPress& pressed : {fkey(2), ch(U'e')}) {
        app.mode = Mode::MacroManager{};
        app.macro_selection = 0;
        press(app, ch(U'j'));
        press(app, pressed);
        const Mode::Editor& editor = editor_of(app);
        EXPECT_EQ(editor.purpose, EditorPurpose{EditorPurpose::MacroSource{second}});
        EXPECT_EQ(editor.title, kEditorTitle);
        EXPECT_EQ(editor.buffer.text(), "{second}x");
        EXPECT_TRUE(editor.multiline);
    }
    // The selection is still 1 from the loop above, so these keys act on "second" as well.
    for (const KeyPress& pressed : {fkey(6), ch(U'b')}) {
        app.mode = Mode::MacroManager{};
        press(app, pressed);
        const Mode::Editor& editor = editor_of(app);
        const EditorPurpose bound{
            EditorPurpose::MacroKeyBinding(second, "second", app.macros[1].source)};
        EXPECT_EQ(editor.purpose, bound);
        EXPECT_EQ(editor.title, "Attach macro to key  (Ctrl-V captures the next key)");
        EXPECT_EQ(editor.buffer.text(), "F9");
        EXPECT_FALSE(editor.multiline);
    }
}

TEST_F(MacroManagerKeys, CommandsOnASelectionOutsideTheListDoNothing) {
    App& app = start();
    // With no macros stored, selection 0 is already past the end, so each command must check the
    // index before it reads the list.
    for (const KeyPress& pressed : {key(KeyCode::Enter), fkey(2), ch(U'e'), fkey(6), ch(U'b'),
                                    key(KeyCode::Delete), fkey(4), ch(U'R'), ch(U'x')}) {
        press(app, pressed);
        EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    }
    EXPECT_FALSE(app.macro_run.has_value());
    press(app, ch(U'j'));
    press(app, key(KeyCode::Up));
    EXPECT_EQ(app.macro_selection, 0u);
}

TEST_F(MacroManagerKeys, TheSelectionStopsAtBothEnds) {
    add_macro("a");
    add_macro("b");
    App& app = start();
    // Two macros make 1 the last index: the first press reaches it and the second must stay there.
    press(app, key(KeyCode::Down));
    press(app, ch(U'j'));
    EXPECT_EQ(app.macro_selection, 1u);
    press(app, ch(U'k'));
    press(app, key(KeyCode::Up));
    EXPECT_EQ(app.macro_selection, 0u);
}

TEST(MacroManagerDelete, DeleteAndF4AskOnlyWhenConfirmationsAreOn) {
    for (bool confirm : {true, false}) {
        for (const KeyPress& pressed : {key(KeyCode::Delete), fkey(4)}) {
            SCOPED_TRACE(std::string(confirm ? "confirm " : "at once ") +
                         (pressed == fkey(4) ? "F4" : "Delete"));
            AppFixture fixture;
            const auto id = fixture.document().save_macro(std::nullopt, "Weekly", "{weekly}x", "");
            ASSERT_TRUE(fixture.document().save_macro(std::nullopt, "Daily", "{daily}x", "").ok());
            ASSERT_TRUE(id.ok());
            App& app = fixture.start();
            app.preferences.confirm_destructive = confirm;
            app.mode = Mode::MacroManager{};
            // Finds the row by name, so the test doesn't depend on how the list is ordered. The
            // loop has no other end condition and relies on "Weekly" having been loaded.
            for (app.macro_selection = 0; app.macros[app.macro_selection].name != "Weekly";)
                ++app.macro_selection;
            press(app, pressed);
            if (confirm) {
                EXPECT_EQ(app.mode,
                          (Mode{Mode::Confirm{"Delete macro “Weekly”?",
                                              ConfirmAction{ConfirmAction::DeleteMacro{*id}}}}));
                EXPECT_EQ(app.macros.size(), 2u);
            } else {
                EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
                EXPECT_EQ(app.status, "Macro deleted");
                ASSERT_EQ(app.macros.size(), 1u);
                EXPECT_EQ(app.macros[0].name, "Daily");
                EXPECT_EQ(app.macro_selection, 0u);
                // Reads the list again from the document, so removing the macro from memory alone
                // would not pass.
                auto stored = app.document.list_macros();
                ASSERT_TRUE(stored.ok());
                EXPECT_EQ(stored->size(), 1u);
            }
        }
    }
}

TEST_F(MacroManagerKeys, EscapeReturnsToTheSavedScreenOnceThenToTheMainScreen) {
    App& app = start();
    app.open_editor({EditorPurpose::NewItem{}}, "New item", "half typed", false);
    // Puts an editor with unsaved text behind the manager; the text coming back shows that the
    // whole mode was kept.
    app.manager_saved_mode = app.mode;
    app.mode = Mode::MacroManager{};
    press(app, key(KeyCode::Esc));
    ASSERT_TRUE(app.mode.is<Mode::Editor>());
    EXPECT_EQ(editor_of(app).buffer.text(), "half typed");
    EXPECT_FALSE(app.manager_saved_mode.has_value());

    app.mode = Mode::MacroManager{};
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST_F(MacroManagerKeys, EnterRunsTheSelectedMacroOnTheSavedScreenOrTheMainScreen) {
    add_macro("Hello");
    App& app = start();
    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.macro_run.has_value());
    EXPECT_EQ(app.status, "Running macro Hello");
    EXPECT_TRUE(app.mode.is<Mode::View>());

    // Cleared so that the check after the second Enter can't be met by the first run.
    app.macro_run.reset();
    app.manager_saved_mode = Mode{Mode::Help{}};
    app.mode = Mode::MacroManager{};
    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.macro_run.has_value());
    EXPECT_TRUE(app.mode.is<Mode::Help>());
    EXPECT_FALSE(app.manager_saved_mode.has_value());
}

TEST_F(MacroManagerKeys, AMacroThatDoesNotParseIsRefusedWhenRun) {
    // Saving accepts a source without the leading name; the error appears only when Enter tries to
    // run it.
    ASSERT_TRUE(fixture.document().save_macro(std::nullopt, "broken", "no name here", "").ok());
    App& app = start();
    EXPECT_EQ(press_failing(app, key(KeyCode::Enter)).chain_text(),
              "macro source must start with {macroname}");
}

}  // namespace
}  // namespace zq
