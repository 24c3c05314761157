// The order in which a typed key meets the macro machinery and the screen:
// each case arranges a session, types one key and compares the screen, the
// status, the LEARN recording and the marks that follow.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "macro_lang/key_names.hpp"
#include "macro_lang/macro_source.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::ch;
using testing_support::ctrl;
using testing_support::fn;
using testing_support::key;
using testing_support::screen_index;
using testing_support::succeeded;

// The status a session has right after it starts. A case that expects it therefore also checks
// that the key wrote no other message there.
constexpr std::string_view kReady = "Ready — capture first, organize later";

// A document with two items, a macro that waits for a key, one with a break
// handler, the handler itself and a macro bound to x.
void arrange_document(AppFixture& fixture) {
    // Cases below refer to this item as app.items[0] and check its text, so it has to be added
    // first.
    fixture.add_item("First item");
    fixture.add_item("Second item");
    Document& document = fixture.document();
    // The last argument is the key binding, empty for a macro reached by its name alone. Cases
    // that delete a macro count 3 left and 4 after it is saved anew, so adding a macro here
    // changes those numbers too.
    ASSERT_TRUE(succeeded(document.save_macro(std::nullopt, "waiter", "{waiter}{GETKEY;%K}", "")));
    // ONBREAK stands before GETKEY because the handler must be known by the time the macro waits
    // and Ctrl-C can arrive.
    ASSERT_TRUE(succeeded(
        document.save_macro(std::nullopt, "guarded", "{guarded}{ONBREAK;onbrk}{GETKEY;%K}", "")));
    ASSERT_TRUE(succeeded(document.save_macro(std::nullopt, "onbrk", "{onbrk}j", "")));
    ASSERT_TRUE(succeeded(document.save_macro(std::nullopt, "bound", "{bound}j", "x")));
}

// Starts a macro and steps it until it waits for the user.
void run_until_waiting(App& app, std::string_view name) {
    // This does by hand what the session does between keys: it steps the run and turns a GETKEY
    // request into the screen that waits for a key. Cases can then start from a macro that is
    // already waiting, without going through tick.
    ASSERT_TRUE(succeeded(app.start_macro(name)));
    // The limit of ten steps ends the loop for a macro that never waits, so such a macro cannot
    // hang the test.
    for (int step = 0; step < 10 && !app.macro_run->waiting(); ++step) {
        auto request = app.macro_run->step(MacroHostContext{});
        ASSERT_TRUE(succeeded(request));
        if (request->has_value() && (*request)->is<MacroRequest::GetKey>()) {
            // The screen has to be put aside before the next line replaces it, because answering
            // or canceling GETKEY goes back to it. For "waiter" that is the main screen, which the
            // cases then expect.
            app.macro_saved_mode = app.mode;
            app.mode = Mode::MacroGetKey{(*request)->get_if<MacroRequest::GetKey>()->variable};
        }
    }
}

// Gives a position in app.macros, not an id. The position holds until the list changes, so callers
// look it up again after a save or a deletion.
std::size_t macro_index(const App& app, std::string_view name) {
    for (std::size_t i = 0; i < app.macros.size(); ++i)
        if (app.macros[i].name == name) return i;
    // The ASSERT macros need a function that returns void, so the failure is recorded without
    // leaving the function and some index must still be returned. The 0 is then the place of
    // another macro, and later failures in the same case may follow from this one.
    ADD_FAILURE() << "no macro " << name;
    return 0;
}

void start_learning(App& app, std::string_view name) {
    // The recording goes to the macro selected in the manager, so the selection is set first. It
    // begins with the name line alone: for "waiter" the source is "{waiter}" and a line break,
    // whatever the macro held before.
    app.macro_selection = macro_index(app, name);
    app.start_learn(false);
}

void open_macro_source_editor(App& app, bool armed) {
    // The text is fixed and not read from macros[0], so cases can compare the whole buffer:
    // "{waiter}" followed by what the key inserted.
    app.open_editor(EditorPurpose{EditorPurpose::MacroSource{app.macros[0].id}}, "Macro Editor",
                    "{waiter}", true);
    // Sets directly what Ctrl-V sets in this editor; the LEARN case that types Ctrl-V starts
    // unarmed and checks the flag afterwards.
    app.key_capture = armed;
}

// A running macro waiting on a menu without choices, opened over the help screen.
void open_empty_menu(App& app) {
    ASSERT_TRUE(succeeded(app.start_macro("waiter")));
    // No step has run, so the run does not wait by itself yet. Marking it lets the cases tell a
    // menu that stays open (still waiting) from one that was answered.
    app.macro_run->set_waiting(true);
    app.mode = Mode::MacroMenu{"Title", "Prompt", {}, 0};
    // Help and not the main screen, so that a return to the saved screen differs from a plain fall
    // back to the main one.
    app.macro_saved_mode = Mode{Mode::Help{}};
}

void open_half_typed_edit_box(App& app) {
    // The typed text differs from the item's own "First item", so a case can tell an unsaved box
    // from an edit that reached the item.
    app.open_editor(EditorPurpose{EditorPurpose::EditText{app.items[0].id}}, "Edit item", "half",
                    false);
}

void expect_half_typed_box_saved(App& app) {
    // Checks the screen the manager will return to, not the one now shown. Had a second opening of
    // the manager saved the manager itself, the box and its text would be lost, and get_if would
    // find no editor here.
    ASSERT_TRUE(app.manager_saved_mode.has_value());
    const auto* editor = app.manager_saved_mode->get_if<Mode::Editor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->buffer.text(), "half");
}

// From an open box: the manager, Delete on the macro with confirmations off,
// and Esc back to the box.
void delete_through_the_manager(App& app, std::string_view name) {
    // With confirmations on, Delete would open a question first and the macro would still be there
    // at the count below.
    app.preferences.confirm_destructive = false;
    ASSERT_TRUE(succeeded(app.handle_key(ctrl(U'g'))));
    app.macro_selection = macro_index(app, name);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Delete))));
    // Four macros from arrange_document less the deleted one, so this helper fits a session where
    // nothing else was added or removed.
    ASSERT_EQ(app.macros.size(), 3u);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Esc))));
    // The cases type their saving key next, and it must reach the box that was opened before the
    // deletion.
    ASSERT_TRUE(app.mode.is<Mode::Editor>());
}

// One key typed into an arranged session and what must hold afterwards. The cases fill the members
// by position, so their order matters; the last two have defaults, and a case that gives `also`
// must write out `marks` before it.
struct KeyCase {
    const char* name;
    // Runs after the session has started, so it changes the live session and not the document it
    // was loaded from.
    std::function<void(App&)> arrange;
    KeyPress key;
    // The place of the expected screen among the alternatives of Mode. It tells which screen is
    // open and nothing of its contents; those are left to `also`.
    std::size_t screen;
    std::string status;
    std::optional<std::string> learn_source;  // none: no recording afterwards
    std::size_t marks = 0;
    // Further checks on the session after the key; empty when the members above say enough.
    std::function<void(App&)> also = nullptr;
};

std::vector<KeyCase> key_cases() {
    // The status that starting a recording leaves. Cases that expect it show that the recorded key
    // did not replace the message.
    const std::string learning = "LEARN waiter \u2014 Ctrl-G stops and saves";
    return {
        {"CtrlCWithoutARunIsTheLetterC", [](App&) {}, ctrl(U'c'),
         screen_index<Mode::AssignCategories>(), std::string(kReady), std::nullopt},
        {"CtrlCStopsARunWithoutBreakHandler", [](App& app) { run_until_waiting(app, "waiter"); },
         ctrl(U'c'), screen_index<Mode::View>(), "Macro interrupted", std::nullopt, 0,
         [](App& app) {
             // Without a handler the break ends the run, and the break key does not count as a key
             // hit either.
             EXPECT_FALSE(app.macro_run.has_value());
             EXPECT_FALSE(app.key_hit);
         }},
        {"CtrlCRunsTheBreakHandler", [](App& app) { run_until_waiting(app, "guarded"); },
         ctrl(U'c'), screen_index<Mode::MacroGetKey>(), "Macro break handler invoked", std::nullopt,
         0,
         [](App& app) {
             // With ONBREAK set the run survives the same key, the key counts as a hit, and the
             // screen is still the one waiting for a key.
             EXPECT_TRUE(app.macro_run.has_value());
             EXPECT_TRUE(app.key_hit);
         }},
        {"AnyKeyDuringARunIsAKeyHitAndSkipsBindings",
         [](App& app) { ASSERT_TRUE(succeeded(app.start_macro("waiter"))); }, ch(U'x'),
         screen_index<Mode::View>(), "Running macro waiter", std::nullopt, 0,
         [](App& app) {
             // The typed x is bound to "bound", but during a run it is noted as a key hit instead.
             // One frame means that "bound" was not put on top of "waiter".
             EXPECT_TRUE(app.key_hit);
             EXPECT_EQ(app.macro_run->frame_count(), 1u);
         }},
        {"TheGetKeyScreenReadsCtrlG", [](App& app) { run_until_waiting(app, "waiter"); },
         ctrl(U'g'), screen_index<Mode::View>(), "Running macro waiter", std::nullopt, 0,
         [](App& app) {
             // On the main screen Ctrl-G opens the macro manager; here the waiting macro comes
             // first and gets the key in its written form.
             EXPECT_EQ(app.macro_run->lookup_variable("%K"), "{CtlG}");
             EXPECT_FALSE(app.macro_run->waiting());
         }},
        {"EscOnTheGetKeyScreenCancels", [](App& app) { run_until_waiting(app, "waiter"); },
         key(KeyCode::Esc), screen_index<Mode::View>(), "Macro canceled", std::nullopt},
        {"TheMacroBoxTakesCtrlGAsContinue",
         [](App& app) {
             // No run is started, so this also covers a box that is left without a macro to
             // continue.
             app.mode = Mode::MacroBox{"Box", "Hello"};
             app.macro_saved_mode = Mode{Mode::Help{}};
         },
         ctrl(U'g'), screen_index<Mode::Help>(), std::string(kReady), std::nullopt, 0,
         [](App& app) { EXPECT_FALSE(app.macro_saved_mode.has_value()); }},
        {"CtrlGDuringLearnSavesAndOpensTheManager",
         [](App& app) {
             // The recording holds the name line and the j added below. Ctrl-G ends it without
             // being written into it, so the saved source is "{waiter}", a line break and "j".
             start_learning(app, "waiter");
             app.learn->source += "j";
         },
         ctrl(U'g'), screen_index<Mode::MacroManager>(), "LEARN saved macro waiter", std::nullopt,
         0,
         [](App& app) { EXPECT_EQ(app.macros[macro_index(app, "waiter")].source, "{waiter}\nj"); }},
        {"ShiftedCtrlGIsRecordedLikeAnyKey", [](App& app) { start_learning(app, "waiter"); },
         ch(U'G', kControl | kShift), screen_index<Mode::View>(), learning,
         std::string("{waiter}\n{CtlG}")},
        {"LearnRecordsKeysThatOpenScreens", [](App& app) { start_learning(app, "waiter"); }, fn(1),
         screen_index<Mode::Help>(), learning, std::string("{waiter}\n{F1}")},
        {"LearnWritesABraceAsAKeyCommand", [](App& app) { start_learning(app, "waiter"); },
         ch(U'{'), screen_index<Mode::View>(), learning, std::string("{waiter}\n{{}")},
        {"LearnTypesASpaceAtALineStart", [](App& app) { start_learning(app, "waiter"); }, ch(U' '),
         screen_index<Mode::View>(), "1 item(s) marked", std::string("{waiter}\n{TYPE;\" \"}"), 1},
        {"LearnKeepsASpaceInsideALine",
         [](App& app) {
             // The j puts the coming space inside a line, where it is recorded as it is. The
             // previous case types the same key at a line start and gets a TYPE command. In both
             // the space still marks the current item, hence the one mark.
             start_learning(app, "waiter");
             app.learn->source += "j";
         },
         ch(U' '), screen_index<Mode::View>(), "1 item(s) marked", std::string("{waiter}\nj "), 1},
        {"LearnSkipsTheBreakKey",
         [](App& app) {
             // The recording and the run exist side by side. Ctrl-C ends the run alone: the
             // recording goes on, with its source unchanged.
             start_learning(app, "waiter");
             run_until_waiting(app, "waiter");
         },
         ctrl(U'c'), screen_index<Mode::View>(), "Macro interrupted", std::string("{waiter}\n")},
        {"LearnSkipsKeysOfTheMacroScreens",
         [](App& app) {
             // The z answers GETKEY, so it belongs to the running macro and not to the recording,
             // which keeps just its name line.
             start_learning(app, "waiter");
             run_until_waiting(app, "waiter");
         },
         ch(U'z'), screen_index<Mode::View>(), "Running macro waiter", std::string("{waiter}\n")},
        {"LearnSkipsTheArmingCtrlV",
         [](App& app) {
             // Opened unarmed, so that the Ctrl-V under test is the key that arms the capture. It
             // is a step of editing and leaves no trace in the recording.
             start_learning(app, "waiter");
             open_macro_source_editor(app, false);
         },
         ctrl(U'v'), screen_index<Mode::Editor>(), "KEY CAPTURE \u2014 press the key to insert",
         std::string("{waiter}\n"), 0, [](App& app) { EXPECT_TRUE(app.key_capture); }},
        {"ArmedCaptureTakesEscIntoTheSource", [](App& app) { open_macro_source_editor(app, true); },
         key(KeyCode::Esc), screen_index<Mode::Editor>(), "Captured key in macro source",
         std::nullopt, 0,
         [](App& app) {
             // Esc would otherwise leave the editor. Armed, the editor writes it behind the
             // existing text, and the capture ends after this one key.
             EXPECT_EQ(app.mode.get_if<Mode::Editor>()->buffer.text(), "{waiter}{ESC}");
             EXPECT_FALSE(app.key_capture);
         }},
        {"ArmedCaptureTakesCtrlGIntoTheSource",
         [](App& app) { open_macro_source_editor(app, true); }, ctrl(U'g'),
         screen_index<Mode::Editor>(), "Captured key in macro source", std::nullopt, 0,
         [](App& app) {
             // The capture comes before the manager's shortcut, so Ctrl-G is written down and the
             // editor stays open.
             EXPECT_EQ(app.mode.get_if<Mode::Editor>()->buffer.text(), "{waiter}{CtlG}");
         }},
        {"ArmedCaptureReplacesTheKeyBinding",
         [](App& app) {
             // A binding is a single key, so a capture replaces the text: "{F9}" becomes
             // "{ShfF5}", not "{F9}{ShfF5}". In the source editor the captured key is added to the
             // text.
             app.open_editor(EditorPurpose{EditorPurpose::MacroKeyBinding{app.macros[0].id}},
                             "Attach", "{F9}", false);
             app.key_capture = true;
         },
         fn(5, kShift), screen_index<Mode::Editor>(), "Captured macro key binding", std::nullopt, 0,
         [](App& app) {
             const auto* editor = app.mode.get_if<Mode::Editor>();
             EXPECT_EQ(editor->buffer.text(), "{ShfF5}");
             // The cursor has to follow the replaced text to its end, since the new text can be
             // longer or shorter than the old one.
             EXPECT_EQ(editor->buffer.cursor(), editor->buffer.text().size());
         }},
        {"AnArmedCaptureElsewhereOpensNoManager", [](App& app) { app.key_capture = true; },
         ctrl(U'g'), screen_index<Mode::View>(), std::string(kReady), std::nullopt, 0,
         [](App& app) { EXPECT_FALSE(app.key_capture); }},
        {"CtrlVInTheNewItemEditorArmsNothing",
         [](App& app) {
             // An item's text has no use for key names, so Ctrl-V does not arm the capture in this
             // box.
             app.open_editor(EditorPurpose{EditorPurpose::NewItem{}}, "New item", "", false);
         },
         ctrl(U'v'), screen_index<Mode::Editor>(), std::string(kReady), std::nullopt, 0,
         [](App& app) { EXPECT_FALSE(app.key_capture); }},
        {"CtrlGKeepsAHalfTypedBox",
         [](App& app) {
             app.open_editor(EditorPurpose{EditorPurpose::NewItem{}}, "New item", "half", false);
         },
         ctrl(U'g'), screen_index<Mode::MacroManager>(), std::string(kReady), std::nullopt, 0,
         [](App& app) {
             // Fatal, because the next line reads the optional and must not do so when it is
             // empty.
             ASSERT_TRUE(app.manager_saved_mode.has_value());
             const auto* editor = app.manager_saved_mode->get_if<Mode::Editor>();
             ASSERT_NE(editor, nullptr);
             EXPECT_EQ(editor->buffer.text(), "half");
         }},
        {"AltF3OpensTheManagerToo", [](App& app) { app.mode = Mode::Help{}; }, fn(3, kAlt),
         screen_index<Mode::MacroManager>(), std::string(kReady), std::nullopt, 0,
         [](App& app) { EXPECT_EQ(app.manager_saved_mode, Mode{Mode::Help{}}); }},
        {"ABoundKeyStartsItsMacroOnTheMainScreen", [](App&) {}, ch(U'x'),
         screen_index<Mode::View>(), "Running macro bound", std::nullopt},
        {"ABoundKeyIsItselfOnOtherScreens", [](App& app) { app.mode = Mode::Help{}; }, ch(U'x'),
         screen_index<Mode::View>(), std::string(kReady), std::nullopt, 0,
         [](App& app) { EXPECT_FALSE(app.macro_run.has_value()); }},
        {"ACapitalIsNotTheBoundLetter", [](App&) {}, ch(U'X', kShift), screen_index<Mode::View>(),
         std::string(kReady), std::nullopt, 0,
         [](App& app) { EXPECT_FALSE(app.macro_run.has_value()); }},
        // A menu with no choice to take stays open on Enter and Space.
        {"EnterOnAMenuWithoutChoicesKeepsIt", open_empty_menu, key(KeyCode::Enter),
         screen_index<Mode::MacroMenu>(), "Running macro waiter", std::nullopt, 0,
         [](App& app) {
             // Enter has no choice to take, so the run keeps waiting and the screen to return to
             // stays saved for a later Esc.
             EXPECT_TRUE(app.macro_run->waiting());
             EXPECT_EQ(app.macro_saved_mode, Mode{Mode::Help{}});
         }},
        {"SpaceOnAMenuWithoutChoicesKeepsIt", open_empty_menu, ch(U' '),
         screen_index<Mode::MacroMenu>(), "Running macro waiter", std::nullopt, 0,
         [](App& app) { EXPECT_TRUE(app.macro_run->waiting()); }},
        {"EscOnAMenuWithoutChoicesCancels", open_empty_menu, key(KeyCode::Esc),
         screen_index<Mode::Help>(), "Macro menu canceled", std::nullopt, 0,
         [](App& app) { EXPECT_FALSE(app.macro_run.has_value()); }},
        // The screen saved for the manager serves only the return from it.
        {"CtrlGInTheManagerKeepsTheScreenSavedBeforeIt",
         [](App& app) {
             // The first Ctrl-G belongs to the arrangement and saves the box; the key under test
             // is a second one, typed in the manager.
             open_half_typed_edit_box(app);
             ASSERT_TRUE(succeeded(app.handle_key(ctrl(U'g'))));
         },
         ctrl(U'g'), screen_index<Mode::MacroManager>(), std::string(kReady), std::nullopt, 0,
         expect_half_typed_box_saved},
        {"AltF3InTheManagerKeepsTheScreenSavedBeforeIt",
         [](App& app) {
             open_half_typed_edit_box(app);
             ASSERT_TRUE(succeeded(app.handle_key(fn(3, kAlt))));
         },
         fn(3, kAlt), screen_index<Mode::MacroManager>(), std::string(kReady), std::nullopt, 0,
         expect_half_typed_box_saved},
        {"ABoundKeyAfterACanceledConfirmationBringsBackNoBox",
         [](App& app) {
             // Ctrl-G saves the box and opens the manager, Delete asks its question, and n leads
             // to the main screen. The saved box must be gone by then, or it could come back when
             // the macro bound to x runs.
             open_half_typed_edit_box(app);
             for (const KeyPress& typed : {ctrl(U'g'), key(KeyCode::Delete), ch(U'n')})
                 ASSERT_TRUE(succeeded(app.handle_key(typed)));
         },
         ch(U'x'), screen_index<Mode::View>(), "Running macro bound", std::nullopt, 0,
         [](App& app) {
             EXPECT_FALSE(app.manager_saved_mode.has_value());
             // Gives the macro just started its turn. The main screen must still be there
             // afterwards, and the item must not have taken the "half" from the box.
             ASSERT_TRUE(succeeded(app.tick()));
             EXPECT_TRUE(app.mode.is<Mode::View>());
             EXPECT_EQ(app.items[0].text, "First item");
         }},
        {"EscAfterAnAnsweredConfirmationReturnsToTheMainScreen",
         [](App& app) {
             open_half_typed_edit_box(app);
             // Selected before the manager opens, since the keys that follow go straight through
             // to the deletion.
             app.macro_selection = macro_index(app, "onbrk");
             for (const KeyPress& typed : {ctrl(U'g'), key(KeyCode::Delete), ch(U'y')})
                 ASSERT_TRUE(succeeded(app.handle_key(typed)));
             // The answer leads back to the manager, but the box saved on the way in is no longer
             // kept. That is why the Esc under test ends on the main screen and not in the box.
             ASSERT_TRUE(app.mode.is<Mode::MacroManager>());
         },
         key(KeyCode::Esc), screen_index<Mode::View>(), "Macro deleted", std::nullopt},
        // Saving the source or binding of a macro deleted meanwhile saves it anew.
        {"SavingTheSourceOfADeletedMacroSavesItAsNew",
         [](App& app) {
             // A reference into app.macros: it may be used to open the box, but not after the
             // deletion, which changes that list.
             const StoredMacro& onbrk = app.macros[macro_index(app, "onbrk")];
             // The stored source has one j and the box two, so the check below can tell that the
             // text of the box was saved.
             app.open_editor(EditorPurpose{EditorPurpose::MacroSource{onbrk.id}}, "Macro Editor",
                             "{onbrk}jj", true);
             delete_through_the_manager(app, "onbrk");
         },
         fn(5), screen_index<Mode::MacroManager>(), "Macro onbrk saved", std::nullopt, 0,
         [](App& app) {
             EXPECT_EQ(app.macros[macro_index(app, "onbrk")].source, "{onbrk}jj");
             // Three macros left by the deletion and the one saved anew.
             EXPECT_EQ(app.document.list_macros()->size(), 4u);
         }},
        {"SavingTheBindingOfADeletedMacroSavesItAsNew",
         [](App& app) {
             const StoredMacro& onbrk = app.macros[macro_index(app, "onbrk")];
             // The box holds just the key, so the purpose carries the name and source along. Once
             // the stored macro is gone they are all there is to build the new one from.
             app.open_editor(
                 EditorPurpose{EditorPurpose::MacroKeyBinding(onbrk.id, onbrk.name, onbrk.source)},
                 "Attach", "F9", false);
             delete_through_the_manager(app, "onbrk");
         },
         key(KeyCode::Enter), screen_index<Mode::MacroManager>(), "Macro key binding saved",
         std::nullopt, 0,
         [](App& app) {
             const StoredMacro& saved = app.macros[macro_index(app, "onbrk")];
             // Comes from the purpose of the box; the binding on the next line comes from its
             // text.
             EXPECT_EQ(saved.source, "{onbrk}j");
             EXPECT_EQ(saved.key_binding, "F9");
             EXPECT_EQ(app.document.list_macros()->size(), 4u);
         }},
        // The source reader skips blanks after a line break, so a Space there replays
        // only when written as a command.
        {"LearnTypesASpaceAfterBlanksAtALineStart",
         [](App& app) {
             start_learning(app, "waiter");
             // The line so far holds blanks only, so the space still counts as being at its start.
             // Looking for a line break directly before it would miss this case.
             app.learn->source += " \t";
         },
         ch(U' '), screen_index<Mode::View>(), "1 item(s) marked",
         std::string("{waiter}\n \t{TYPE;\" \"}"), 1},
        {"LearnKeepsASpaceAfterBlanksInsideALine",
         [](App& app) {
             start_learning(app, "waiter");
             // Here the blanks follow a j. The last recorded character is a blank as in the case
             // above, yet the space stays plain, so what decides is whether the line holds
             // anything but blanks.
             app.learn->source += "j  ";
         },
         ch(U' '), screen_index<Mode::View>(), "1 item(s) marked", std::string("{waiter}\nj   "),
         1},
    };
}

// Holds no state: the fixture is made in the test body, so the cases share no document or session.
class HandleKeyOrder : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HandleKeyOrder, LeadsToTheExpectedSession) {
    const KeyCase& c = GetParam();
    AppFixture fixture;
    // Before start(), so that the session loads the items and macros from the document.
    arrange_document(fixture);
    App& app = fixture.start();
    // A failed ASSERT inside `arrange` leaves that function alone. The test goes on, so the first
    // failure reported is the one to look at.
    c.arrange(app);

    ASSERT_TRUE(succeeded(app.handle_key(c.key)));

    EXPECT_EQ(app.mode.index(), c.screen);
    EXPECT_EQ(app.status, c.status);
    // No expected source means that no recording may be left, not that the recording goes
    // unchecked.
    if (c.learn_source) {
        ASSERT_TRUE(app.learn.has_value());
        EXPECT_EQ(app.learn->source, *c.learn_source);
    } else {
        EXPECT_FALSE(app.learn.has_value());
    }
    // Compared in all cases, so a key that marks an item by mistake fails even where the case does
    // not mention marks.
    EXPECT_EQ(app.marked.size(), c.marks);
    if (c.also) c.also(app);
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, HandleKeyOrder, ::testing::ValuesIn(key_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A recording that ends saves a source that reads back as the keys typed.
TEST(HandleKeyLearn, ARecordingReadsBackAsTheKeysTyped) {
    AppFixture fixture;
    arrange_document(fixture);
    App& app = fixture.start();
    start_learning(app, "waiter");
    // The space comes first because a line start is where it needs the TYPE command. The brace
    // needs one anywhere, as a bare one would open a command.
    for (KeyPress typed : {ch(U' '), ch(U'{'), ch(U'j'), key(KeyCode::Down)})
        ASSERT_TRUE(succeeded(app.handle_key(typed)));
    ASSERT_TRUE(succeeded(app.handle_key(ctrl(U'g'))));

    const std::string& source = app.macros[macro_index(app, "waiter")].source;
    auto program = parse_macro_source(source);
    ASSERT_TRUE(succeeded(program));
    // One token for each key typed; the name line and the line break after it add none.
    ASSERT_EQ(program->tokens.size(), 4u) << source;
    const auto* type = std::get_if<MacroCommand>(&program->tokens[0]);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "TYPE");
    // The argument keeps its quotation marks: three characters, with the space in the middle.
    EXPECT_EQ(type->args, std::vector<std::string>{"\" \""});
    const auto* brace = std::get_if<MacroCommand>(&program->tokens[1]);
    ASSERT_NE(brace, nullptr);
    EXPECT_EQ(brace->name, "{");
    EXPECT_EQ(program->tokens[2], MacroToken{MacroLiteral{U'j'}});
}

TEST(HandleKeyLearn, AMacroDeletedMeanwhileComesBackUnderItsName) {
    AppFixture fixture;
    arrange_document(fixture);
    App& app = fixture.start();
    app.preferences.confirm_destructive = false;
    start_learning(app, "waiter");
    // Taken now, since ending the recording empties app.learn.
    const std::int64_t old_id = app.learn->macro_id;
    ASSERT_TRUE(succeeded(app.delete_macro(old_id)));
    // Puts the session on the main screen whatever the deletion left open, so that the j is typed
    // and recorded there.
    app.mode = Mode::View{};
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'j'))));
    ASSERT_TRUE(succeeded(app.handle_key(ctrl(U'g'))));

    EXPECT_EQ(app.status, "LEARN saved macro waiter");
    ASSERT_EQ(app.macros.size(), 4u);
    const StoredMacro& saved = app.macros.back();
    EXPECT_EQ(saved.name, "waiter");
    // A new id shows that the macro was added again under its old name; the deleted entry was not
    // brought back.
    EXPECT_NE(saved.id, old_id);
    EXPECT_EQ(saved.source, "{waiter}\nj");
}

TEST(HandleKeyLearn, ABindingOfTheRecordedMacroIsKept) {
    AppFixture fixture;
    arrange_document(fixture);
    App& app = fixture.start();
    start_learning(app, "bound");
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'k'))));
    // Alt-F3 ends a recording as Ctrl-G does. The k replaces the former j of "bound", while the
    // binding, which is no part of the source, has to be carried over.
    ASSERT_TRUE(succeeded(app.handle_key(fn(3, kAlt))));
    const StoredMacro& saved = app.macros[macro_index(app, "bound")];
    EXPECT_EQ(saved.source, "{bound}\nk");
    EXPECT_EQ(saved.key_binding, "x");
}

TEST(HandleKeyLearn, ASourceThatDoesNotParseOpensInTheSourceEditor) {
    AppFixture fixture;
    arrange_document(fixture);
    App& app = fixture.start();
    start_learning(app, "waiter");
    // A copy, because it is compared with the list after the key has been handled.
    const StoredMacro before = app.macros[macro_index(app, "waiter")];
    // Lacks the name in braces that a source must start with, so saving it is refused.
    app.learn->source = "no name";
    ASSERT_TRUE(succeeded(app.handle_key(ctrl(U'g'))));
    EXPECT_EQ(app.status, "Error: macro source must start with {macroname}");
    // The recording ends although nothing was saved. What was recorded lives on in the editor,
    // where it can be put right and saved under the same id.
    EXPECT_FALSE(app.learn.has_value());
    const auto* editor = app.mode.get_if<Mode::Editor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->purpose, EditorPurpose{EditorPurpose::MacroSource{before.id}});
    EXPECT_EQ(editor->buffer.text(), "no name");
    EXPECT_TRUE(editor->multiline);
    // The refused source must not have touched the macro it was meant for.
    EXPECT_EQ(app.macros[macro_index(app, "waiter")], before);
}

// The menu a macro opens: moving, choosing by letter, answering and leaving.
TEST(MacroMenuKeys, MoveChooseByLetterAnswerAndCancel) {
    AppFixture fixture;
    Document& document = fixture.document();
    // Has a label for each of the choices below, so that answering the menu finds its target.
    ASSERT_TRUE(succeeded(document.save_macro(
        std::nullopt, "menu",
        "{menu}{GETKEY;%K}{LABEL;save}{LET;%R;saved}{GETKEY;%K}{LABEL;send}{LABEL;quit}", "")));
    App& app = fixture.start();
    ASSERT_TRUE(succeeded(app.start_macro("menu")));
    // The menu is put up by hand further down, so the run has to be marked as waiting by hand too.
    app.macro_run->set_waiting(true);
    const std::vector<MenuChoice> choices{{"Save", "save"}, {"Send", "send"}, {"quit", "quit"}};
    // Used twice, because an answer closes the menu and uses up the saved screen.
    auto open_menu = [&] {
        app.mode = Mode::MacroMenu{"Title", "Prompt", choices, 0};
        app.macro_saved_mode = Mode{Mode::Help{}};
    };
    // Usable while the menu is open; the keys in the table below move the selection and do not
    // answer.
    auto selected = [&] { return app.mode.get_if<Mode::MacroMenu>()->selected; };

    open_menu();
    struct Step {
        KeyPress key;
        std::size_t selection;
    };
    // Each step starts from the selection the last one left: 2, 0, 1, 2, 2, 0, 0, 0, 0, 1. Letters
    // match in either case (S and s both find "Save"), but j and k move. Down at the last choice
    // and Up at the first stay, z matches nothing, and Control does not keep Down from moving.
    for (const Step& step :
         {Step{ch(U'q'), 2}, Step{ch(U'S'), 0}, Step{ch(U'j'), 1}, Step{key(KeyCode::Down), 2},
          Step{key(KeyCode::Down), 2}, Step{ch(U's'), 0}, Step{ch(U'z'), 0},
          Step{key(KeyCode::Up), 0}, Step{ch(U'k'), 0}, Step{key(KeyCode::Down, kControl), 1}}) {
        ASSERT_TRUE(succeeded(app.handle_key(step.key)));
        ASSERT_EQ(selected(), step.selection) << key_event_to_macro_text(step.key);
    }
    // Answers with choice 1, "Send", where the steps above ended. The run stops waiting but is
    // kept, unlike after the Esc below.
    ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
    EXPECT_EQ(app.mode, Mode{Mode::Help{}});
    EXPECT_FALSE(app.macro_saved_mode.has_value());
    EXPECT_FALSE(app.macro_run->waiting());

    open_menu();
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Esc))));
    EXPECT_EQ(app.status, "Macro menu canceled");
    EXPECT_FALSE(app.macro_run.has_value());
    EXPECT_EQ(app.mode, Mode{Mode::Help{}});
}

TEST(MacroMenuKeys, AnAnswerWithoutARunOnlyLeaves) {
    AppFixture fixture;
    App& app = fixture.start();
    // Neither a run nor a saved screen exists, so the label "one" has nothing to lead to and the
    // main screen is what remains.
    app.mode = Mode::MacroMenu{"Title", "", {{"One", "one"}}, 0};
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Enter))));
    EXPECT_EQ(app.mode, Mode{Mode::View{}});
}

// A choice whose label the macro lacks is a macro error, as the same typo in
// BRANCH is: the run is dropped and its %% variables are stored.
TEST(MacroMenuKeys, AMissingLabelIsAMacroErrorThatKeepsTheVariables) {
    // Both answering keys must end the same way. Each gets its own fixture, because the first
    // answer drops the run and stores the variable.
    for (const KeyPress& answer : {key(KeyCode::Enter), ch(U' ')}) {
        AppFixture fixture;
        // LET comes before the menu, so the variable already has its value when the answer fails
        // on the label "nowhere".
        ASSERT_TRUE(succeeded(fixture.document().save_macro(
            std::nullopt, "m", "{m}{LET;%%kept;yes}{ROLLMENU;T;P;1;One;nowhere}", "")));
        App& app = fixture.start();
        ASSERT_TRUE(succeeded(app.start_macro("m")));
        // One tick carries the macro through LET and up to the open menu.
        ASSERT_TRUE(succeeded(app.tick()));
        ASSERT_TRUE(app.mode.is<Mode::MacroMenu>());
        // The key itself succeeds: the macro's error goes to the status line and does not end the
        // session.
        ASSERT_TRUE(succeeded(app.handle_key(answer)));
        EXPECT_EQ(app.status, "Macro error: label \u201cnowhere\u201d does not exist");
        EXPECT_FALSE(app.macro_run.has_value());
        EXPECT_TRUE(app.mode.is<Mode::View>());
        EXPECT_FALSE(app.macro_saved_mode.has_value());
        // Read from the document and not from the session, since the run that held the variable is
        // gone.
        auto stored = app.document.load_macro_variables();
        ASSERT_TRUE(succeeded(stored));
        // The name is stored in capitals although the macro writes %%kept. A missing entry makes
        // at() throw, which fails the test as well.
        EXPECT_EQ(stored->at("%%KEPT"), "yes");
    }
}

}  // namespace
}  // namespace zq
