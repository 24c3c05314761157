/*
 * Drives the four settings forms (category, view, preferences and document settings) through key
 * presses and checks what reaches the session, the document and the preferences file. A test opens
 * a form, fills its rows by typing or by writing into `fields`, and presses Enter to save; a save
 * that is refused comes back as the key handler's error. Choice rows go through a separate list
 * screen that hands its value back to the form. Form and list both live inside `app.mode`, so a
 * reference to either must not be used once a key has changed the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/screen_keys.hpp"
#include "db/rule_action.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using namespace testing_support;

// Gives access to the form inside `app.mode`, so tests can fill rows without typing. On another
// screen the check fails, and the static empty form gives the function something to return; ASSERT
// cannot be used in a function that returns a value.
SettingsForm& form_of(App& app) {
    auto* screen = app.mode.get_if<Mode::SettingsForm>();
    EXPECT_NE(screen, nullptr);
    static SettingsForm none;
    return screen ? screen->form : none;
}

// Works like `form_of`, but for the open choice list and read-only. The fallback is static because
// a reference to it leaves the function.
const Mode::Choose& choice_list_of(const App& app) {
    const auto* list = app.mode.get_if<Mode::Choose>();
    EXPECT_NE(list, nullptr);
    static const Mode::Choose none;
    return list ? *list : none;
}

// Every (key, value) row of `meta`, to show that a failed save wrote nothing.
std::vector<std::pair<std::string, std::string>> meta_rows(Document& document) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The fixed order lets two snapshots be compared with a plain `==`.
    auto statement = document.connection().prepare("SELECT key,value FROM meta ORDER BY key");
    EXPECT_TRUE(statement.ok());
    if (!statement) return rows;
    while (true) {
        // A step yields false after the last row, which is the normal way out of the loop. A
        // failing step also ends it, but marks the test as failed.
        auto has_row = statement->step();
        EXPECT_TRUE(has_row.ok());
        if (!has_row || !*has_row) return rows;
        rows.emplace_back(*statement->column_text(0), *statement->column_text(1));
    }
}

// Reads the whole file with its line breaks, so that lines can be counted. A file that cannot be
// opened gives an empty text.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The result points into `app.categories` and is null when no category has the name. Tests that
// need the category beyond a save copy it, since saving can replace that list.
const Category* category_named(const App& app, std::string_view name) {
    return find_category_by_name(app.categories, name);
}

class SettingsFormKeys : public ::testing::Test {
protected:
    AppFixture fixture;
};

TEST_F(SettingsFormKeys, RowSelectionWrapsOverTheRowsOfEachKind) {
    App& app = fixture.start();
    struct Case {
        // A plain function pointer is enough, because lambdas without captures convert to it.
        void (*open)(App&);
        std::size_t rows;
    };
    const Case cases[] = {
        {[](App& a) { a.open_category_form(nullptr); }, 7},
        {[](App& a) { a.open_view_form(nullptr); }, 8},
        {[](App& a) { a.open_preferences_form(); }, 11},
        {[](App& a) { a.open_document_settings_form(); }, 13},
    };
    for (const Case& c : cases) {
        c.open(app);
        // A form opens on row 0, so Up wraps to the last row. With the 7 rows of the category form
        // the selection goes 0, 6 by Up, 0 by Tab, 6 and 5 by two BackTabs, and 6 by Down.
        press(app, key(KeyCode::Up));
        EXPECT_EQ(form_of(app).selected, c.rows - 1);
        press(app, key(KeyCode::Tab));
        EXPECT_EQ(form_of(app).selected, 0u);
        press(app, key(KeyCode::BackTab));
        press(app, key(KeyCode::BackTab));
        EXPECT_EQ(form_of(app).selected, c.rows - 2);
        press(app, key(KeyCode::Down));
        EXPECT_EQ(form_of(app).selected, c.rows - 1);
    }
}

TEST_F(SettingsFormKeys, FreeTextRowsTakeCharactersAndBlanksButNoControlCharacters) {
    App& app = fixture.start();
    app.open_category_form(nullptr);
    type(app, "Home office");
    // Ctrl-U neither types a letter nor clears the row, while a character with Alt is taken like a
    // plain one, so just the "!" is added.
    press(app, ctrl(U'u'));
    press(app, ch(U'!', kAlt));
    EXPECT_EQ(form_of(app).fields[0], "Home office!");
    press(app, key(KeyCode::Backspace));
    press(app, key(KeyCode::Backspace));
    EXPECT_EQ(form_of(app).fields[0], "Home offic");
    // Delete, Left and F2 must leave the text alone; removing characters works from the end, with
    // Backspace.
    press(app, key(KeyCode::Delete));
    press(app, key(KeyCode::Left));
    press(app, fkey(2));
    EXPECT_EQ(form_of(app).fields[0], "Home offic");
}

TEST_F(SettingsFormKeys, ChoiceRowsTakeNoTypingAndSpaceOpensTheChoicesOnTheCurrentValue) {
    App& app = fixture.start();
    app.preferences.theme = "nord";
    app.open_preferences_form();
    // Neither the letters nor Backspace may touch a choice row, so the value is still "nord"
    // afterwards.
    type(app, "mono");
    press(app, key(KeyCode::Backspace));
    EXPECT_EQ(form_of(app).fields[0], "nord");

    press(app, ch(U' '));
    // This reference is good only while the list is open. It is read before Enter closes the list.
    const Mode::Choose& list = choice_list_of(app);
    ASSERT_EQ(list.choices.size(), 6u);
    EXPECT_EQ(list.choices[4].value, "nord");
    EXPECT_EQ(list.selected, 4u);

    // "nord" is at index 4 of the six themes, so one Down reaches index 5, "catppuccin-mocha".
    // Enter writes that value into the row the list was opened from and leaves the row selected.
    press(app, key(KeyCode::Down));
    press(app, key(KeyCode::Enter));
    ASSERT_TRUE(app.mode.is<Mode::SettingsForm>());
    EXPECT_EQ(form_of(app).fields[0], "catppuccin-mocha");
    EXPECT_EQ(form_of(app).selected, 0u);
}

TEST_F(SettingsFormKeys, AChoiceListOnAValueOutsideItsChoicesStartsAtTheFirst) {
    App& app = fixture.start();
    app.open_document_settings_form();
    // The value is written directly because typing has no effect on a choice row. Two Downs then
    // lead from row 0 to this row 2 before Space opens its list.
    form_of(app).fields[2] = "sometimes";
    press(app, key(KeyCode::Down));
    press(app, key(KeyCode::Down));
    press(app, ch(U' '));
    EXPECT_EQ(choice_list_of(app).selected, 0u);
    EXPECT_EQ(choice_list_of(app).choices.size(), 4u);
}

TEST_F(SettingsFormKeys, TheChoiceListMovesWithinItsEndsAndEscapeKeepsTheRow) {
    App& app = fixture.start();
    app.open_document_settings_form();
    press(app, key(KeyCode::Down));  // Backup on open: yes or no
    press(app, ch(U' '));
    ASSERT_EQ(choice_list_of(app).selected, 1u);  // "no"
    // The selection is already on the last choice and stays there. The list stops at both ends,
    // unlike the rows of a form, which wrap.
    press(app, ch(U'j'));
    EXPECT_EQ(choice_list_of(app).selected, 1u);
    // Holding Control does not change what k does here: it still moves up by one.
    press(app, ch(U'k', kControl));
    EXPECT_EQ(choice_list_of(app).selected, 0u);
    press(app, key(KeyCode::Up));
    EXPECT_EQ(choice_list_of(app).selected, 0u);
    press(app, key(KeyCode::End));
    EXPECT_EQ(choice_list_of(app).selected, 1u);
    press(app, key(KeyCode::Home));
    EXPECT_EQ(choice_list_of(app).selected, 0u);
    // A key without a meaning in the list neither closes it nor picks a choice.
    press(app, ch(U'x'));
    EXPECT_TRUE(app.mode.is<Mode::Choose>());
    press(app, key(KeyCode::Esc));
    // The list stood on "yes" when Escape was pressed, yet the row keeps "no": moving in the list
    // changes nothing until a choice is taken.
    EXPECT_EQ(form_of(app).fields[1], "no");
    EXPECT_EQ(form_of(app).selected, 1u);

    press(app, ch(U' '));
    press(app, key(KeyCode::Home));
    // Space takes the selected choice just as Enter does, in the list that Space opened.
    press(app, ch(U' '));
    EXPECT_EQ(form_of(app).fields[1], "yes");
}

TEST_F(SettingsFormKeys, EscapeLeavesUnsavedToTheManagerOrTheMainScreenByKind) {
    App& app = fixture.start();
    // The text is a marker. Finding it unchanged after all four forms shows that neither opening
    // nor leaving them sets a status.
    app.status = "kept";
    app.open_category_form(nullptr);
    type(app, "Unsaved");
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::CategoryManager>());
    EXPECT_EQ(category_named(app, "Unsaved"), nullptr);

    app.open_view_form(nullptr);
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::ViewManager>());
    app.open_preferences_form();
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    app.open_document_settings_form();
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "kept");
    // Leaving the preferences form with Escape must not create the file.
    EXPECT_FALSE(std::filesystem::exists(app.preferences_path));
}

// ---- Category form ----

TEST_F(SettingsFormKeys, ANewCategoryIsSavedWithItsParentAndRuleAndTheManagerReturns) {
    App& app = fixture.start();
    app.category_selection = 2;
    app.open_category_form(nullptr);
    // The texts stand in row order: name, parent, a choice row, match phrases, exclusive, rule
    // condition and rule action. The parent "  projects " is found as "Projects", so blanks around
    // it and the case of its letters do not matter.
    form_of(app).fields = {"Errands", "  projects ", "standard",    "errand,shop",
                           "yes",     "priority>3",  "assign:Calls"};
    press(app, key(KeyCode::Enter));
    EXPECT_EQ(app.status, "Category definition saved");
    EXPECT_TRUE(app.mode.is<Mode::CategoryManager>());
    // The manager's selection stays where it was and does not move to the new category; saving a
    // view, in contrast, selects it.
    EXPECT_EQ(app.category_selection, 2u);

    const Category* saved = category_named(app, "Errands");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->parent_id, category_named(app, "Projects")->id);
    EXPECT_TRUE(saved->exclusive);
    EXPECT_EQ(saved->match_text, "errand,shop");
    auto rules = app.document.list_category_rules(saved->id);
    ASSERT_TRUE(rules.ok());
    // The two rule rows make one rule together. The action text is split at the colon, so
    // "assign:Calls" gives the kind Assign and the value "Calls".
    ASSERT_EQ(rules->size(), 1u);
    EXPECT_EQ((*rules)[0].condition_expr, "priority>3");
    EXPECT_EQ((*rules)[0].action_kind, RuleActionKind::Assign);
    EXPECT_EQ((*rules)[0].action_value, "Calls");
}

TEST_F(SettingsFormKeys, AParentThatNamesNoCategoryFilesTheCategoryAtTheTop) {
    App& app = fixture.start();
    app.open_category_form(nullptr);
    // An unknown parent is not an error: the category is saved, and its `parent_id` stays empty.
    form_of(app).fields = {"Garden", "Nowhere", "standard", "", "no", "", ""};
    press(app, key(KeyCode::Enter));
    const Category* saved = category_named(app, "Garden");
    ASSERT_NE(saved, nullptr);
    EXPECT_FALSE(saved->parent_id.has_value());
}

TEST_F(SettingsFormKeys, SavingACategoryRefilesTheItemsByItsMatchPhrases) {
    const std::int64_t id = fixture.add_item("Water the roses");
    App& app = fixture.start();
    app.open_category_form(nullptr);
    // The item exists before the category does. Saving must therefore go over the items already
    // stored and assign those whose text holds the phrase "roses".
    form_of(app).fields = {"Garden", "", "standard", "roses", "no", "", ""};
    press(app, key(KeyCode::Enter));
    ASSERT_EQ(app.status, "Category definition saved");
    auto assigned = app.document.assigned_category_ids(id);
    ASSERT_TRUE(assigned.ok());
    EXPECT_NE(std::find(assigned->begin(), assigned->end(), category_named(app, "Garden")->id),
              assigned->end());
}

TEST_F(SettingsFormKeys, ARefusedRuleLeavesTheCategoryAsItWasWithTheRuleStoresMessage) {
    App& app = fixture.start();
    // A copy, because it serves as the expected row when the categories are listed again after
    // each refusal.
    const Category people = *category_named(app, "People");
    // A valid rule is stored first, so that a refused save has something it could wrongly remove
    // or replace.
    ASSERT_TRUE(app.document.save_category_rules(people.id, "priority=1", "assign:Calls").ok());
    const auto rules_before = app.document.list_category_rules(people.id);

    struct Case {
        const char* condition;
        const char* action;
    };
    // The first case fails by its condition, since its action is the one accepted above. The
    // second fails by its action, since "priority=1" was accepted as well.
    const Case cases[] = {{"(priority=1", "assign:Calls"},
                          {"priority=1", "frobnicate:x"},
                          {"", "repeat:every blue moon"},
                          {"done", "numeric:Hours"}};
    for (const Case& c : cases) {
        app.open_category_form(&people);
        // The name and the phrases are valid changes. They must be dropped along with the bad
        // rule, because a save goes through as a whole or not at all.
        form_of(app).fields[0] = "Persons";
        form_of(app).fields[3] = "colleague";
        form_of(app).fields[5] = c.condition;
        form_of(app).fields[6] = c.action;
        SCOPED_TRACE(std::string(c.condition) + " / " + c.action);
        const Error error = press_failing(app, key(KeyCode::Enter));
        // The very message the rule store gives for these texts.
        auto stored = app.document.save_category_rules(people.id, c.condition, c.action);
        ASSERT_FALSE(stored.ok()) << c.condition << " / " << c.action;
        EXPECT_EQ(error, stored.error());

        // The categories are read from the document again, since the list in the session could
        // hide a change that was stored.
        auto categories = app.document.list_categories();
        ASSERT_TRUE(categories.ok());
        const Category* row = find_category_by_name(*categories, "People");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(*row, people);
        EXPECT_EQ(find_category_by_name(*categories, "Persons"), nullptr);
        auto rules_after = app.document.list_category_rules(people.id);
        ASSERT_TRUE(rules_after.ok());
        EXPECT_EQ(*rules_after, *rules_before);
    }
}

TEST_F(SettingsFormKeys, SavingACategoryReplacesItsRulesByTheOneShown) {
    App& app = fixture.start();
    const Category tasks = *category_named(app, "Tasks");
    app.open_category_form(&tasks);
    // With condition and action both empty there is no rule to store, so the save must leave the
    // category without rules and not keep the old ones.
    form_of(app).fields[5] = "";
    form_of(app).fields[6] = "";
    press(app, key(KeyCode::Enter));
    auto rules = app.document.list_category_rules(tasks.id);
    ASSERT_TRUE(rules.ok());
    EXPECT_TRUE(rules->empty());
}

TEST_F(SettingsFormKeys, ACategoryTheStoreRefusesIsRefused) {
    App& app = fixture.start();
    app.open_category_form(nullptr);
    // A name of blanks counts as empty. The form passes on the message as the handler's error.
    form_of(app).fields[0] = "  ";
    const Error error = press_failing(app, key(KeyCode::Enter));
    EXPECT_EQ(error.message(), "category name cannot be empty");
}

// ---- View form ----

TEST_F(SettingsFormKeys, ASavedViewIsSelectedInTheViewManager) {
    App& app = fixture.start();
    app.open_view_form(nullptr);
    form_of(app).fields[0] = "Calls to make";
    // The blanks around the kind and the sort key are dropped when the form is read, so " category
    // " gives `ViewKind::Category` and " priority " is stored as "priority".
    form_of(app).fields[1] = " category ";
    form_of(app).fields[2] = "Calls";
    form_of(app).fields[4] = " priority ";
    press(app, key(KeyCode::Enter));
    EXPECT_EQ(app.status, "Live view saved");
    EXPECT_TRUE(app.mode.is<Mode::ViewManager>());
    ASSERT_LT(app.view_selection, app.views.size());
    const View& saved = app.views[app.view_selection];
    EXPECT_EQ(saved.name, "Calls to make");
    EXPECT_EQ(saved.kind, ViewKind::Category);
    EXPECT_EQ(saved.sort_key, "priority");
    // The rows for done items and columns were not touched, so these two checks cover the values a
    // new view form starts with.
    EXPECT_TRUE(saved.show_done);
    EXPECT_EQ(saved.columns.size(), 4u);
    // Only the selection in the manager moves to the saved view; the view shown on the main screen
    // stays the first.
    EXPECT_EQ(app.view_index, 0u);

    // Saving an existing view changes it in place, so it is still at index 1 and selected there.
    app.open_view_form(&app.views[1]);
    form_of(app).fields[5] = "no";
    press(app, key(KeyCode::Enter));
    EXPECT_EQ(app.view_selection, 1u);
    EXPECT_FALSE(app.views[1].show_done);
}

TEST_F(SettingsFormKeys, AViewTheStoreRefusesIsRefusedAndStoresNothing) {
    App& app = fixture.start();
    const std::size_t views = app.views.size();
    app.open_view_form(nullptr);
    form_of(app).fields[0] = "Odd";
    form_of(app).fields[1] = "spiral";
    // The returned error is not compared; what matters here is that the number of stored views
    // stays the same.
    press_failing(app, key(KeyCode::Enter));
    auto stored = app.document.load_views();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), views);
}

// ---- Preferences form ----

TEST_F(SettingsFormKeys, SavingThePreferencesWritesTheFileAndRestartsTheAutosaveInterval) {
    App& app = fixture.start();
    // The session does not know this item, as it was added after the start. It would show up in
    // `app.items` if saving the preferences listed the view again.
    const std::int64_t later_item = fixture.add_item("Added behind the screen's back");
    (void)later_item;
    // Time has to pass before the save; otherwise `last_autosave` could equal the current time
    // without having been set.
    fixture.clock().advance(std::chrono::minutes{3});
    app.open_preferences_form();
    SettingsForm& form = form_of(app);
    form.fields[0] = " amber ";
    // The word stands for a single blank as the marker, whatever the case of its letters. The file
    // then holds the blank itself, as checked at the end.
    form.fields[4] = "SpAcE";
    // A leading plus sign is accepted and gives 12. The "n" three rows further down is likewise
    // read as no.
    form.fields[5] = "+12";
    form.fields[7] = "long";
    form.fields[8] = "n";
    form.fields[10] = "'";
    press(app, key(KeyCode::Enter));

    EXPECT_EQ(app.status, "Preferences saved to " + app.preferences_path.string());
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.preferences.theme, "amber");
    EXPECT_EQ(app.preferences.item_marker, " ");
    EXPECT_EQ(app.preferences.autosave_minutes, 12u);
    EXPECT_FALSE(app.preferences.clock_24h);
    EXPECT_EQ(app.preferences.thousands_separator, "'");
    EXPECT_EQ(app.last_autosave, fixture.clock().monotonic);
    EXPECT_TRUE(app.items.empty());  // nothing was listed again

    const std::string text = file_text(app.preferences_path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
    EXPECT_NE(text.find("theme = \"amber\""), std::string::npos);
    EXPECT_NE(text.find("item_marker = \" \""), std::string::npos);
}

TEST_F(SettingsFormKeys, PreferencesThatDoNotReadOrValidateAreRefusedAndWriteNothing) {
    struct Case {
        std::size_t row;
        const char* text;
        const char* error;
    };
    // Numbers are read without dropping blanks, so "5 " is refused although " amber " is accepted
    // as a theme. "61" reads as a number and fails only at the range check. The decimal separator
    // "," clashes with the thousands separator the form already shows.
    const Case cases[] = {
        {4, "ab", "item marker must be exactly one character"},
        {5, "5 ", "autosave interval must be a number: invalid digit found in string"},
        {5, "-1", "autosave interval must be a number: invalid digit found in string"},
        {5, "", "autosave interval must be a number: cannot parse integer from empty string"},
        {5, "61", "autosave interval must be between 0 and 60 minutes"},
        {1, "maybe", "expected yes or no, got maybe"},
        {0, "pink", "theme must be classic, mono, amber, greenscreen, nord, or catppuccin-mocha"},
        {9, ",", "decimal and thousands separators must be different"},
    };
    App& app = fixture.start();
    const AppPreferences before = app.preferences;
    const MonotonicTime autosave = app.last_autosave;
    // The clock moves on so that a refused save that restarted the interval would be noticed.
    fixture.clock().advance(std::chrono::minutes{1});
    for (const Case& c : cases) {
        // The form is opened anew for each case and filled from the unchanged preferences, so the
        // bad text of one case cannot affect the next.
        app.open_preferences_form();
        form_of(app).fields[c.row] = c.text;
        const Error error = press_failing(app, key(KeyCode::Enter));
        EXPECT_EQ(error.chain_text(), c.error) << "row " << c.row << " \"" << c.text << "\"";
        EXPECT_EQ(app.preferences, before);
        EXPECT_EQ(app.last_autosave, autosave);
        EXPECT_FALSE(std::filesystem::exists(app.preferences_path));
    }
}

// ---- Document settings form ----

TEST_F(SettingsFormKeys, SavingTheDocumentSettingsStoresThemAndListsTheViewAgain) {
    App& app = fixture.start();
    // Added after the start, so it is missing from `app.items` until the save lists the view
    // again; the last check then finds it. Saving the preferences, in contrast, leaves the list
    // alone.
    fixture.add_item("Added behind the screen's back");
    app.open_document_settings_form();
    SettingsForm& form = form_of(app);
    // Blanks around the description, the trash policy and the morning time are dropped, while the
    // tab width takes a plus sign: "+8" gives 8.
    form.fields[0] = "  Home  ";
    form.fields[2] = " end-of-day ";
    form.fields[5] = "dmy";
    form.fields[8] = " 08:30 ";
    form.fields[11] = "+8";
    press(app, key(KeyCode::Enter));

    EXPECT_EQ(app.status, "Document settings saved inside the .qdrl file");
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.settings.description, "Home");
    EXPECT_EQ(app.settings.trash_policy, TrashPolicy::EndOfDay);
    EXPECT_EQ(app.settings.date_order, DateOrder::Dmy);
    EXPECT_EQ(app.settings.morning_time, "08:30");
    EXPECT_EQ(app.settings.note_tab_width, 8);
    auto stored = app.document.load_settings();
    ASSERT_TRUE(stored.ok());
    // Comparing the whole settings object shows that the session and the document agree on every
    // field it compares, not only on the five changed here.
    EXPECT_EQ(*stored, app.settings);
    EXPECT_EQ(app.items.size(), 1u);
}

TEST_F(SettingsFormKeys, FailingDocumentSettingsWriteNoRow) {
    struct Case {
        std::size_t row;
        const char* text;
        const char* error;
    };
    // The names of the policies are matched with their case, so "Keep" is refused. For the tab
    // width, "256" is too large for the number type, whereas "17" can be read and fails at the
    // limit of 16. A blank before the 4 is refused too.
    const Case cases[] = {
        {2, "sometimes", "unsupported TrashPolicy \"sometimes\""},
        {3, "Keep", "unsupported DonePolicy \"Keep\""},
        {4, "", "expected yes or no, got "},
        {6, "friday", "unsupported WeekStart \"friday\""},
        {11, "256", "note tab width must be a number: number too large to fit in target type"},
        {11, " 4", "note tab width must be a number: invalid digit found in string"},
        {11, "0", "note tab width must be between 1 and 16"},
        {11, "17", "note tab width must be between 1 and 16"},
        {7, "25:00", "default time must use 24-hour HH:MM format: input is out of range"},
        {10, "6pm",
         "evening time must use 24-hour HH:MM format: input contains invalid characters"},
    };
    App& app = fixture.start();
    const DocumentSettings before = app.settings;
    // The snapshot covers every row of the table, so a change to any setting shows up, not just
    // one to the row under test.
    const auto rows_before = meta_rows(app.document);
    for (const Case& c : cases) {
        app.open_document_settings_form();
        // Row 0 gets a valid new text in every case. If the save wrote rows one by one before
        // checking the rest, this description would turn up in the table.
        form_of(app).fields[0] = "Changed";
        form_of(app).fields[c.row] = c.text;
        const Error error = press_failing(app, key(KeyCode::Enter));
        EXPECT_EQ(error.chain_text(), c.error) << "row " << c.row;
        EXPECT_EQ(meta_rows(app.document), rows_before) << "row " << c.row << " " << c.text;
        EXPECT_EQ(app.settings, before);
    }
}

}  // namespace
}  // namespace zq
