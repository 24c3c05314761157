// A bracketed paste on each screen: text into the editor box or the form field
// being edited, nothing anywhere else, never keys.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/pasted_text.hpp"
#include "app/screen_keys.hpp"
#include "db/settings_form.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using namespace testing_support;

// Rows the connection has changed since it was opened.
std::int64_t changes(App& app) {
    // SQLite's counter does not go down and a SELECT adds nothing to it, so two equal readings
    // mean that no row was inserted, updated or deleted in between. The statement must be stepped
    // before its column is read.
    auto statement = app.document.connection().prepare("SELECT total_changes()");
    EXPECT_TRUE(statement.ok() && statement->step_row().ok());
    return *statement->column_int64(0);
}

// The text a paste may change on each screen: the box, the selected field, or
// nothing.
std::string edited_text(const App& app) {
    // The mode holds one screen at a time, so at most one of these lookups succeeds and their
    // order does not matter.
    if (const auto* editor = app.mode.get_if<Mode::Editor>()) return editor->buffer.text();
    if (const auto* form = app.mode.get_if<Mode::ItemForm>()) return form->fields[form->selected];
    if (const auto* screen = app.mode.get_if<Mode::SettingsForm>())
        return screen->form.fields[screen->form.selected];
    return "";
}

// One screen and one paste. The expected text is the whole content of the box or field afterwards,
// including what was there before the paste.
struct PasteCase {
    const char* name;
    // Brings the app to the screen under test. It gets the id of an existing item, for screens
    // that refer to one.
    std::function<void(App&, std::int64_t item)> open;
    std::string pasted;
    std::string expected_text;
};

TEST(HandlePaste, PutsTheTextIntoTheBoxOrFieldAndIgnoresItElsewhere) {
    // Mixes a line break, an escape sequence, control characters, a byte that is not valid UTF-8
    // and an encoded control character. Without the escape byte, "[3~" is ordinary text and stays,
    // so a multi-line box ends up with "q", a line break and "d[3~xy".
    const std::string hostile = "q\r\nd\x1b[3~\x7f\t\x01x\xff\xc2\x85y";
    const std::vector<PasteCase> cases = {
        {"single-line box: line breaks become blanks",
         [](App& app, std::int64_t) {
             // The cursor starts behind "ab", so the paste is appended. The pair \r\n counts as
             // one break and gives one blank, not two.
             app.open_editor({EditorPurpose::NewItem{}}, "New item", "ab", false);
         },
         "one\r\ntwo\rthree\nfour", "abone two three four"},
        {"multi-line box keeps the line breaks",
         [](App& app, std::int64_t item) {
             // The three kinds of line break all become \n, and the empty line before "four"
             // survives.
             app.open_editor({EditorPurpose::Note{item}}, "Note", "", true);
         },
         "one\r\ntwo\rthree\n\nfour", "one\ntwo\nthree\n\nfour"},
        {"control characters and broken bytes are dropped, keys are not run",
         [](App& app, std::int64_t item) {
             app.open_editor({EditorPurpose::Note{item}}, "Note", "", true);
         },
         hostile, "q\nd[3~xy"},
        {"inserted at the cursor",
         [](App& app, std::int64_t) {
             app.open_editor({EditorPurpose::Search{}}, "Search", "ac", false);
             // Moves the cursor between "a" and "c", so the pasted "b" must land there and not at
             // the end.
             press(app, key(KeyCode::Left));
         },
         "b", "abc"},
        {"macro source box keeps braces and lines",
         [](App& app, std::int64_t) {
             app.open_editor({EditorPurpose::MacroSource{}}, "Macro", "", true);
         },
         "{m}\n{ENTER}", "{m}\n{ENTER}"},
        {"item form field",
         [](App& app, std::int64_t item) {
             // Field 1, "tomorrow", is the selected one. The paste goes behind it, and \r\n
             // becomes one blank as in a single-line box.
             app.mode = Mode::ItemForm{item, {"3", "tomorrow", "", ""}, 1};
         },
         " 10:00\r\nq", "tomorrow 10:00 q"},
        {"settings form text row", [](App&, std::int64_t) {},  // opened below
         "Work\nstuff", "Work stuff"},
        {"main screen ignores it", [](App&, std::int64_t) {}, hostile, ""},
        {"help ignores it", [](App& app, std::int64_t) { app.mode = Mode::Help{}; }, "q", ""},
        {"a confirmation ignores it",
         [](App& app, std::int64_t item) {
             // Run as keys, "y" and Enter could answer the question. The unchanged screen, change
             // counter and item count show that they were not.
             app.mode = Mode::Confirm{"Delete?", ConfirmAction{ConfirmAction::DeleteItems{{item}}}};
         },
         "y\r", ""},
    };
    for (const PasteCase& c : cases) {
        // A new fixture for each case keeps text, modes and database changes from leaking into the
        // next one.
        AppFixture fixture;
        const std::int64_t item = fixture.add_item("Only");
        App& app = fixture.start();
        // This form needs one field per label, a count taken from settings_form_labels, so it is
        // built here and the case's own open function does nothing.
        if (std::string(c.name) == "settings form text row") {
            SettingsForm form{
                SettingsFormKind::Category, std::nullopt,
                std::vector<std::string>(settings_form_labels(SettingsFormKind::Category).size()),
                0};
            app.mode = Mode::SettingsForm{form};
        }
        c.open(app, item);
        // The readings are taken after the screen is opened, so that whatever opening it changes
        // is not blamed on the paste. The index tells which screen is shown, not what it contains.
        const std::size_t screen = app.mode.index();
        const std::int64_t changes_before = changes(app);
        const std::size_t items_before = app.items.size();

        app.handle_paste(c.pasted);

        EXPECT_EQ(edited_text(app), c.expected_text) << c.name;
        EXPECT_EQ(app.mode.index(), screen) << c.name;
        EXPECT_EQ(changes(app), changes_before) << c.name;
        EXPECT_EQ(app.items.size(), items_before) << c.name;
        EXPECT_FALSE(app.quit) << c.name;
    }
}

TEST(HandlePaste, ARowWithAChoiceListTakesNoText) {
    AppFixture fixture;
    App& app = fixture.start();
    // The document settings' second row is a yes/no choice.
    const SettingsFormKind kind = SettingsFormKind::DocumentSettings;
    const std::size_t choice_row = 1;
    // Guards the test's assumption: if the rows were reordered and row 1 lost its choices, the
    // test would stop here instead of pasting into a text row.
    ASSERT_TRUE(setting_choices(kind, choice_row));
    SettingsForm form{kind, std::nullopt,
                      std::vector<std::string>(settings_form_labels(kind).size()), choice_row};
    form.fields[choice_row] = "yes";
    app.mode = Mode::SettingsForm{form};
    app.handle_paste("date");
    // Compares the whole mode, so a changed field, a moved selection or an opened choice list
    // would each fail.
    EXPECT_EQ(app.mode, Mode(Mode::SettingsForm{form}));
}

// LEARN records a paste as the keys that type the same text would be recorded.
TEST(HandlePaste, LearnRecordsThePastedTextAsTyped) {
    AppFixture fixture;
    const std::int64_t item = fixture.add_item("Only");
    App& app = fixture.start();
    const std::string pasted = "  a{b}\r\n c\x01 d";
    // The cleaned text supplies the keys for the second pass below. \r\n has become one \n and
    // \x01 is gone, so the keys match what the paste puts into a multi-line box.
    const std::string inserted = pasted_text(pasted, true);
    ASSERT_EQ(inserted, "  a{b}\n c d");

    // Recording starts from a source that holds just the name line. The same recorder and an empty
    // box are set up again before the typing pass, so both passes begin alike.
    app.learn = LearnRecorder{"m", "{m}\n", 0};
    app.open_editor({EditorPurpose::Note{item}}, "Note", "", true);
    app.handle_paste(pasted);
    // Copied now, because the second pass replaces both the recorder and the box.
    const std::string from_paste = app.learn->source;
    const std::string box_from_paste = edited_text(app);

    app.learn = LearnRecorder{"m", "{m}\n", 0};
    app.open_editor({EditorPurpose::Note{item}}, "Note", "", true);
    // Going byte by byte works because the text is plain ASCII. A line break has to be sent as
    // Enter, the key that makes one in this box.
    for (char c : inserted) {
        const KeyPress typed = c == '\n' ? key(KeyCode::Enter) : ch(char32_t(c));
        ASSERT_TRUE(app.handle_key(typed).ok());
    }
    EXPECT_EQ(from_paste, app.learn->source);
    EXPECT_EQ(box_from_paste, edited_text(app));
    // The first blank follows the line break after {m} and is written as {TYPE;" "}, while the
    // second is plain. The opening brace is escaped as {{}, the closing one stays as it is, and
    // the line break becomes {ENTER}. The blank after {ENTER} is plain, since the source has no
    // line break there.
    EXPECT_EQ(from_paste, "{m}\n{TYPE;\" \"} a{{}b}{ENTER} c d");

    // Ignored, it records nothing.
    app.mode = Mode::View{};
    app.handle_paste("zz");
    EXPECT_EQ(app.learn->source, from_paste);
}

// Each pasted key is recorded after all before it, the pasted ones too: blanks
// after other text are plain blanks, as when typed.
TEST(HandlePaste, LearnReadsBlanksAfterTheRecordingSoFar) {
    AppFixture fixture;
    const std::int64_t item = fixture.add_item("Only");
    App& app = fixture.start();
    const std::string pasted = "  y";

    // The source already ends in "x" instead of a line break, so the first pasted blank does not
    // need the {TYPE;" "} form that the test above expects.
    app.learn = LearnRecorder{"m", "{m}\nx", 0};
    app.open_editor({EditorPurpose::Note{item}}, "Note", "", true);
    app.handle_paste(pasted);
    const std::string from_paste = app.learn->source;

    app.learn = LearnRecorder{"m", "{m}\nx", 0};
    app.open_editor({EditorPurpose::Note{item}}, "Note", "", true);
    // The text has no line break, so plain character keys are enough to type it.
    for (char c : pasted) ASSERT_TRUE(app.handle_key(ch(char32_t(c))).ok());
    EXPECT_EQ(from_paste, app.learn->source);
    // Checked against fixed text as well, since two passes that were wrong in the same way would
    // still be equal.
    EXPECT_EQ(from_paste, "{m}\nx  y");
}

}  // namespace
}  // namespace zq
