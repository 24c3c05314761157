// Refused input keeps the session: each slip below is typed on its screen and
// the key that commits it is refused. The status line says why, the screen
// stays open with what was typed, and the document is as it was.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "db/sqlite_probe.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::ch;
using testing_support::ctrl;
using testing_support::fn;
using testing_support::key;
using testing_support::query_rows;
using testing_support::Rows;
using testing_support::succeeded;

// Every row of every table, to show that a refusal wrote nothing.
Rows document_rows(Document& document) {
    Rows all;
    for (const auto& table : query_rows(document.connection(),
                                        "SELECT name FROM sqlite_master WHERE type='table' "
                                        "ORDER BY name")) {
        for (auto& row :
             query_rows(document.connection(), "SELECT * FROM \"" + table[0] + "\" ORDER BY 1")) {
            row.insert(row.begin(), table[0]);
            all.push_back(std::move(row));
        }
    }
    return all;
}

void press(App& app, const KeyPress& pressed) {
    ASSERT_TRUE(succeeded(app.handle_key(pressed)));
}

void type(App& app, std::string_view text) {
    for (char c : text) press(app, ch(static_cast<unsigned char>(c)));
}

// The form row at `row` holds `text` (choice rows cannot be typed into, and a
// form opens with the stored value in each row).
void set_form_row(App& app, std::size_t row, std::string text) {
    auto* form = app.mode.get_if<Mode::SettingsForm>();
    ASSERT_NE(form, nullptr);
    form->form.fields[row] = std::move(text);
}

// A second program holding the document's write lock.
struct LockHolder {
    sql::Connection connection;
    explicit LockHolder(const std::string& path) : connection(testing_support::open_raw(path)) {
        EXPECT_TRUE(succeeded(connection.execute("BEGIN IMMEDIATE")));
    }
    void release() { EXPECT_TRUE(succeeded(connection.execute("ROLLBACK"))); }
};

struct Refusal {
    const char* name;
    std::function<void(AppFixture&, App&)> arrange;  // opens the screen and types the slip
    KeyPress key;                                    // the key that commits it
    std::string status;
    // Afterwards, when the same key is to succeed once the cause is gone.
    std::function<void(App&)> then = nullptr;
};

std::vector<Refusal> refusals() {
    auto lock = std::make_shared<std::unique_ptr<LockHolder>>();
    return {
        {"EmptyNewItem", [](AppFixture&, App& app) { press(app, ch(U'n')); }, key(KeyCode::Enter),
         "Error: item text cannot be empty"},
        {"BlankNewItem",
         [](AppFixture&, App& app) {
             press(app, ch(U'n'));
             type(app, "   ");
         },
         key(KeyCode::Enter), "Error: item text cannot be empty"},
        // The capture is written before the rule that fails: both go back.
        {"CaptureWhoseRuleFails",
         [](AppFixture&, App& app) {
             const Category* tasks = find_category_by_name(app.categories, "Tasks");
             ASSERT_TRUE(
                 succeeded(app.document.save_category_rules(tasks->id, "", "priority:high")));
             press(app, ch(U'n'));
             type(app, "Call the bank");
         },
         key(KeyCode::Enter), "Error: invalid digit found in string"},
        {"MistypedCategoryKind",
         [](AppFixture&, App& app) {
             app.open_category_form(nullptr);
             type(app, "Client");
             set_form_row(app, 2, "numerc");
         },
         key(KeyCode::Enter), "Error: category kind must be standard, date, or numeric"},
        {"DuplicateCategoryName",
         [](AppFixture&, App& app) {
             app.open_category_form(nullptr);
             type(app, "hours");
         },
         key(KeyCode::Enter), "Error: a category named \u201chours\u201d already exists"},
        {"LettersInANumericCell",
         [](AppFixture&, App& app) {
             app.open_editor(
                 EditorPurpose{EditorPurpose::CategoryValue{
                     app.items[0].id, find_category_by_name(app.categories, "Hours")->id,
                     CategoryKind::Numeric}},
                 "Hours value", "", false);
             type(app, "abc");
         },
         key(KeyCode::Enter),
         "Error: numeric category value must be a number: invalid float literal"},
        {"BadRecurrenceInTheProperties",
         [](AppFixture&, App& app) {
             // A recurrence is read against the when date it recurs from.
             app.open_item_properties();
             press(app, key(KeyCode::Tab));
             type(app, "2026-12-28T09:00:00+00:00");
             press(app, key(KeyCode::Tab));
             press(app, key(KeyCode::Tab));
             type(app, "every blue moon");
         },
         key(KeyCode::Enter),
         "Error: recurrence must be daily, weekdays, weekly, monthly, yearly, or 'every N "
         "days/weeks/months/years'"},
        {"NoteTabWidthZero",
         [](AppFixture&, App& app) {
             app.open_document_settings_form();
             set_form_row(app, 11, "0");
         },
         key(KeyCode::Enter), "Error: note tab width must be between 1 and 16"},
        {"BlankViewName", [](AppFixture&, App& app) { app.open_view_form(nullptr); },
         key(KeyCode::Enter), "Error: view name cannot be empty"},
        {"DuplicateViewName",
         [](AppFixture&, App& app) {
             app.open_view_form(nullptr);
             type(app, "ALL ITEMS");
         },
         key(KeyCode::Enter), "Error: a view named \u201cALL ITEMS\u201d already exists"},
        {"UnsupportedAggregate",
         [](AppFixture&, App& app) {
             app.open_view_form(nullptr);
             type(app, "Money");
             set_form_row(app, 6, "item:30,numeric[Hours]:10:Hours:median");
         },
         key(KeyCode::Enter), "Error: unsupported Aggregate \"median\""},
        {"MacroSourceWithoutItsNameLine",
         [](AppFixture&, App& app) {
             press(app, ctrl(U'g'));
             press(app, ch(U'n'));
             auto* editor = app.mode.get_if<Mode::Editor>();
             editor->buffer = EditBuffer("jj");
         },
         fn(5), "Error: macro source must start with {macroname}"},
        {"DuplicateMacroName",
         [](AppFixture&, App& app) {
             press(app, ctrl(U'g'));
             press(app, ch(U'n'));
             auto* editor = app.mode.get_if<Mode::Editor>();
             editor->buffer = EditBuffer("{TALLY}j");
         },
         fn(5), "Error: a macro named \u201ctally\u201d already exists"},
        {"UnsupportedKeyBinding",
         [](AppFixture&, App& app) {
             press(app, ctrl(U'g'));
             press(app, ch(U'b'));
             type(app, "{Nonsense}");
         },
         key(KeyCode::Enter), "Error: unsupported macro key binding \u201c{Nonsense}\u201d"},
        {"ThousandsSeparatorLikeTheDecimalOne",
         [](AppFixture&, App& app) {
             app.open_preferences_form();
             set_form_row(app, 10, ".");
         },
         key(KeyCode::Enter), "Error: decimal and thousands separators must be different"},
        {"PrerequisiteCycle",
         [](AppFixture& fixture, App& app) {
             // The first item waits for the second; the second may not wait for it.
             ASSERT_TRUE(succeeded(
                 fixture.document().toggle_prerequisite(app.items[0].id, app.items[1].id)));
             app.selected_row = 1;
             ASSERT_TRUE(succeeded(app.open_prerequisites()));
         },
         ch(U' '), "Error: dependency would contain a cycle"},
        // Another program holds the write lock past the busy timeout (made short
        // here); the same Enter is taken once it lets go.
        {"DocumentLockedByAnotherProgram",
         [lock](AppFixture& fixture, App& app) {
             sqlite3_busy_timeout(app.document.connection().handle(), 10);
             press(app, ch(U'n'));
             type(app, "Call the bank");
             *lock = std::make_unique<LockHolder>(fixture.path());
         },
         key(KeyCode::Enter), "Error: database is locked",
         [lock](App& app) {
             (*lock)->release();
             lock->reset();
             press(app, key(KeyCode::Enter));
             EXPECT_EQ(app.status, "Item captured and conditions/actions evaluated");
             EXPECT_TRUE(app.mode.is<Mode::View>());
             ASSERT_EQ(app.items.size(), 3u);
             EXPECT_EQ(app.items[2].text, "Call the bank");
         }},
    };
}

void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.name;
}

class RefusedInput : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedInput, KeepsTheScreenTheTextAndTheDocument) {
    const Refusal& c = GetParam();
    AppFixture fixture;
    fixture.add_item("First item");
    fixture.add_item("Second item");
    ASSERT_TRUE(succeeded(fixture.document().save_category(std::nullopt, "Hours", std::nullopt,
                                                           "numeric", "", false)));
    ASSERT_TRUE(succeeded(fixture.document().save_macro(std::nullopt, "tally", "{tally}j", "")));
    App& app = fixture.start();
    c.arrange(fixture, app);
    if (::testing::Test::HasFatalFailure()) return;

    const Mode screen = app.mode;
    const Rows before = document_rows(app.document);
    const AppPreferences preferences = app.preferences;

    ASSERT_TRUE(succeeded(app.handle_key(c.key)));
    EXPECT_EQ(app.status.rfind("Error: ", 0), 0u) << app.status;
    EXPECT_EQ(app.status, c.status);
    EXPECT_EQ(app.mode, screen);
    EXPECT_EQ(document_rows(app.document), before);
    EXPECT_EQ(app.preferences, preferences);
    EXPECT_TRUE(app.document.connection().in_autocommit());
    if (c.then) c.then(app);
}

INSTANTIATE_TEST_SUITE_P(Slips, RefusedInput, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq
