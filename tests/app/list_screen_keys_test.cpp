/*
 * Drives the list-like screens by keys: the prerequisite and category pickers, the view and
 * category managers, the menu, the rule-execution screen and the confirmation. Most tests assign
 * app.mode directly instead of walking to the screen, set the selection it reads, press keys, and
 * then check the mode, the status, the selection or the document. The selections of the managers
 * and the category picker live in the App and outlast a change of mode, so tests set them when the
 * row matters, while the prerequisite picker and the rule-execution screen carry theirs inside the
 * mode. Items must be added before fixture.start() for the App to list them at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/screen_keys.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using namespace testing_support;

// Copies the names, so an order taken before a key press can be compared with the one after it.
std::vector<std::string> view_names(const std::vector<View>& views) {
    std::vector<std::string> names;
    for (const View& view : views) names.push_back(view.name);
    return names;
}

class ListScreenKeys : public ::testing::Test {
protected:
    AppFixture fixture;
};

// ---- Prerequisite picker ----

TEST_F(ListScreenKeys, SpaceInThePrerequisitePickerTogglesTheLinkAndKeepsTheCandidates) {
    const std::int64_t first = fixture.add_item("Book the venue");
    const std::int64_t second = fixture.add_item("Send invitations");
    const std::int64_t third = fixture.add_item("Print badges");
    App& app = fixture.start();
    // Leaves out row 1, the item whose prerequisites are edited. This relies on the items being
    // listed in the order they were added.
    const std::vector<ItemTextRow> candidates{{app.items[0].id, app.items[0].text},
                                                        {app.items[2].id, app.items[2].text}};
    app.mode = Mode::Prerequisites{second, candidates, 0};
    // Kept to check below that toggling a link raises the content generation, which tells that the
    // content changed.
    const std::uint64_t generation = app.content_generation();

    // Up on the first row stays there, so Space links the first candidate. After that, j moves to
    // row 1 and Down stops there because it is the last row, so the second Space links the third
    // item.
    press(app, key(KeyCode::Up));
    press(app, ch(U' '));
    EXPECT_EQ(app.status, "Prerequisite changed");
    press(app, ch(U'j'));
    press(app, key(KeyCode::Down));
    press(app, ch(U' '));
    const auto* picker = app.mode.get_if<Mode::Prerequisites>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selected, 1u);
    EXPECT_EQ(picker->candidates, candidates);
    EXPECT_GT(app.content_generation(), generation);

    auto links = app.document.prerequisite_ids(second);
    ASSERT_TRUE(links.ok());
    // Sorted because the test does not depend on the order in which the ids come back.
    std::sort(links->begin(), links->end());
    EXPECT_EQ(*links, (std::vector<std::int64_t>{first, third}));

    // The selection is still on row 1, so this removes the third item and leaves the first one
    // linked.
    press(app, ch(U' '));  // and off again
    links = app.document.prerequisite_ids(second);
    ASSERT_TRUE(links.ok());
    EXPECT_EQ(*links, std::vector<std::int64_t>{first});

    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    // With no candidates, the selected index 0 names no row; Space has to cope with that, and Esc
    // must still close the picker.
    app.mode = Mode::Prerequisites{second, {}, 0};
    press(app, ch(U' '));  // no candidate: nothing
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST_F(ListScreenKeys, APrerequisiteCycleIsRefused) {
    const std::int64_t first = fixture.add_item("A");
    const std::int64_t second = fixture.add_item("B");
    App& app = fixture.start();
    // The first item now waits for the second. Making the first a prerequisite of the second would
    // close the ring A, B, A, so the key press has to return an error.
    ASSERT_TRUE(app.document.toggle_prerequisite(first, second).ok());
    app.mode = Mode::Prerequisites{second, {{app.items[0].id, app.items[0].text}}, 0};
    EXPECT_EQ(press_failing(app, ch(U' ')).chain_text(), "dependency would contain a cycle");
}

// ---- Category assignment picker ----

TEST_F(ListScreenKeys, SpaceInTheAssignmentPickerTogglesTheCategoryOfTheCurrentItem) {
    const std::int64_t id = fixture.add_item("Plan the garden");
    App& app = fixture.start();
    // This mode holds no item of its own: Space acts on the current row of the list, here the only
    // item.
    app.mode = Mode::AssignCategories{};
    ASSERT_NE(find_category_by_name(app.categories, "Projects"), nullptr);
    const Category projects_row = *find_category_by_name(app.categories, "Projects");
    // Points to the copy above, not into app.categories, so it stays valid if a key press loads
    // the categories again. The loop below ends only if Projects lies at or below the starting
    // selection, since j stops at the last row.
    const Category* projects = &projects_row;
    while (app.categories[app.category_selection].id != projects->id) press(app, ch(U'j'));
    press(app, ch(U' '));
    EXPECT_EQ(app.status, "Category assignment changed");
    EXPECT_TRUE(app.mode.is<Mode::AssignCategories>());
    // Asks the document, while the check on app.items further down covers the listing on screen;
    // both have to follow the toggle.
    auto explicit_row = app.document.has_explicit_assignment(id, projects->id);
    ASSERT_TRUE(explicit_row.ok());
    EXPECT_TRUE(*explicit_row);
    ASSERT_EQ(app.items.size(), 1u);  // listed again, with its categories
    bool shown = false;
    for (const Category& category : app.items[0].categories) shown |= category.id == projects->id;
    EXPECT_TRUE(shown);

    // Two presses more than there are rows reach the last row from any start and then push against
    // the end, which shows that the selection stops there and does not wrap. The same count of k
    // presses does so at the top.
    for (std::size_t i = 0; i < app.categories.size() + 2; ++i) press(app, key(KeyCode::Down));
    EXPECT_EQ(app.category_selection, app.categories.size() - 1);
    for (std::size_t i = 0; i < app.categories.size() + 2; ++i) press(app, ch(U'k'));
    EXPECT_EQ(app.category_selection, 0u);
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST_F(ListScreenKeys, SpaceInTheAssignmentPickerOnAnEmptyViewDoesNothing) {
    App& app = fixture.start();
    app.mode = Mode::AssignCategories{};
    // A marker text: with no current item, Space must not report a change.
    app.status = "kept";
    press(app, ch(U' '));
    EXPECT_EQ(app.status, "kept");
    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

// ---- View manager ----

TEST_F(ListScreenKeys, CtrlUpAndDownMoveTheSelectedViewAndTheSelectionFollowsIt) {
    App& app = fixture.start();
    const std::vector<std::string> names = view_names(app.views);
    app.mode = Mode::ViewManager{};
    // Row 2 trades places with row 1, so the view named names[2] ends up at index 1 and the
    // selection goes along with it.
    app.view_selection = 2;
    press(app, key(KeyCode::Up, kControl));
    EXPECT_EQ(app.status, "View moved up");
    EXPECT_EQ(app.view_selection, 1u);
    EXPECT_EQ(app.views[1].name, names[2]);
    EXPECT_TRUE(app.mode.is<Mode::ViewManager>());

    // The last view has nowhere to go: order and selection stay as they are, though the status
    // still reports the move.
    app.view_selection = app.views.size() - 1;
    const std::vector<std::string> before = view_names(app.views);
    press(app, key(KeyCode::Down, kControl));
    EXPECT_EQ(app.status, "View moved down");
    EXPECT_EQ(view_names(app.views), before);
    EXPECT_EQ(app.view_selection, app.views.size() - 1);

    press(app, key(KeyCode::Up));  // without Control: the selection only
    EXPECT_EQ(app.view_selection, app.views.size() - 2);
    EXPECT_EQ(view_names(app.views), before);
}

TEST_F(ListScreenKeys, MovingTheCurrentViewKeepsItCurrent) {
    fixture.add_item("Listed everywhere");
    App& app = fixture.start();
    // Setting the index alone does not list the view's items; the reload does.
    app.view_index = 1;
    ASSERT_TRUE(app.reload().ok());
    // The id is remembered because the index is what the moves change: 1 becomes 0 when the
    // current view moves up, and 0 becomes 1 when the other view is moved in front of it.
    const std::int64_t current = app.current_view().id;
    app.mode = Mode::ViewManager{};

    app.view_selection = 1;  // the current view itself
    press(app, key(KeyCode::Up, kControl));
    EXPECT_EQ(app.current_view().id, current);
    EXPECT_EQ(app.view_index, 0u);

    app.view_selection = 1;  // the view now behind it, moved in front
    press(app, key(KeyCode::Up, kControl));
    EXPECT_EQ(app.current_view().id, current);
    EXPECT_EQ(app.view_index, 1u);
}

TEST_F(ListScreenKeys, EnterInTheViewManagerSwitchesToTheSelectedView) {
    for (int i = 0; i < 3; ++i) fixture.add_item("Item " + std::to_string(i));
    App& app = fixture.start();
    // Values other than the defaults, so the checks below can tell what a switch resets (row,
    // scroll position and search) from what it keeps (the column).
    app.selected_row = 2;
    app.scroll_top = 1;
    app.selected_column = 1;
    app.search = "Item";
    app.mode = Mode::ViewManager{};
    app.view_selection = 0;
    // Whatever the route, the three keys leave the selection on row 1, the view that Enter then
    // shows.
    press(app, ch(U'j', kControl));
    press(app, ch(U'k'));
    press(app, ch(U'j'));
    press(app, key(KeyCode::Enter));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.view_index, 1u);
    EXPECT_EQ(app.selected_row, 0u);
    EXPECT_EQ(app.scroll_top, 0u);
    EXPECT_EQ(app.search, "");
    EXPECT_EQ(app.selected_column, 1u);
    EXPECT_EQ(app.status, "View: " + app.views[1].name);
}

TEST_F(ListScreenKeys, TheViewManagerOpensTheFormOfTheSelectedViewOrANewOne) {
    App& app = fixture.start();
    app.mode = Mode::ViewManager{};
    app.view_selection = 2;
    press(app, fkey(2));
    // Points into app.mode, so it has to be fetched again each time the mode is replaced, as the
    // loop below does.
    const auto* form = app.mode.get_if<Mode::SettingsForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->form.kind, SettingsFormKind::View);
    EXPECT_EQ(form->form.target_id, app.views[2].id);

    for (const KeyPress& pressed : {key(KeyCode::Insert), ch(U'n')}) {
        app.mode = Mode::ViewManager{};
        press(app, pressed);
        form = app.mode.get_if<Mode::SettingsForm>();
        ASSERT_NE(form, nullptr);
        // No target id means that saving the form would create a view instead of changing one.
        EXPECT_FALSE(form->form.target_id.has_value());
    }
    app.mode = Mode::ViewManager{};
    app.view_selection = 1;
    press(app, ch(U'e'));
    ASSERT_TRUE(app.mode.is<Mode::SettingsForm>());
    EXPECT_EQ(app.mode.get_if<Mode::SettingsForm>()->form.fields[0], app.views[1].name);

    app.mode = Mode::ViewManager{};
    // One past the last row, the smallest index without a view. Neither e nor Delete may read
    // app.views there, and the manager stays open.
    app.view_selection = app.views.size();  // outside the list
    press(app, ch(U'e'));
    press(app, key(KeyCode::Delete));
    EXPECT_TRUE(app.mode.is<Mode::ViewManager>());
    press(app, ch(U'E'));
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST_F(ListScreenKeys, DeleteInAManagerAsksFirstWhenConfirmationsAreOn) {
    App& app = fixture.start();
    app.mode = Mode::ViewManager{};
    app.view_selection = 1;
    press(app, key(KeyCode::Delete));
    const auto* confirm = app.mode.get_if<Mode::Confirm>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->question, "Delete view “" + app.views[1].name + "”?");
    // The waiting action names the view by its id, not by its row. Delete only asks here; the view
    // goes when the question is answered with yes.
    EXPECT_EQ(confirm->action, ConfirmAction{ConfirmAction::DeleteView{app.views[1].id}});

    // The same path for categories, which have a selection of their own.
    app.mode = Mode::CategoryManager{};
    app.category_selection = 3;
    press(app, key(KeyCode::Delete));
    confirm = app.mode.get_if<Mode::Confirm>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->question, "Delete category “" + app.categories[3].name + "”?");
    EXPECT_EQ(confirm->action, ConfirmAction{ConfirmAction::DeleteCategory{app.categories[3].id}});
}

// ---- Category manager ----

TEST_F(ListScreenKeys, TheCategoryManagerOpensTheFormOfTheSelectedCategoryOrANewOne) {
    App& app = fixture.start();
    // All three keys open the form here, whereas Enter in the view manager switches to the view.
    for (const KeyPress& pressed : {key(KeyCode::Enter), fkey(2), ch(U'e')}) {
        app.mode = Mode::CategoryManager{};
        // The selection outlasts the mode, so it is put back to 0 each round; j then moves it to
        // row 1, the category the form must target.
        app.category_selection = 0;
        press(app, ch(U'j'));
        press(app, pressed);
        const auto* form = app.mode.get_if<Mode::SettingsForm>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->form.kind, SettingsFormKind::Category);
        EXPECT_EQ(form->form.target_id, app.categories[1].id);
    }
    for (const KeyPress& pressed : {key(KeyCode::Insert), ch(U'n')}) {
        app.mode = Mode::CategoryManager{};
        press(app, pressed);
        const auto* form = app.mode.get_if<Mode::SettingsForm>();
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->form.target_id.has_value());
        // A new category starts with this value already filled in, not with an empty field.
        EXPECT_EQ(form->form.fields[2], "standard");
    }
    app.mode = Mode::CategoryManager{};
    app.category_selection = 0;
    press(app, key(KeyCode::Up));
    EXPECT_EQ(app.category_selection, 0u);
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

// ---- Menu ----

TEST_F(ListScreenKeys, EveryMenuKeyClosesTheMenuAndLowerCaseLettersRunTheirEntry) {
    // The expected screen is given as the index of its alternative in Mode, because the content of
    // the opened screen differs from the bare values used in the table.
    struct Case {
        KeyPress pressed;
        std::size_t mode_index;
    };
    // Control does not matter for d, but case does: N and P only close the menu, as do z, Esc,
    // Enter and F10.
    const Case cases[] = {
        {ch(U'n'), Mode{Mode::Editor{}}.index()},
        {ch(U'h'), Mode{Mode::Help{}}.index()},
        {ch(U'p'), Mode{Mode::SettingsForm{}}.index()},
        {ch(U'd', kControl), Mode{Mode::SettingsForm{}}.index()},
        {ch(U'x'), Mode{Mode::MacroManager{}}.index()},
        {ch(U'u'), Mode{Mode::Utilities{}}.index()},
        {ch(U'f'), Mode{Mode::RuleConflicts{}}.index()},
        {ch(U't'), Mode{Mode::Confirm{"", ConfirmAction{ConfirmAction::EmptyTrash{}}}}.index()},
        {ch(U'N'), Mode{Mode::View{}}.index()},
        {ch(U'P'), Mode{Mode::View{}}.index()},
        {ch(U'z'), Mode{Mode::View{}}.index()},
        {key(KeyCode::Esc), Mode{Mode::View{}}.index()},
        {key(KeyCode::Enter), Mode{Mode::View{}}.index()},
        {fkey(10), Mode{Mode::View{}}.index()},
    };
    App& app = fixture.start();
    for (const Case& c : cases) {
        // Opened anew each round, since every key closes the menu.
        app.mode = Mode::Menu{};
        press(app, c.pressed);
        EXPECT_EQ(app.mode.index(), c.mode_index) << "key " << static_cast<int>(c.pressed.code)
                                                  << " " << static_cast<int>(c.pressed.character);
    }
    // None of the keys above may end the program, not even those that merely close the menu.
    EXPECT_FALSE(app.quit);
}

TEST_F(ListScreenKeys, TheMenuOpensTheNewItemEditorTheFormsAndTheUtilitiesAsTheyStart) {
    App& app = fixture.start();
    app.mode = Mode::Menu{};
    press(app, ch(U'n'));
    const auto* editor = app.mode.get_if<Mode::Editor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->purpose, EditorPurpose{EditorPurpose::NewItem{}});
    EXPECT_EQ(editor->title, "New item");
    // The editor opens empty and on a single line.
    EXPECT_EQ(editor->buffer.text(), "");
    EXPECT_FALSE(editor->multiline);

    app.mode = Mode::Menu{};
    press(app, ch(U'p'));
    ASSERT_TRUE(app.mode.is<Mode::SettingsForm>());
    EXPECT_EQ(app.mode.get_if<Mode::SettingsForm>()->form.kind, SettingsFormKind::Preferences);
    app.mode = Mode::Menu{};
    press(app, ch(U'd'));
    ASSERT_TRUE(app.mode.is<Mode::SettingsForm>());
    EXPECT_EQ(app.mode.get_if<Mode::SettingsForm>()->form.kind, SettingsFormKind::DocumentSettings);
    app.mode = Mode::Menu{};
    press(app, ch(U'u'));
    // Comparing the whole mode also checks that the scope starts at 0.
    EXPECT_EQ(app.mode, Mode{Mode::Utilities{0}});

    app.mode = Mode::Menu{};
    press(app, ch(U't'));
    EXPECT_EQ(app.mode, (Mode{Mode::Confirm{"Permanently empty Trash?",
                                            ConfirmAction{ConfirmAction::EmptyTrash{}}}}));
}

TEST_F(ListScreenKeys, MenuXOpensTheMacroManagerWithNoScreenToGoBackTo) {
    App& app = fixture.start();
    // A leftover from an earlier visit. Opening the manager from the menu must clear it, or Esc
    // would have a Help screen to go back to instead of the view.
    app.manager_saved_mode = Mode{Mode::Help{}};
    app.mode = Mode::Menu{};
    press(app, ch(U'x'));
    EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    EXPECT_FALSE(app.manager_saved_mode.has_value());
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST_F(ListScreenKeys, MenuCheckpointBackupAndQuit) {
    App& app = fixture.start();
    app.mode = Mode::Menu{};
    press(app, ch(U's'));
    EXPECT_EQ(app.status, "Saved and checkpointed");
    EXPECT_TRUE(app.mode.is<Mode::View>());

    app.mode = Mode::Menu{};
    press(app, ch(U'b'));
    // The backup lies beside the document, with .bak added to the full path.
    EXPECT_EQ(app.status, "Backup written to " + fixture.path() + ".bak");
    EXPECT_TRUE(std::filesystem::exists(fixture.path() + ".bak"));

    app.mode = Mode::Menu{};
    // The capital letter closes the menu without quitting, so the menu has to be opened again for
    // q.
    press(app, ch(U'Q'));
    EXPECT_FALSE(app.quit);
    app.mode = Mode::Menu{};
    press(app, ch(U'q'));
    EXPECT_TRUE(app.quit);
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

// ---- Rule-execution screen ----

class UtilitiesKeys : public ListScreenKeys {
protected:
    // Four items in a view with two sections by priority; a fifth one is live
    // but outside the view.
    App& start() {
        // The first pair is raised to priority 5 below and falls into Urgent. The other pair keeps
        // the default priority of 3 and falls into Rest.
        urgent = {fixture.add_item("Fix the roof"), fixture.add_item("Pay the tax")};
        rest = {fixture.add_item("Read a book"), fixture.add_item("Tidy the shed")};
        hidden = fixture.add_item("hidden errand");
        for (std::int64_t id : urgent) set_priority(id, 5);
        // The filter drops the item whose text contains "hidden". Sections are written as
        // name|condition and separated by semicolons. The view is saved before the App starts, so
        // app.views already includes it.
        auto view = fixture.document().save_view(std::nullopt, "Sectioned", "list", "", "manual",
                                                 false, "not text=hidden", "",
                                                 "Urgent|priority>=4;Rest|priority<=3");
        EXPECT_TRUE(view.ok()) << (view ? "" : view.error().chain_text());
        App& app = fixture.start();
        for (std::size_t i = 0; i < app.views.size(); ++i)
            if (app.views[i].name == "Sectioned") app.view_index = i;
        // Lists the view chosen by view_index. Four items, not five, confirm that the filter left
        // out the hidden one.
        EXPECT_TRUE(app.reload().ok());
        EXPECT_EQ(app.items.size(), 4u);
        return app;
    }
    // Writes through the fixture's document, so the App shows the new priority only after a
    // reload.
    void set_priority(std::int64_t id, std::int64_t priority) {
        ItemPatch patch;
        patch.priority = priority;
        EXPECT_TRUE(fixture.document().update_item(id, patch).ok());
    }
    // Opens the screen at scope 0 and presses Down once for each step to the wanted scope. The
    // returned status is the only report of how many items the rules ran on.
    std::string run(App& app, std::size_t scope) {
        app.mode = Mode::Utilities{0};
        for (std::size_t i = 0; i < scope; ++i) press(app, key(KeyCode::Down));
        press(app, key(KeyCode::Enter));
        EXPECT_TRUE(app.mode.is<Mode::View>());
        return app.status;
    }
    std::vector<std::int64_t> urgent, rest;
    std::int64_t hidden = 0;
};

// Builds the status text the App is expected to show, which must match to the character, dash
// included.
std::string executed(std::size_t items, std::size_t conflicts) {
    return "Executed conditions/actions for " + std::to_string(items) + " item(s) — " +
           std::to_string(conflicts) + " conflict(s)";
}

TEST_F(UtilitiesKeys, EachScopeRunsTheRulesOnItsItems) {
    App& app = start();
    app.selected_row = *app.position_of(rest[0]);
    // One marked item lies outside the view, to show that marks count even when their item is not
    // listed.
    app.marked = {urgent[0], rest[1], hidden};
    // From 0 to 4 the scopes are the current item, the marked items, the current section, the view
    // and all live items. Rest holds two items, the view four, and the hidden errand makes five.
    EXPECT_EQ(run(app, 0), executed(1, 0));
    EXPECT_EQ(run(app, 1), executed(3, 0));
    EXPECT_EQ(run(app, 2), executed(2, 0));
    EXPECT_EQ(run(app, 3), executed(4, 0));
    EXPECT_EQ(run(app, 4), executed(5, 0));
}

TEST_F(UtilitiesKeys, TheCurrentSectionIsTheFirstSectionHoldingTheCurrentItem) {
    App& app = start();
    // Moves this item from Rest to Urgent, which then holds priorities 5, 5 and 4. With the
    // current row in Urgent, the section scope covers three items.
    set_priority(rest[0], 4);
    ASSERT_TRUE(app.reload().ok());
    app.selected_row = *app.position_of(urgent[1]);
    EXPECT_EQ(run(app, 2), executed(3, 0));
}

TEST_F(UtilitiesKeys, AnItemOutsideEverySectionOrNoItemRunsOnNothing) {
    App& app = start();
    ItemPatch patch;
    patch.priority = 3;
    // Passing the id of the current view changes that view instead of adding one. An open item of
    // priority 3 now fits neither Urgent nor Finished, so the section scope has nothing to run on.
    ASSERT_TRUE(app.document
                    .save_view(app.current_view().id, "Sectioned", "list", "", "manual", false,
                               "not text=hidden", "", "Urgent|priority>=4;Finished|done")
                    .ok());
    ASSERT_TRUE(app.reload().ok());
    app.selected_row = *app.position_of(rest[0]);
    EXPECT_EQ(run(app, 2), executed(0, 0));

    // A search without matches empties the list, so there is no current item, no section and
    // nothing in the view. Each run still closes the screen and reports zero items.
    app.search = "nothing matches this";
    ASSERT_TRUE(app.reload().ok());
    ASSERT_TRUE(app.items.empty());
    EXPECT_EQ(run(app, 0), executed(0, 0));
    EXPECT_EQ(run(app, 2), executed(0, 0));
    EXPECT_EQ(run(app, 3), executed(0, 0));
}

TEST_F(UtilitiesKeys, TheScopeStopsAtBothEndsAndSpaceRunsLikeEnter) {
    App& app = start();
    app.mode = Mode::Utilities{0};
    press(app, key(KeyCode::Up));
    EXPECT_EQ(app.mode, Mode{Mode::Utilities{0}});
    // Six steps from 0 would pass the last scope, 4, so the selection has to stop there.
    for (int i = 0; i < 6; ++i) press(app, ch(U'j'));
    EXPECT_EQ(app.mode, Mode{Mode::Utilities{4}});
    press(app, ch(U'k'));
    EXPECT_EQ(app.mode, Mode{Mode::Utilities{3}});
    // A key without a meaning here leaves both the screen and the scope alone.
    press(app, ch(U'x'));
    EXPECT_EQ(app.mode, Mode{Mode::Utilities{3}});
    // Runs scope 3, the whole view, hence four items.
    press(app, ch(U' '));
    EXPECT_EQ(app.status, executed(4, 0));
    app.mode = Mode::Utilities{2};
    press(app, key(KeyCode::Esc));
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

// ---- Confirmation ----

TEST_F(ListScreenKeys, NoAndEscapeDropTheWaitingActionWithCanceled) {
    App& app = fixture.start();
    const std::size_t views = app.views.size();
    for (const KeyPress& pressed : {ch(U'n'), ch(U'N'), key(KeyCode::Esc)}) {
        app.mode = Mode::Confirm{"Delete view?",
                                 ConfirmAction{ConfirmAction::DeleteView{app.views[1].id}}};
        // Cleared each round; otherwise "Canceled" from the round before would satisfy the check
        // even if the key set no status.
        app.status = "";
        // Keys that are not an answer leave the question open, including Delete, the key that asks
        // it in the managers.
        press(app, ch(U'x'));
        press(app, key(KeyCode::Delete));
        EXPECT_TRUE(app.mode.is<Mode::Confirm>());
        press(app, pressed);
        EXPECT_TRUE(app.mode.is<Mode::View>());
        EXPECT_EQ(app.status, "Canceled");
    }
    // Counted from the document, not from app.views, to show that the dropped action removed
    // nothing from storage.
    auto stored = app.document.load_views();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), views);
}

}  // namespace
}  // namespace zq
