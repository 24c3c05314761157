/*
 * Checks how an App is created from a document, how reload carries its selection over, what text
 * its forms open with, and how the free lookup functions match. Most tests write to the fixture's
 * document first, then call fixture.start(), because the App loads its lists from the document at
 * that moment. After the start, changes go through app.document and reach lists such as app.views
 * and app.items on reload. Form tests read the opened form back out of app.mode, while the lookup
 * tests at the end work on hand-built values and need no fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/app_fixture.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;

// Runs SQL directly, for rows the tests do not write through Document's own methods. ASSERT_TRUE
// returns from this helper only, so after a failure the calling test goes on unless it checks
// HasFatalFailure itself.
void exec(Document& document, const std::string& sql) {
    auto status = document.connection().execute(sql);
    ASSERT_TRUE(status.ok()) << sql << ": " << status.error().chain_text();
}

// Uses EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns
// void. A missing name records a failure and gives 0, so the pointer is not dereferenced and the
// test can continue.
std::int64_t category_id(const App& app, std::string_view name) {
    const Category* category = find_category_by_name(app.categories, name);
    EXPECT_NE(category, nullptr) << name;
    return category ? category->id : 0;
}

// Gives an index into app.views, matched on the exact name, fit for app.view_index. A view saved
// after the start is found only once a reload has brought it into the list; a miss records a
// failure and falls back to index 0.
std::size_t view_position(const App& app, std::string_view name) {
    for (std::size_t i = 0; i < app.views.size(); ++i)
        if (app.views[i].name == name) return i;
    ADD_FAILURE() << "no view " << name;
    return 0;
}

// ---- App::create ----

TEST(AppCreate, LoadsTheDocumentAndStartsOnTheMainScreen) {
    AppFixture fixture;
    fixture.add_item("Call the bank");
    // The macro and the variable are stored before fixture.start(), as the checks on app.macros
    // and app.macro_globals depend on what the start loads.
    ASSERT_TRUE(fixture.document().save_macro(std::nullopt, "Greet", "{greet}hi", "F5").ok());
    exec(fixture.document(), "INSERT INTO macro_variables(name, value) VALUES('%%COUNT', '3')");
    App& app = fixture.start();

    EXPECT_EQ(app.status, "Ready — capture first, organize later");
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.document_path, fixture.path());
    // The test adds neither views nor categories, so six and eight are what the fixture's document
    // already holds. Changing that initial content means changing these counts, and also the view
    // index used in ADocumentWithoutViewsFails.
    EXPECT_EQ(app.views.size(), 6u);
    EXPECT_EQ(app.current_view().name, "All Items");
    EXPECT_EQ(app.categories.size(), 8u);
    ASSERT_EQ(app.macros.size(), 1u);
    EXPECT_EQ(app.macros[0].key_binding, "F5");
    EXPECT_EQ(app.macro_globals.size(), 1u);
    ASSERT_EQ(app.items.size(), 1u);
    EXPECT_EQ(app.preferences, default_preferences());
    EXPECT_EQ(app.preferences_path,
              fixture.dir().path() / ".config" / "zelvor-quandrel" / "preferences.toml");
    // Exact equality works because the fixture's clock gives the same reading at the start and at
    // this check; a running clock would make this line fail.
    EXPECT_EQ(app.last_autosave, fixture.clock().monotonic);
    EXPECT_EQ(app.day_stamp, date::year_month_day{date::year{2026} / 12 / 26});
    EXPECT_FALSE(app.macro_run || app.learn || app.macro_saved_mode || app.manager_saved_mode);
    EXPECT_TRUE(app.marked.empty() && app.search.empty());
    EXPECT_FALSE(app.quit || app.key_capture || app.key_hit);
}

// The whole name must match, ignoring case, so AUTOEXEC2 is left alone and the usual greeting
// stays. The status line says AUTOEXEC however the name was stored. A source that cannot be
// parsed, here one without its closing brace, puts the error on the status line and leaves
// macro_run empty, but the App still starts in the main view.
TEST(AppCreate, StartsAutoexecInAnyLetterCase) {
    struct Case {
        const char* name;
        const char* source;
        const char* status;
        bool running;
    };
    const Case cases[] = {
        {"autoexec", "{autoexec}d", "Running macro AUTOEXEC", true},
        {"AutoExec", "{autoexec}", "Running macro AUTOEXEC", true},
        {"AUTOEXEC", "{autoexec", "AUTOEXEC error: unterminated macro command", false},
        {"AUTOEXEC2", "{autoexec2}", "Ready — capture first, organize later", false},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps its document down to one macro, so an earlier case's
        // AUTOEXEC cannot answer for a later one.
        AppFixture fixture;
        ASSERT_TRUE(fixture.document().save_macro(std::nullopt, c.name, c.source, "").ok());
        App& app = fixture.start();
        EXPECT_EQ(app.status, c.status) << c.name;
        EXPECT_EQ(app.macro_run.has_value(), c.running) << c.name;
        EXPECT_TRUE(app.mode.is<Mode::View>()) << c.name;
    }
}

TEST(AppCreate, ARuleThatFailsShowsOnTheStatusLineAndTheSessionStarts) {
    AppFixture fixture;
    fixture.add_item("Plan the trip");
    exec(fixture.document(),
         "INSERT INTO category_rules(category_id, condition_expr, action_kind) "
         "SELECT id, '', 'bogus' FROM categories WHERE name = 'Projects'");
    // The join pairs every item with Projects, which makes one row here as there is one item. With
    // that explicit filing, the category's rule has an item to act on and its unknown action kind
    // comes to light.
    exec(fixture.document(),
         "INSERT INTO item_categories(item_id, category_id, assignment) "
         "SELECT items.id, categories.id, 'explicit' FROM items, categories "
         "WHERE categories.name = 'Projects'");
    App& app = fixture.start();
    // rfind with position 0 can match only at the very beginning, so a result of 0 means the
    // status starts with this prefix. The rest of the text is checked separately, by searching for
    // the part that names the bad kind.
    EXPECT_EQ(app.status.rfind("Rule error: ", 0), 0u) << app.status;
    EXPECT_NE(app.status.find("unsupported RuleActionKind \"bogus\""), std::string::npos)
        << app.status;
    EXPECT_EQ(app.items.size(), 1u);
}

// Fixes the order of work inside App::create: preferences are read before the rules write to the
// document, so a start that fails on preferences leaves the items as they were.
TEST(AppCreate, InvalidPreferencesFailTheStart) {
    AppFixture fixture;
    const std::int64_t item = fixture.add_item("Call the bank");
    // A rule the start would run: it files the item under Projects and raises it.
    exec(fixture.document(),
         "INSERT INTO category_rules(category_id, condition_expr, action_kind, action_value) "
         "SELECT id, 'text=bank', 'priority', '1' FROM categories WHERE name = 'Projects'");
    const auto folder = fixture.dir().path() / ".config" / "zelvor-quandrel";
    // The folder has to exist first, because std::ofstream does not create directories and would
    // fail without a word.
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // App::create reads the file. The line is well-formed TOML; it is the content that is refused,
    // and the cause text names the key.
    std::ofstream(folder / "preferences.toml") << "colour = \"red\"\n";

    // Calls App::create directly, because here the failure is the result under test. The fixture's
    // document is moved from, so the checks below must open the file again by its path instead of
    // using fixture.document().
    auto created =
        App::create(std::move(fixture.document()), fixture.path(), fixture.session_clock());
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().message(),
              "invalid TOML in " + (folder / "preferences.toml").string());
    // Fatal on purpose: front() on an empty list of causes would be undefined behaviour.
    ASSERT_FALSE(created.error().causes().empty());
    EXPECT_NE(created.error().causes().front().find("colour"), std::string::npos)
        << created.error().chain_text();

    // The rules did not run: no filing, no action.
    auto reopened = Document::open(fixture.path());
    ASSERT_TRUE(reopened.ok()) << reopened.error().chain_text();
    auto loaded = reopened->load_item(item);
    ASSERT_TRUE(loaded.ok() && loaded->has_value());
    // The rule's action value is 1, so a priority still at 3 shows that the action was not
    // applied. The count below covers the other half, the conditional filing under Projects.
    EXPECT_EQ((*loaded)->priority, 3);
    auto conditional = reopened->connection().prepare(
        "SELECT COUNT(*) FROM item_categories WHERE assignment = 'conditional'");
    ASSERT_TRUE(conditional.ok());
    ASSERT_TRUE(conditional->step_row().ok());
    EXPECT_EQ(*conditional->column_int64(0), 0);
}

// ---- App::reload ----

struct ReloadCase {
    // The cases below fill these members by position, so a member added or moved here shifts the
    // values in the whole table. The first group is the state set up before the change, the
    // expected_ group is what must hold after the reload.
    const char* name;
    std::size_t items = 3;
    std::size_t selected_row = 0;
    std::size_t selected_column = 0;
    std::size_t scroll_top = 0;
    // Changes the document (and maybe the App) between start and reload.
    std::function<void(App&, const std::vector<std::int64_t>&)> change;
    std::size_t expected_row = 0;
    std::size_t expected_column = 0;
    std::size_t expected_scroll_top = 0;
    // Index into the ids of the item expected current; none for no current item.
    std::optional<std::size_t> expected_current;
};

TEST(AppReload, KeepsTheCurrentItemOrClampsTheSelection) {
    // Builds a change step that discards the items at the given indexes. The inner lambda copies
    // the index list, since it is run long after the parameter of the outer one is gone. An empty
    // list is used too, for cases where nothing changes but the reload still runs.
    auto discard = [](std::vector<std::size_t> which) {
        return [which](App& app, const std::vector<std::int64_t>& ids) {
            std::vector<std::int64_t> gone;
            for (std::size_t index : which) gone.push_back(ids[index]);
            ASSERT_TRUE(app.document.discard_items(gone, true).ok());
        };
    };
    // Reload looks for the current item by id first and falls back to the row number. With Item 0,
    // 1 and 2 and row 1 selected, discarding Item 1 leaves Item 2 on row 1, hence ids[2]. With row
    // 2 selected and Item 2 discarded, two rows remain, so the row is clamped to 1, which is
    // ids[1]. With no rows left it becomes 0 and there is no current item.
    const ReloadCase cases[] = {
        // A new item put in front of the current one: the current item is kept.
        {"kept id", 3, 1, 0, 0,
         [](App& app, const std::vector<std::int64_t>&) {
             // Moving the old items up by 10 and giving the new one -1 makes the order Newest,
             // Item 0, Item 1, Item 2. Item 1 was selected on row 1 and must now be followed to
             // row 2.
             exec(app.document, "UPDATE items SET sort_order = sort_order + 10");
             ASSERT_TRUE(app.document.add_item("Newest").ok());
             exec(app.document, "UPDATE items SET sort_order = -1 WHERE text = 'Newest'");
         },
         2, 0, 0, 1},
        {"gone id keeps the row number", 3, 1, 0, 0, discard({1}), 1, 0, 0, 2},
        {"gone id at the end takes the last row", 3, 2, 0, 0, discard({2}), 1, 0, 0, 1},
        {"empty list", 3, 2, 0, 0, discard({0, 1, 2}), 0, 0, 0, std::nullopt},
        // The scroll counts display rows (headers too): the drawing, not the
        // reload, brings the row back into the band.
        {"scroll is left to the drawing", 3, 1, 0, 2, discard({}), 1, 0, 2, 1},
        {"scroll below the row stays", 3, 2, 0, 1, discard({}), 2, 0, 1, 2},
        {"fewer columns", 3, 0, 3, 0,
         [](App& app, const std::vector<std::int64_t>&) {
             ASSERT_TRUE(app.document
                             .save_view(std::nullopt, "Narrow", "list", "", "manual", true, "",
                                        "item:40:Items,when:20:When", "")
                             .ok());
             // This extra reload brings Narrow into app.views so that its index can be looked up.
             // The reload under test then meets a two-column view with column 3 selected and must
             // clamp the column to 1.
             ASSERT_TRUE(app.reload().ok());
             app.view_index = view_position(app, "Narrow");
         },
         0, 1, 0, 0},
        {"no current item before", 0, 4, 2, 0,
         [](App& app, const std::vector<std::int64_t>&) {
             // Row 4 was set while the list was empty, so there is no id to follow. Once two items
             // exist the row is clamped to 1, and column 2 is kept because the view still has it.
             ASSERT_TRUE(app.document.add_item("One").ok());
             ASSERT_TRUE(app.document.add_item("Two").ok());
         },
         1, 2, 0, 1},
    };
    for (const ReloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture fixture;
        std::vector<std::int64_t> ids;
        // Ids are collected in the order of creation, so ids[i] belongs to "Item i"; both the
        // change steps and expected_current rely on that.
        for (std::size_t i = 0; i < c.items; ++i)
            ids.push_back(fixture.add_item("Item " + std::to_string(i)));
        App& app = fixture.start();
        app.selected_row = c.selected_row;
        app.selected_column = c.selected_column;
        app.scroll_top = c.scroll_top;
        c.change(app, ids);
        // An ASSERT that fails inside the change step only leaves that lambda. Without this check
        // the test would go on to compare a state that was never set up.
        if (::testing::Test::HasFatalFailure()) return;
        // Read after the change step, as one of the steps reloads by itself. Read any earlier,
        // that reload alone could satisfy the comparison below.
        const std::uint64_t generation = app.content_generation();
        ASSERT_TRUE(app.reload().ok());
        EXPECT_GT(app.content_generation(), generation);
        EXPECT_EQ(app.selected_row, c.expected_row);
        EXPECT_EQ(app.selected_column, c.expected_column);
        EXPECT_EQ(app.scroll_top, c.expected_scroll_top);
        if (c.expected_current) {
            ASSERT_NE(app.current_item(), nullptr);
            // The case that starts without items has an empty ids list, as its items are added in
            // the change step. Their ids are taken from app.items instead, so there the check is
            // that the current item is the second one loaded.
            std::vector<std::int64_t> all = ids;
            if (std::string(c.name) == "no current item before")
                all = {app.items[0].id, app.items[1].id};
            EXPECT_EQ(app.current_item()->id, all[*c.expected_current]);
        } else {
            EXPECT_EQ(app.current_item(), nullptr);
        }
    }
}

TEST(AppReload, LeavesMarksModeStatusAndMacrosAlone) {
    AppFixture fixture;
    const std::int64_t first = fixture.add_item("First");
    App& app = fixture.start();
    // The document has a single item, so at least one of these two marks names no item. Reload
    // must keep both: it does not tidy the marks against the loaded list.
    app.marked = {first, 9999};
    app.status = "Note saved";
    app.mode = Mode::Help{};
    ASSERT_TRUE(app.document.save_macro(std::nullopt, "Later", "{later}", "").ok());
    ASSERT_TRUE(app.reload().ok());
    EXPECT_EQ(app.marked, (std::set<std::int64_t>{first, 9999}));
    EXPECT_EQ(app.status, "Note saved");
    EXPECT_TRUE(app.mode.is<Mode::Help>());
    // The macro saved above is in the document but not in app.macros, which keeps what the start
    // loaded. A reload is therefore not enough to make a new macro visible.
    EXPECT_TRUE(app.macros.empty());
}

TEST(AppReload, ADocumentWithoutViewsFails) {
    AppFixture fixture;
    App& app = fixture.start();
    // Selects the last of the six views. With every view deleted there is no index left to clamp
    // to, so reload has to report an error instead of leaving current_view() without a target.
    app.view_index = 5;
    exec(app.document, "DELETE FROM views");
    auto reloaded = app.reload();
    ASSERT_FALSE(reloaded.ok());
    EXPECT_EQ(reloaded.error().message(), "the document has no views");
}

TEST(AppState, TargetsAreTheMarksInAscendingOrderElseTheCurrentItem) {
    AppFixture fixture;
    const std::int64_t a = fixture.add_item("A");
    const std::int64_t b = fixture.add_item("B");
    const std::int64_t c = fixture.add_item("C");
    App& app = fixture.start();
    app.selected_row = 1;
    EXPECT_EQ(app.target_item_ids(), std::vector<std::int64_t>{b});
    // The ids go in as c, then a, and must come out ascending. Item b is still the current one but
    // is missing from the result, because marks replace the current item as target and do not add
    // to it.
    app.marked.insert(c);
    app.marked.insert(a);
    EXPECT_EQ(app.target_item_ids(), (std::vector<std::int64_t>{a, c}));
    app.marked.clear();
    // Three items fill rows 0 to 2, so row 3 has no current item and the target list is empty.
    // position_of searches by id and does not depend on the selection, so c is still found at 2.
    app.selected_row = 3;
    EXPECT_TRUE(app.target_item_ids().empty());
    EXPECT_EQ(app.position_of(c), std::optional<std::size_t>{2});
    EXPECT_EQ(app.position_of(12345), std::nullopt);
}

// ---- Forms ----

const SettingsForm& form_of(const App& app) {
    // Static because the function returns a reference, which must outlive the call when the mode
    // holds no settings form. The normal result points into app.mode and is good only until the
    // next form or mode replaces it, so the tests call form_of again for each check.
    static const SettingsForm none;
    const auto* screen = app.mode.get_if<Mode::SettingsForm>();
    EXPECT_NE(screen, nullptr);
    return screen ? screen->form : none;
}

TEST(AppForms, CategoryFormTexts) {
    AppFixture fixture;
    App& app = fixture.start();
    const std::int64_t meetings = category_id(app, "Meetings");
    // Saved after the start and without a reload, yet the form below shows both texts. Opening the
    // form must therefore read the rules from the document, while the parent's name comes from the
    // App's list.
    ASSERT_TRUE(app.document.save_category_rules(meetings, "priority <= 2", "assign:Calls").ok());

    app.open_category_form(nullptr);
    EXPECT_EQ(form_of(app).kind, SettingsFormKind::Category);
    EXPECT_EQ(form_of(app).target_id, std::nullopt);
    EXPECT_EQ(form_of(app).fields,
              (std::vector<std::string>{"", "", "standard", "", "no", "", ""}));
    EXPECT_EQ(form_of(app).selected, 0u);

    app.open_category_form(find_category_by_name(app.categories, "Meetings"));
    EXPECT_EQ(form_of(app).target_id, meetings);
    EXPECT_EQ(form_of(app).fields,
              (std::vector<std::string>{"Meetings", "Tasks", "standard", "meet,meeting,appointment",
                                        "no", "priority <= 2", "assign:Calls"}));

    app.open_category_form(find_category_by_name(app.categories, "Value"));
    EXPECT_EQ(form_of(app).fields,
              (std::vector<std::string>{"Value", "", "numeric", "", "no", "", ""}));

    // The parent is looked up in the App's list: one missing there shows empty.
    Category orphan = *find_category_by_name(app.categories, "Calls");
    // This changes a copy, so app.categories stays as it was. The form takes its values from the
    // object passed in, which is why "yes" appears although the listed Calls is untouched.
    orphan.parent_id = 987654;
    orphan.exclusive = true;
    app.open_category_form(&orphan);
    EXPECT_EQ(form_of(app).fields[1], "");
    EXPECT_EQ(form_of(app).fields[4], "yes");
}

TEST(AppForms, ViewFormTexts) {
    AppFixture fixture;
    App& app = fixture.start();
    app.open_view_form(nullptr);
    EXPECT_EQ(form_of(app).kind, SettingsFormKind::View);
    EXPECT_EQ(form_of(app).target_id, std::nullopt);
    // The two adjacent literals in the columns text join into one string, so the list has eight
    // entries, one for each label of the view form.
    EXPECT_EQ(form_of(app).fields,
              (std::vector<std::string>{
                  "", "list", "", "", "manual", "yes",
                  "item:48:Items:none,categories:27:Categories:none,when:20:When:none,priority:5:P:"
                  "none",
                  ""}));

    // save_view takes the sort key and show-done flag before the boolean filter, while the form
    // lists the filter first. The expected fields below follow the form's order: "not done", then
    // "priority", then "no".
    auto saved = app.document.save_view(std::nullopt, "Split", "upcoming", "7", "priority", false,
                                        "not done", "item:30:What,when:12:Due",
                                        "Soon|due 3;Later|not due 3|collapsed");
    ASSERT_TRUE(saved.ok()) << saved.error().chain_text();
    ASSERT_TRUE(app.reload().ok());
    const View& split = app.views[view_position(app, "Split")];
    app.open_view_form(&split);
    EXPECT_EQ(form_of(app).target_id, split.id);
    ASSERT_EQ(form_of(app).fields.size(), 8u);
    EXPECT_EQ(
        std::vector<std::string>(form_of(app).fields.begin(), form_of(app).fields.begin() + 6),
        (std::vector<std::string>{"Split", "upcoming", "7", "not done", "priority", "no"}));
    // Only the start is compared, because the columns do not come back as they were typed:
    // "item:30:What" was saved with three parts and the form writes further parts after it. The
    // sections text does return unchanged.
    EXPECT_EQ(form_of(app).fields[6].rfind("item:30:What:none:", 0), 0u) << form_of(app).fields[6];
    EXPECT_EQ(form_of(app).fields[7], "Soon|due 3;Later|not due 3|collapsed");
}

TEST(AppForms, PreferenceAndDocumentSettingsFormTexts) {
    AppFixture fixture;
    App& app = fixture.start();
    // Changed in memory only; the form must show what app.preferences holds now, with nothing
    // saved or reloaded. A single blank is written as the word "space", since it could not be told
    // from an empty field.
    app.preferences.item_marker = " ";
    app.preferences.thousands_separator = " ";
    app.preferences.clock_24h = false;
    app.preferences.autosave_minutes = 12;
    app.open_preferences_form();
    EXPECT_EQ(form_of(app).kind, SettingsFormKind::Preferences);
    EXPECT_EQ(form_of(app).fields,
              (std::vector<std::string>{"classic", "yes", "yes", "no", "space", "12", "yes", "iso",
                                        "no", ".", "space"}));
    // Fields and labels are paired by position, so a preference added to one list and not the
    // other would put texts under the wrong label. The document settings get the same check below.
    EXPECT_EQ(form_of(app).fields.size(),
              settings_form_labels(SettingsFormKind::Preferences).size());

    app.settings.description = "Home office";
    app.settings.trash_policy = TrashPolicy::EndOfDay;
    app.settings.done_policy = DonePolicy::Trash;
    app.settings.week_start = WeekStart::Sunday;
    app.settings.date_order = DateOrder::Dmy;
    app.settings.note_tab_width = 8;
    app.open_document_settings_form();
    EXPECT_EQ(form_of(app).kind, SettingsFormKind::DocumentSettings);
    EXPECT_EQ(form_of(app).target_id, std::nullopt);
    EXPECT_EQ(form_of(app).fields,
              (std::vector<std::string>{"Home office", "no", "end-of-day", "trash", "yes", "dmy",
                                        "sunday", "09:00", "09:00", "13:00", "18:00", "8", "yes"}));
    EXPECT_EQ(form_of(app).fields.size(),
              settings_form_labels(SettingsFormKind::DocumentSettings).size());
}

TEST(AppForms, ItemPropertiesOfTheCurrentItem) {
    AppFixture fixture;
    fixture.add_item("Water the plants");
    exec(fixture.document(),
         "UPDATE items SET priority = 2, when_at = '2026-12-28T08:30:00+01:00', "
         "recurrence = 'every week'");
    App& app = fixture.start();
    app.open_item_properties();
    ASSERT_NE(app.mode.get_if<Mode::ItemForm>(), nullptr);
    // This first opening shows the stored value. The second one follows a change to app.items
    // alone and shows -4, so the form is filled from the loaded item and not from the document.
    EXPECT_EQ(app.mode.get_if<Mode::ItemForm>()->fields[0], "2");
    // Whatever the item holds is written in decimal, a minus sign included.
    app.items[0].priority = -4;
    app.open_item_properties();
    const auto* form = app.mode.get_if<Mode::ItemForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->item_id, app.items[0].id);
    EXPECT_EQ(form->fields,
              (std::array<std::string, 4>{"-4", "2026-12-28T08:30:00+01:00", "", "every week"}));
    EXPECT_EQ(form->selected, 0u);

    // The mode has to be put back first, or the form left open above would hide whether a new one
    // was opened. Row 1 lies past the only item, so the call must do nothing.
    app.mode = Mode::View{};
    app.selected_row = 1;
    app.open_item_properties();
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

// The label order given here is the field order that the form tests above compare against. For the
// two longer forms only the ends are named; their lengths are checked where the forms are opened.
TEST(AppForms, LabelsOfEveryFormKind) {
    EXPECT_EQ(settings_form_labels(SettingsFormKind::Category),
              (std::vector<std::string>{"Name", "Parent category", "Kind", "Match phrases",
                                        "Mutually exclusive", "Rule condition", "Rule action"}));
    EXPECT_EQ(settings_form_labels(SettingsFormKind::View),
              (std::vector<std::string>{"Name", "Kind", "Filter value", "Boolean filter",
                                        "Sort key", "Show done", "Columns", "Sections"}));
    EXPECT_EQ(settings_form_labels(SettingsFormKind::Preferences).front(), "Theme");
    EXPECT_EQ(settings_form_labels(SettingsFormKind::Preferences).back(), "Thousands separator");
    EXPECT_EQ(settings_form_labels(SettingsFormKind::DocumentSettings).back(),
              "Report headers and footers");
}

// ---- Lookups ----

TEST(AppLookups, FindMacroForKey) {
    // The unusable and the empty binding stand first, so a search that stopped at either would
    // miss all the rest. Braces around a key name are optional, and both macros 3 and 4 are bound
    // to F5, so list order decides.
    const std::vector<StoredMacro> macros{
        {1, "Broken", "{broken}", "{F300}"}, {2, "None", "{none}", ""},
        {3, "Five", "{five}", "{F5}"},       {4, "Again", "{again}", "F5"},
        {5, "CtrlA", "{ctrla}", "ctla"},     {6, "Left", "{left}", "{CtlLEFT}"},
        {7, "Plain", "{plain}", "a"},
    };
    struct Case {
        KeyPress key;
        std::optional<std::int64_t> id;
    };
    // Modifiers must agree exactly: Shift+F5 does not fall back to F5, and Left alone does not
    // match the Ctrl binding. The letter a goes to macro 5 with Ctrl, to macro 7 without, and to
    // none with Alt.
    const Case cases[] = {
        {KeyPress::function(5), 3},  // the first in list order
        {KeyPress::function(5, kShift), std::nullopt},
        {KeyPress::character_key(U'a', kControl), 5},
        {KeyPress::character_key(U'a'), 7},
        {KeyPress::character_key(U'a', kAlt), std::nullopt},
        {KeyPress::named(KeyCode::Left, kControl), 6},
        {KeyPress::named(KeyCode::Left), std::nullopt},
        {KeyPress::function(12), std::nullopt},
    };
    for (const Case& c : cases) {
        const StoredMacro* found = find_macro_for_key(macros, c.key);
        EXPECT_EQ(found ? std::optional<std::int64_t>(found->id) : std::nullopt, c.id)
            << static_cast<int>(c.key.code) << " " << int{c.key.function_number} << " "
            << static_cast<std::uint32_t>(c.key.character) << " " << int{c.key.modifiers};
    }
}

TEST(AppLookups, FindCategoryByNameAndAutoexec) {
    auto named = [](std::int64_t id, const char* name) {
        Category category;
        category.id = id;
        category.name = name;
        return category;
    };
    const std::vector<Category> categories{named(1, "Work"), named(2, "WORK"), named(3, "Ärger"),
                                           named(4, "Home")};
    struct Case {
        const char* text;
        std::optional<std::int64_t> id;
    };
    // Blanks around the text are dropped, including the no-break and the ideographic space. Letter
    // case is ignored for ASCII only, so "ärger" does not find "Ärger". Of Work and WORK the first
    // in the list wins, and neither a prefix nor an empty text matches.
    const Case cases[] = {
        {"work", 1},        {"  Work\t", 1},         {"\u00a0home\u3000", 4},
        {"Ärger", 3},       {"ärger", std::nullopt}, {"Wor", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const Category* found = find_category_by_name(categories, c.text);
        EXPECT_EQ(found ? std::optional<std::int64_t>(found->id) : std::nullopt, c.id) << c.text;
    }

    EXPECT_TRUE(has_autoexec_macro({{1, "x", "", ""}, {2, "AutoExec", "", ""}}));
    // Unlike the category lookup, the macro name is not trimmed, so a trailing space is enough to
    // prevent the match.
    EXPECT_FALSE(has_autoexec_macro({{1, "AUTOEXEC ", "", ""}, {2, "autoexe", "", ""}}));
    EXPECT_EQ(single_id_list(42), std::vector<std::int64_t>{42});
    std::string row = "ab";
    // Each character is appended as UTF-8, two bytes for the first and four for the second, so the
    // row grows from 2 to 8 bytes.
    push_char(row, U'é');
    push_char(row, U'😀');
    EXPECT_EQ(row, "abé😀");
}

TEST(AppLookups, ItemInSection) {
    Item item;
    item.priority = 1;
    const OffsetDateTime now = testing::local_at(2026, 12, 26, 10, 0);
    // Priority 1 meets "priority <= 2" and 4 does not. An empty condition takes the item in,
    // whereas one that lacks its right-hand side takes nothing in and raises no error; a null
    // section also gives false.
    const ViewSection urgent{0, "Urgent", "priority <= 2", false};
    const ViewSection broken{0, "Broken", "priority <=", false};
    const ViewSection all{0, "All", "", false};
    EXPECT_TRUE(item_in_section(&urgent, item, now));
    EXPECT_TRUE(item_in_section(&all, item, now));
    EXPECT_FALSE(item_in_section(&broken, item, now));
    EXPECT_FALSE(item_in_section(nullptr, item, now));
    item.priority = 4;
    EXPECT_FALSE(item_in_section(&urgent, item, now));
}

}  // namespace
}  // namespace zq
