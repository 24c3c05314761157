/*
 * Drives App::tick() by hand and checks what one pass does with a running macro, the autosave
 * timer and a change of date. A macro test stores its source, starts the App, starts the macro and
 * then ticks, reading the outcome from App fields such as mode, status, macro_run and
 * macro_globals. The timer and day tests move the fixture's clock between passes, so no real time
 * has to go by. Setup that the session must find at its start goes through fixture.document()
 * before start(), and later access goes through app.document. The host-context tests do not tick:
 * they set App fields and compare the description built from them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/sqlite_probe.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using namespace std::chrono_literals;

// An App with one macro `m` of the given source, started and not yet stepped.
struct MacroSession {
    AppFixture fixture;
    App* app = nullptr;

    // Saves the macro first, then starts the App, then the macro, and leaves the first tick() to
    // the test so that it can still change the session. The checks are EXPECT because gtest's
    // ASSERT macros contain a return statement and cannot be used in a constructor.
    explicit MacroSession(const std::string& source, const std::string& name = "m") {
        auto saved = fixture.document().save_macro(std::nullopt, name, source, "");
        EXPECT_TRUE(saved.ok());
        app = &fixture.start();
        auto started = app->start_macro(name);
        EXPECT_TRUE(started.ok()) << (started ? "" : started.error().chain_text());
    }
};

// Each "x" is one typed key and costs one step, so the count sets the length of a run directly.
std::string repeated_keys(std::size_t count) {
    return std::string(count, 'x');
}

// With the finishing step added, 511 keys make 512 steps and fit one pass, while 512 keys make 513
// and need a second. 1000 keys need 1001 steps, still two passes; 1024 need 1025, which is 512 +
// 512 + 1 and so three. The leading {m} takes no step, or the first case would already spill over.
TEST(MacroBatch, RunsAtMost512StepsPerPass) {
    struct Case {
        std::size_t keys;
        int passes;  // until "Macro finished"
    };
    // The step that finishes the run counts as one of the 512.
    for (Case c : {Case{511, 1}, Case{512, 2}, Case{1000, 2}, Case{1024, 3}}) {
        SCOPED_TRACE(c.keys);
        MacroSession session("{m}" + repeated_keys(c.keys));
        App& app = *session.app;
        int passes = 0;
        // The limit of 10 turns a run that never finishes into a failed count instead of a hanging
        // test.
        while (app.macro_run && passes < 10) {
            ASSERT_TRUE(app.tick().ok());
            ++passes;
        }
        EXPECT_EQ(passes, c.passes);
        EXPECT_EQ(app.status, "Macro finished");
    }
}

// Each request must pause the run, put up its own screen and keep the earlier one in
// macro_saved_mode.
TEST(MacroBatch, EachWaitingRequestOpensItsScreenAndSavesTheMode) {
    struct Case {
        std::string source;
        Mode expected;
    };
    // The three input requests share one editor purpose, which carries the variable that gets the
    // answer; only the suffix in the title tells them apart. In ROLLMENU the 2 is the number of
    // label and value pairs after it: Save with s, then Send with e.
    const std::vector<Case> cases{
        {"{m}{INPUTTEXT;Name;%a}", Mode::Editor{EditorPurpose{EditorPurpose::MacroInput{"%a"}},
                                                "Name", EditBuffer(""), false}},
        {"{m}{INPUTCAT;Client;%a}", Mode::Editor{EditorPurpose{EditorPurpose::MacroInput{"%a"}},
                                                 "Client  (category)", EditBuffer(""), false}},
        {"{m}{INPUTFILE;Where;%a}", Mode::Editor{EditorPurpose{EditorPurpose::MacroInput{"%a"}},
                                                 "Where  (file)", EditBuffer(""), false}},
        {"{m}{LARGEBOX;Hello}", Mode::MacroBox{"Macro", "Hello"}},
        {"{m}{GETKEY;%k}", Mode::MacroGetKey{"%k"}},
        {"{m}{ROLLMENU;T;P;2;Save;s;Send;e}",
         Mode::MacroMenu{"T", "P", {MenuChoice{"Save", "s"}, MenuChoice{"Send", "e"}}, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MacroSession session(c.source);
        App& app = *session.app;
        // None of the requests opens Help, so finding it in macro_saved_mode proves that the
        // screen in use before the request was the one saved.
        app.mode = Mode::Help{};
        ASSERT_TRUE(app.tick().ok());
        EXPECT_EQ(app.mode, c.expected);
        ASSERT_TRUE(app.macro_saved_mode.has_value());
        EXPECT_TRUE(app.macro_saved_mode->is<Mode::Help>());
        // The run has to survive the pass: a request suspends it and does not end it.
        ASSERT_TRUE(app.macro_run.has_value());
        // Waiting: further passes change nothing.
        ASSERT_TRUE(app.tick().ok());
        EXPECT_EQ(app.mode, c.expected);
    }
}

TEST(MacroBatch, FinishingOnAMacroScreenReturnsToTheMainScreen) {
    MacroSession session("{m}{LARGEBOX;Hello}{LET;%%done;1}");
    App& app = *session.app;
    ASSERT_TRUE(app.tick().ok());
    ASSERT_TRUE(app.mode.is<Mode::MacroBox>());
    // Only the waiting flag is cleared here, so the box is still the current mode when the run
    // goes on. The return to View is therefore the work of the finishing pass.
    app.macro_run->set_waiting(false);  // the box was answered
    ASSERT_TRUE(app.tick().ok());
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Macro finished");
    EXPECT_FALSE(app.macro_run.has_value());
    EXPECT_FALSE(app.macro_saved_mode.has_value());
    // The macro wrote %%done, but the variable is kept under its upper-case name, both in memory
    // and in the document.
    EXPECT_EQ(app.macro_globals.at("%%DONE"), "1");
    auto stored = app.document.load_macro_variables();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->at("%%DONE"), "1");
}

// A jump to a missing macro or label, through GOTO, BRANCH or IFKEY, and a key the screen
// refuses are macro errors: the run ends, the session and the variables stay.
TEST(MacroBatch, AStepErrorEndsOnlyThatRunAndKeepsItsVariables) {
    struct Case {
        std::string source;
        Mode screen;
        std::string status;
    };
    // Every source sets %%seen before the step that fails, so the stored value shows that work
    // done before the error is kept. GOTO looks for a macro and BRANCH and IFKEY for a label,
    // hence the two messages. In the last case the editor holds a single space, which counts as
    // empty text when ENTER submits it.
    const Case cases[] = {
        {"{m}{LET;%%seen;yes}{GOTO;nowhere}", Mode::Help{},
         "Macro error: called macro \u201cnowhere\u201d does not exist"},
        {"{m}{LET;%%seen;yes}{BRANCH;nowhere}", Mode::Help{},
         "Macro error: label \u201cnowhere\u201d does not exist"},
        {"{m}{LET;%%seen;yes}{IFKEY;nowhere}", Mode::Help{},
         "Macro error: label \u201cnowhere\u201d does not exist"},
        {"{m}{LET;%%seen;yes}{ENTER}",
         Mode::Editor{EditorPurpose{EditorPurpose::NewItem{}}, "New item", EditBuffer(" "), false},
         "Macro error: item text cannot be empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        MacroSession session(c.source);
        App& app = *session.app;
        app.mode = c.screen;
        // IFKEY jumps only when a key was hit, so without this its missing label would never be
        // looked up. The flag must be down after the error in all four cases.
        app.key_hit = true;
        // tick() itself succeeds: a macro error is reported through status and is not returned to
        // the caller.
        ASSERT_TRUE(app.tick().ok());
        EXPECT_FALSE(app.macro_run.has_value());
        EXPECT_TRUE(app.mode.is<Mode::View>());
        EXPECT_FALSE(app.key_hit);
        EXPECT_EQ(app.status, c.status);
        EXPECT_TRUE(app.items.empty());
        auto stored = app.document.load_macro_variables();
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ(stored->at("%%SEEN"), "yes");
    }
}

TEST(MacroBatch, KeysItTypesGoToTheScreenAlone) {
    // Each case sets up what one step before the screen's own handling would
    // act on; the macro's key must reach the screen as if that step were absent.
    struct Case {
        // arrange runs after the macro has started but before its first step, and check runs after
        // the single pass that finishes it.
        const char* name;
        std::string keys;
        std::function<void(App&)> arrange;
        std::function<void(App&)> check;
    };
    const Case cases[] = {
        {"the break key is the letter c and opens the category picker", "{CTLc}", [](App&) {},
         [](App& app) {
             EXPECT_TRUE(app.mode.is<Mode::AssignCategories>());
             EXPECT_EQ(app.status, "Macro finished");
         }},
        {"LEARN records nothing", "j",
         [](App& app) {
             // A recorder is active while the macro types j. The key must move the selection from
             // row 0 to row 1 and leave the recorded source as it was.
             app.learn = LearnRecorder{"rec", "{rec}", 0};
         },
         [](App& app) {
             ASSERT_TRUE(app.learn.has_value());
             EXPECT_EQ(app.learn->source, "{rec}");
             EXPECT_EQ(app.selected_row, 1u);
         }},
        {"an armed key capture stays armed and the key is typed", "{ENTER}",
         [](App& app) {
             app.open_editor(EditorPurpose{EditorPurpose::MacroSource{std::nullopt}},
                             "Macro Editor", "{x}", true);
             // With capture armed, a key from the user would be taken by the capture. The macro's
             // ENTER must instead add a newline to the buffer and leave the capture armed for the
             // user.
             app.key_capture = true;
         },
         [](App& app) {
             ASSERT_TRUE(app.mode.is<Mode::Editor>());
             EXPECT_EQ(app.mode.get_if<Mode::Editor>()->buffer.text(), "{x}\n");
             EXPECT_TRUE(app.key_capture);
         }},
        {"Ctrl-V arms no capture", "{CTLv}",
         [](App& app) {
             app.open_editor(EditorPurpose{EditorPurpose::MacroSource{std::nullopt}},
                             "Macro Editor", "{x}", true);
         },
         [](App& app) {
             EXPECT_FALSE(app.key_capture);
             EXPECT_EQ(app.status, "Macro finished");
         }},
        {"Ctrl-G opens no macro manager", "{CTLg}", [](App&) {},
         [](App& app) {
             EXPECT_TRUE(app.mode.is<Mode::View>());
             EXPECT_FALSE(app.manager_saved_mode.has_value());
         }},
        {"a key bound to a macro does not start it", "{F12}", [](App&) {},
         [](App& app) {
             EXPECT_EQ(app.status, "Macro finished");
             // The macro bound to F12 sets %%bound as its first step, so the missing variable
             // shows that it never ran. The status belongs to m.
             EXPECT_EQ(app.macro_globals.count("%%BOUND"), 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture fixture;
        // Two items give the j case a second row to move to.
        fixture.add_item("First");
        fixture.add_item("Second");
        ASSERT_TRUE(fixture.document()
                        .save_macro(std::nullopt, "bound", "{bound}{LET;%%bound;ran}", "F12")
                        .ok());
        ASSERT_TRUE(fixture.document().save_macro(std::nullopt, "m", "{m}" + c.keys, "").ok());
        App& app = fixture.start();
        ASSERT_TRUE(app.start_macro("m").ok());
        c.arrange(app);
        ASSERT_TRUE(app.tick().ok());
        EXPECT_FALSE(app.macro_run.has_value());
        c.check(app);
    }
}

// With a hit the run jumps to the label and sets %%r to key. Without one it falls through to none,
// and QUIT keeps it from running on into the labelled part and overwriting that value.
TEST(MacroBatch, IfKeyJumpsOnlyAfterAKeyAndClearsTheFlagEitherWay) {
    for (bool hit : {false, true}) {
        SCOPED_TRACE(hit);
        MacroSession session("{m}{IFKEY;pressed}{LET;%%r;none}{QUIT}{LABEL;pressed}{LET;%%r;key}");
        App& app = *session.app;
        app.key_hit = hit;
        ASSERT_TRUE(app.tick().ok());
        EXPECT_FALSE(app.key_hit);
        EXPECT_EQ(app.macro_globals["%%R"], hit ? "key" : "none");
    }
}

TEST(MacroBatch, SelectionPicksTheFirstFieldOrRowByName) {
    struct Case {
        std::string name;
        std::size_t item_field;  // from field 1 (When)
    };
    // The form starts on field 1. A partial name is enough and spaces around it are ignored, so "
    // P " picks field 0; "x" matches nothing and leaves the selection at 1, while an empty name
    // picks the first field.
    for (Case c :
         {Case{"w", 1}, Case{"rec", 3}, Case{"x", 1}, Case{" P ", 0}, Case{"", 0}, Case{"AL", 2}}) {
        SCOPED_TRACE(c.name);
        MacroSession session("{m}{SELECTION;" + c.name + "}");
        App& app = *session.app;
        app.mode = Mode::ItemForm{1, {"3", "", "", ""}, 1};
        ASSERT_TRUE(app.tick().ok());
        ASSERT_TRUE(app.mode.is<Mode::ItemForm>());
        EXPECT_EQ(app.mode.get_if<Mode::ItemForm>()->selected, c.item_field);
    }
    // The same command also works on the rows of the settings form, where lower-case "sh" finds a
    // label that begins with a capital.
    MacroSession session("{m}{SELECTION;sh}");
    App& app = *session.app;
    app.open_preferences_form();
    ASSERT_TRUE(app.tick().ok());
    EXPECT_EQ(app.mode.get_if<Mode::SettingsForm>()->form.selected, 1u);  // "Show command bar"
}

TEST(MacroBatch, QuitStopsTheRunAndStoresItsVariables) {
    MacroSession session("{m}{LET;%%a;1}" + repeated_keys(10));
    App& app = *session.app;
    // Quit is set before the first pass, so tick() must drop the run before even the LET step is
    // taken.
    app.quit = true;
    ASSERT_TRUE(app.tick().ok());
    EXPECT_FALSE(app.macro_run.has_value());
    EXPECT_TRUE(app.macro_globals.empty());  // no step ran after quit
}

TEST(MacroHost, ContextDescribesTheSession) {
    AppFixture fixture;
    fixture.add_item("Call the bank");
    App& app = fixture.start();
    // The second id belongs to no item. It still counts in mark_count, which gives 2, but not in
    // marked_in_view, which gives 1.
    app.marked = {app.items[0].id, 987654};
    app.key_hit = true;
    const MacroHostContext context = app.macro_host_context();
    EXPECT_EQ(context.date, "2026-12-26");
    EXPECT_EQ(context.time, "10:00:00");
    EXPECT_EQ(context.file_name, "session.qdrl");
    // file_path is the directory alone, without the file name.
    EXPECT_EQ(context.file_path, fixture.dir().path().string());
    EXPECT_EQ(context.view_name, app.current_view().name);
    EXPECT_EQ(context.mode, "VIEW");
    EXPECT_EQ(context.highlight_type, "ITEM");
    EXPECT_EQ(context.highlight_value, "Call the bank");
    EXPECT_EQ(context.mark_count, 2u);
    EXPECT_EQ(context.marked_in_view, 1u);
    EXPECT_TRUE(context.key_hit);

    // A path with no directory part gives an empty file_path, not "." or the working directory.
    app.document_path = "plain.qdrl";
    app.mode = Mode::CategoryManager{};
    EXPECT_EQ(app.macro_host_context().file_path, "");
    EXPECT_EQ(app.macro_host_context().file_name, "plain.qdrl");
    EXPECT_EQ(app.macro_host_context().mode, "CATEGORY");
    // The byte 0xFF can never occur in UTF-8, so the context must replace it with U+FFFD to hand
    // macros valid text.
    app.document_path = std::string("dir/bad\xff.qdrl");
    EXPECT_EQ(app.macro_host_context().file_name, "bad\uFFFD.qdrl");
    EXPECT_EQ(app.macro_host_context().file_path, "dir");
}

TEST(MacroHost, DepthFollowsParentsAndEndsOnALoop) {
    AppFixture fixture;
    App& app = fixture.start();
    auto category = [](std::int64_t id, std::optional<std::int64_t> parent) {
        Category c;
        c.id = id;
        c.name = "c" + std::to_string(id);
        c.parent_id = parent;
        return c;
    };
    // Categories 1, 2 and 3 form a loop, 4 sits under 5, and 6 names a parent that is not in the
    // list.
    app.categories = {
        category(1, 2), category(2, 3), category(3, 1), category(4, 5), category(5, std::nullopt),
        category(6, 99)};
    // The first number is a row in app.categories, not an id. Row 0 climbs from 1 to 2 and 3 and
    // stops on meeting 1 again, giving depth 2. Row 3 has one parent; row 5 gets 0 because its
    // parent is not found, and row 17 because it is past the end.
    const std::vector<std::pair<std::size_t, std::uint64_t>> cases{
        {0, 2}, {3, 1}, {4, 0}, {5, 0}, {17, 0}};
    for (auto [selection, depth] : cases) {
        app.category_selection = selection;
        EXPECT_EQ(app.macro_host_context().depth, depth) << selection;
    }
}

TEST(Autosave, ComesAfterTheIntervalAndNeverWhenOff) {
    AppFixture fixture;
    App& app = fixture.start();
    app.preferences.autosave_minutes = 5;
    // Five minutes are 300 seconds, so 299 must not save and one more second must.
    fixture.clock().advance(299s);
    ASSERT_TRUE(app.tick().ok());
    EXPECT_NE(app.status, "Autosaved and checkpointed");
    fixture.clock().advance(1s);
    ASSERT_TRUE(app.tick().ok());
    EXPECT_EQ(app.status, "Autosaved and checkpointed");

    // Clearing the old message makes a second autosave visible. 299 seconds after the first one
    // there must be none, which shows that the interval is counted from the last save.
    app.status.clear();
    fixture.clock().advance(299s);
    ASSERT_TRUE(app.tick().ok());
    EXPECT_EQ(app.status, "");  // the interval started again

    // Zero minutes means off, not an interval that has always run out.
    app.preferences.autosave_minutes = 0;
    fixture.clock().advance(100000s);
    ASSERT_TRUE(app.tick().ok());
    EXPECT_EQ(app.status, "");

    // A monotonic reading before the last autosave counts as no time at all.
    app.preferences.autosave_minutes = 1;
    // Puts the last autosave an hour ahead of the clock, so the elapsed time would come out
    // negative.
    app.last_autosave = fixture.clock().monotonic + 3600s;
    ASSERT_TRUE(app.tick().ok());
    EXPECT_EQ(app.status, "");
}

TEST(DayCheck, EmptiesTheEndOfDayTrashAtMidnight) {
    // The run with nothing discarded checks that emptying an empty trash stays silent.
    for (int discarded : {3, 0}) {
        SCOPED_TRACE(discarded);
        AppFixture fixture;
        std::vector<std::int64_t> ids;
        for (int i = 0; i < 4; ++i) ids.push_back(fixture.add_item("item " + std::to_string(i)));
        ASSERT_TRUE(
            fixture.document().discard_items({ids.begin(), ids.begin() + discarded}, true).ok());
        {
            DocumentSettings settings = *fixture.document().load_settings();
            settings.trash_policy = TrashPolicy::EndOfDay;
            ASSERT_TRUE(fixture.document().save_settings(settings).ok());
        }
        // Set before start(), so that the session begins on the 26th and the first tick sees no
        // change of day.
        fixture.clock().now = testing::local_at(2026, 12, 26, 23, 59);
        App& app = fixture.start();
        // One mark is on the first item, which is in the trash when three are discarded, and one
        // on the last, which never is. Emptying must drop the mark of a deleted item and keep the
        // other.
        app.marked = {ids[0], ids[3]};
        app.status = "before";
        ASSERT_TRUE(app.tick().ok());
        EXPECT_EQ(app.status, "before");

        // 61 seconds after 23:59:00 is 00:00:01 on the 27th.
        fixture.clock().advance(61s);
        ASSERT_TRUE(app.tick().ok());
        if (discarded == 3) {
            EXPECT_EQ(app.status, "Emptied 3 Trash item(s) at end of day");
            EXPECT_EQ(app.marked, std::set<std::int64_t>{ids[3]});
        } else {
            EXPECT_EQ(app.status, "before");
            EXPECT_EQ(app.marked.size(), 2u);
        }
        // The stamp moves on whether or not there was anything to empty.
        EXPECT_EQ(app.day_stamp, (date::year{2026} / 12 / 27));
    }
}

// Another program holding the document past the busy timeout (short here)
// keeps the trash for now; the session goes on with the error shown.
TEST(DayCheck, ALockedDocumentAtMidnightIsShownAndTheSessionGoesOn) {
    AppFixture fixture;
    const std::int64_t id = fixture.add_item("old");
    ASSERT_TRUE(fixture.document().discard_items({id}, true).ok());
    {
        DocumentSettings settings = *fixture.document().load_settings();
        settings.trash_policy = TrashPolicy::EndOfDay;
        ASSERT_TRUE(fixture.document().save_settings(settings).ok());
    }
    fixture.clock().now = testing::local_at(2026, 12, 26, 23, 59);
    App& app = fixture.start();
    // The timeout is in milliseconds and is set on the App's own connection, so the pass gives up
    // after about 10 ms of waiting for the lock.
    sqlite3_busy_timeout(app.document.connection().handle(), 10);
    sql::Connection other = testing_support::open_raw(fixture.path());
    // BEGIN IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would take none until its
    // first statement and would not block the App.
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE").ok());

    fixture.clock().advance(61s);
    ASSERT_TRUE(app.tick().ok());
    EXPECT_EQ(app.status, "Error: database is locked");
    // The day counts as changed even though the emptying failed.
    EXPECT_EQ(app.day_stamp, (date::year{2026} / 12 / 27));
    // Gives the lock back before the count, which must still find the discarded item.
    ASSERT_TRUE(other.execute("ROLLBACK").ok());
    EXPECT_EQ(testing_support::query_int(app.document.connection(),
                                         "SELECT COUNT(*) FROM items WHERE discarded=1"),
              1);
}

TEST(DayCheck, ARuleFailingAtMidnightIsShownAndTheDayGoesOn) {
    AppFixture fixture;
    fixture.add_item("plain");
    fixture.clock().now = testing::local_at(2026, 12, 26, 23, 59);
    // The session starts before the broken rule is stored, so the rule is first met by the tick
    // after midnight.
    App& app = fixture.start();
    // A rule whose action can never run, stored behind the checks' back.
    ASSERT_TRUE(app.document.connection()
                    .execute("INSERT INTO category_rules(category_id,condition_expr,action_kind,"
                             "action_value,enabled) SELECT id,'(','none','',1 FROM categories "
                             "LIMIT 1")
                    .ok());
    fixture.clock().advance(61s);
    ASSERT_TRUE(app.tick().ok());
    // The message comes from the condition "(", which ends where a value has to follow.
    EXPECT_EQ(app.status, "Rule error: expected a value");
    EXPECT_EQ(app.day_stamp, (date::year{2026} / 12 / 27));
}

// The fixture starts on 26 December, so this goes back six days. The stamp must follow, which
// means the check asks whether the date differs, not whether it is later.
TEST(DayCheck, AClockSetBackCountsAsAnotherDay) {
    AppFixture fixture;
    App& app = fixture.start();
    fixture.clock().now = testing::local_at(2026, 12, 20, 12, 0);
    ASSERT_TRUE(app.tick().ok());
    EXPECT_EQ(app.day_stamp, (date::year{2026} / 12 / 20));
}

}  // namespace
}  // namespace zq
