// The main screen's key map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_test_helpers.hpp"
#include "macro_lang/key_names.hpp"
#include "support/app_fixture.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::view_named;
using testing_support::ch;
using testing_support::ctrl;
using testing_support::fn;
using testing_support::key;
using testing_support::screen_index;
using testing_support::succeeded;

// The status of an App that has just started. Finding it unchanged after a key shows that the key
// wrote no message.
constexpr std::string_view kReady = "Ready — capture first, organize later";

// Numbering starts at 1, so row 0 of the list shows Item 1.
void add_items(AppFixture& fixture, int count) {
    for (int i = 1; i <= count; ++i) fixture.add_item("Item " + std::to_string(i));
}

// A page is 10 rows, cut off at both ends: from row 3 of 25 PageDown reaches 13, from row 20 it
// stops at 24, and from row 3 of 5 at 4. Ctrl and Alt do not change j, but the capital letters J
// and K are different keys and do nothing. An empty list keeps row 0 for every key tried, where a
// last row computed as size minus one would wrap around.
TEST(ViewKeys, RowsMoveWithinTheList) {
    struct Case {
        std::size_t rows;
        std::size_t from;
        KeyPress key;
        std::size_t to;
    };
    const std::vector<Case> cases{
        {5, 3, key(KeyCode::PageDown), 4},
        {5, 3, key(KeyCode::PageUp), 0},
        {25, 3, key(KeyCode::PageDown), 13},
        {25, 13, key(KeyCode::PageUp), 3},
        {25, 20, key(KeyCode::PageDown), 24},
        {5, 0, key(KeyCode::Up), 0},
        {5, 4, key(KeyCode::Down), 4},
        {5, 2, key(KeyCode::Down), 3},
        {5, 2, key(KeyCode::Up), 1},
        {5, 2, ch(U'j'), 3},
        {5, 2, ch(U'k'), 1},
        {5, 2, ctrl(U'j'), 3},
        {5, 2, ch(U'j', kAlt), 3},
        {5, 2, ch(U'J', kShift), 2},
        {5, 2, ch(U'K', kShift), 2},
        {5, 2, key(KeyCode::Down, kControl), 3},
        {5, 3, key(KeyCode::Home), 0},
        {5, 1, key(KeyCode::End), 4},
        {0, 0, key(KeyCode::Down), 0},
        {0, 0, key(KeyCode::PageDown), 0},
        {0, 0, key(KeyCode::Up), 0},
        {0, 0, key(KeyCode::End), 0},
        {0, 0, key(KeyCode::Home), 0},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        add_items(fixture, static_cast<int>(c.rows));
        App& app = fixture.start();
        app.selected_row = c.from;
        // A scroll position other than 0 makes it visible if a key changed it; moving the row
        // leaves scrolling alone.
        app.scroll_top = 1;
        // An unchanged generation shows that moving the cursor does not count as new content.
        const auto generation = app.content_generation();
        ASSERT_TRUE(succeeded(app.handle_key(c.key)));
        const std::string label =
            key_event_to_macro_text(c.key) + " from " + std::to_string(c.from);
        EXPECT_EQ(app.selected_row, c.to) << label;
        EXPECT_EQ(app.scroll_top, 1u) << label;
        EXPECT_EQ(app.status, kReady) << label;
        EXPECT_EQ(app.content_generation(), generation) << label;
    }
}

TEST(ViewKeys, ColumnsStopAtTheEnds) {
    AppFixture fixture;
    add_items(fixture, 1);
    App& app = fixture.start();
    // The moves below rely on four columns: five presses of Right must stop at index 3, and after
    // one Shift-Left four presses of Left must stop at 0.
    ASSERT_EQ(app.current_view().columns.size(), 4u);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Right))));
    EXPECT_EQ(app.selected_column, 3u);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Left, kShift))));
    EXPECT_EQ(app.selected_column, 2u);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Left))));
    EXPECT_EQ(app.selected_column, 0u);
}

// Which screen each key opens; modifiers play no part except Ctrl-s and Alt-F6.
TEST(ViewKeys, KeysOpenTheirScreens) {
    struct Case {
        KeyPress key;
        std::size_t screen;
    };
    // A key expected to stay on View opens no screen, such as F11 or a plain s. Shift with a
    // function key changes nothing, so Shift-F6 opens the item form like F6, whereas a capital
    // letter is not its small one.
    const std::vector<Case> cases{
        {ch(U'n'), screen_index<Mode::Editor>()},
        {ctrl(U'n'), screen_index<Mode::Editor>()},
        {key(KeyCode::Insert, kShift), screen_index<Mode::Editor>()},
        {ch(U'N', kShift), screen_index<Mode::View>()},
        {ch(U'c'), screen_index<Mode::AssignCategories>()},
        {fn(3), screen_index<Mode::AssignCategories>()},
        {ch(U'C', kShift), screen_index<Mode::View>()},
        {fn(6), screen_index<Mode::ItemForm>()},
        {fn(6, kShift), screen_index<Mode::ItemForm>()},
        {ch(U'p'), screen_index<Mode::ItemForm>()},
        {fn(6, kAlt), screen_index<Mode::Editor>()},
        {ch(U'/'), screen_index<Mode::Editor>()},
        {fn(5), screen_index<Mode::Editor>()},
        {fn(8), screen_index<Mode::ViewManager>()},
        {ch(U'v'), screen_index<Mode::ViewManager>()},
        {fn(9, kControl), screen_index<Mode::CategoryManager>()},
        {fn(10), screen_index<Mode::Menu>()},
        {ch(U'm'), screen_index<Mode::Menu>()},
        {fn(1), screen_index<Mode::Help>()},
        {ch(U'?'), screen_index<Mode::Help>()},
        {ch(U'r'), screen_index<Mode::Prerequisites>()},
        {fn(11), screen_index<Mode::View>()},
        {key(KeyCode::Tab), screen_index<Mode::View>()},
        {key(KeyCode::BackTab), screen_index<Mode::View>()},
        {key(KeyCode::Backspace), screen_index<Mode::View>()},
        {ch(U's'), screen_index<Mode::View>()},
        {ch(U'z'), screen_index<Mode::View>()},
    };
    for (const Case& c : cases) {
        AppFixture fixture;
        fixture.add_item("Call the bank");
        fixture.add_item("Call the plumber");
        App& app = fixture.start();
        // Starting from 4 shows that opening a category screen puts its selection back to 0.
        app.category_selection = 4;
        // Starting on view 1 shows that the view manager opens with the current view selected and
        // not with the first. Setting the index alone does not load the view's items, hence the
        // reload, and keys such as c and r need an item there to act on.
        app.view_index = 1;
        ASSERT_TRUE(succeeded(app.reload()));
        ASSERT_TRUE(succeeded(app.handle_key(c.key)));
        const std::string label = key_event_to_macro_text(c.key);
        // The screen is compared by its index among the mode alternatives, so this checks which
        // screen opened but not what it holds.
        EXPECT_EQ(app.mode.index(), c.screen) << label;
        EXPECT_EQ(app.status, kReady) << label;
        if (app.mode.is<Mode::AssignCategories>() || app.mode.is<Mode::CategoryManager>()) {
            EXPECT_EQ(app.category_selection, 0u) << label;
        }
        if (app.mode.is<Mode::ViewManager>()) {
            EXPECT_EQ(app.view_selection, 1u) << label;
        }
    }
}

TEST(ViewKeys, EditorsOpenWithTheirTitlesAndTexts) {
    AppFixture fixture;
    add_items(fixture, 1);
    App& app = fixture.start();
    // The search text must still match Item 1, because the note and edit keys need a current item,
    // and it is also the text with which the search editor has to open.
    app.search = "It";
    ASSERT_TRUE(succeeded(app.reload()));
    struct Case {
        KeyPress key;
        EditorPurpose purpose;
        std::string title;
        std::string text;
        bool multiline;
    };
    const std::int64_t id = app.items[0].id;
    const std::vector<Case> cases{
        {key(KeyCode::Insert), {EditorPurpose::NewItem{}}, "New item", "", false},
        {fn(6, kAlt | kShift), {EditorPurpose::Search{}}, "Search current view", "It", false},
        {fn(5),
         {EditorPurpose::Note{id}},
         "Item note  (Ctrl-S saves; Enter adds a line)",
         "",
         true},
        {key(KeyCode::Enter), {EditorPurpose::EditText{id}}, "Edit item", "Item 1", false},
        {fn(2), {EditorPurpose::EditText{id}}, "Edit item", "Item 1", false},
    };
    for (const Case& c : cases) {
        // The case before left an editor open, which would take the next key as input, so each
        // case starts again from the main screen.
        app.mode = Mode::View{};
        ASSERT_TRUE(succeeded(app.handle_key(c.key)));
        const auto* editor = app.mode.get_if<Mode::Editor>();
        ASSERT_NE(editor, nullptr) << c.title;
        EXPECT_EQ(editor->purpose, c.purpose) << c.title;
        EXPECT_EQ(editor->title, c.title);
        EXPECT_EQ(editor->buffer.text(), c.text) << c.title;
        // The cursor starts behind the existing text, ready for adding to it. The sizes agree here
        // because the texts are plain ASCII.
        EXPECT_EQ(editor->buffer.cursor(), c.text.size()) << c.title;
        EXPECT_EQ(editor->multiline, c.multiline) << c.title;
    }
}

TEST(ViewKeys, AnEmptyViewIgnoresItemKeysUnlessItemsAreMarked) {
    AppFixture fixture;
    const std::int64_t id = fixture.add_item("Elsewhere");
    App& app = fixture.start();
    // The item exists but the search hides it, so there is no current row although the document is
    // not empty.
    app.search = "nothing matches this";
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_TRUE(app.items.empty());
    for (KeyPress pressed : {key(KeyCode::Enter), ch(U'c'), fn(3), key(KeyCode::Delete), ch(U'e'),
                             fn(5), fn(6), ch(U' '), ch(U'd'), ch(U'r')}) {
        ASSERT_TRUE(succeeded(app.handle_key(pressed)));
        EXPECT_TRUE(app.mode.is<Mode::View>()) << key_event_to_macro_text(pressed);
        EXPECT_EQ(app.status, kReady) << key_event_to_macro_text(pressed);
    }
    app.preferences.confirm_destructive = false;
    // Delete works on the marks before it looks at the current row, so it reaches an item that the
    // view does not show, and clears the mark afterwards.
    app.marked.insert(id);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Delete))));
    EXPECT_EQ(app.status, "Moved 1 item(s) to Trash");
    EXPECT_TRUE(app.marked.empty());
}

TEST(ViewKeys, CtrlSCheckpointsAndQQuits) {
    AppFixture fixture;
    App& app = fixture.start();
    // Ctrl-s saves without quitting. Quitting needs the small q: a capital Q is ignored, and q
    // only sets the flag while handle_key still reports success.
    ASSERT_TRUE(succeeded(app.handle_key(ctrl(U's'))));
    EXPECT_EQ(app.status, "Saved and checkpointed");
    EXPECT_FALSE(app.quit);
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'Q', kShift))));
    EXPECT_FALSE(app.quit);
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'q'))));
    EXPECT_TRUE(app.quit);
}

TEST(ViewKeys, EscClearsASearchOrDoesNothing) {
    AppFixture fixture;
    add_items(fixture, 3);
    App& app = fixture.start();
    // Without a search Esc must not reload anything, which the unchanged generation shows.
    const auto generation = app.content_generation();
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Esc))));
    EXPECT_EQ(app.status, kReady);
    EXPECT_EQ(app.content_generation(), generation);

    // Only one of the three items matches, so the return to three after Esc proves that the list
    // was loaded again and not just the search text emptied.
    app.search = "Item 2";
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_EQ(app.items.size(), 1u);
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Esc))));
    EXPECT_EQ(app.status, "Search cleared");
    EXPECT_TRUE(app.search.empty());
    EXPECT_EQ(app.items.size(), 3u);
}

TEST(ViewKeys, ViewSwitchKeys) {
    AppFixture fixture;
    add_items(fixture, 1);
    App& app = fixture.start();
    const std::size_t last = app.views.size() - 1;
    struct Step {
        KeyPress key;
        std::size_t view;
    };
    // The steps build on each other in one App. From view 0, [ wraps to the last view and ] wraps
    // back to 0; l goes on to 1, h returns to 0, and Ctrl-h acts like h and wraps to the last
    // again.
    for (const Step& step : {Step{ch(U'['), last}, Step{ch(U']'), 0}, Step{ch(U'l'), 1},
                             Step{ch(U'h'), 0}, Step{ch(U'h', kControl), last}}) {
        ASSERT_TRUE(succeeded(app.handle_key(step.key)));
        EXPECT_EQ(app.view_index, step.view) << key_event_to_macro_text(step.key);
        EXPECT_EQ(app.status, "View: " + app.views[step.view].name);
    }
}

// Stores four items before the App starts, so ids[0] to ids[3] are Item 1 to Item 4. Each test
// starts the App itself and may then change the Trash policy.
class DeleteKey : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 4; ++i) ids.push_back(fixture.add_item("Item " + std::to_string(i)));
    }
    // Call this after fixture.start(), since it reads the running App's settings. The policy goes
    // both to the document and to the App's own copy, which keeps the two in step. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void use_policy(TrashPolicy policy) {
        DocumentSettings settings = fixture.app().settings;
        settings.trash_policy = policy;
        ASSERT_TRUE(succeeded(fixture.app().document.save_settings(settings)));
        fixture.app().settings = settings;
    }
    AppFixture fixture;
    std::vector<std::int64_t> ids;
};

TEST_F(DeleteKey, MovesTheCurrentItemToTheTrash) {
    App& app = fixture.start();
    // Row 1 is Item 2. After the deletion the cursor keeps its row number, so it rests on Item 3,
    // which has moved up.
    app.selected_row = 1;
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Delete))));
    EXPECT_EQ(app.status, "Moved 1 item(s) to Trash");
    EXPECT_EQ(app.items.size(), 3u);
    EXPECT_EQ(app.selected_row, 1u);
    EXPECT_EQ(app.items[1].text, "Item 3");
}

TEST_F(DeleteKey, AsksUnderTheImmediatePolicyWithConfirmationsOn) {
    App& app = fixture.start();
    use_policy(TrashPolicy::Immediate);
    // Marks take the place of the current row, so the question counts three items. Until it is
    // answered nothing changes: the marks and all four items are still there.
    app.marked = {ids[0], ids[2], ids[3]};
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Delete))));
    const auto* confirm = app.mode.get_if<Mode::Confirm>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->question, "Permanently delete 3 item(s)?");
    // The marks are kept in a sorted set, so the ids in the pending action come in ascending
    // order.
    const ConfirmAction expected{ConfirmAction::DeleteItems{{ids[0], ids[2], ids[3]}}};
    EXPECT_EQ(confirm->action, expected);
    EXPECT_EQ(app.marked.size(), 3u);
    EXPECT_EQ(app.items.size(), 4u);
}

TEST_F(DeleteKey, DeletesAtOnceUnderTheImmediatePolicyWithConfirmationsOff) {
    App& app = fixture.start();
    use_policy(TrashPolicy::Immediate);
    app.preferences.confirm_destructive = false;
    app.marked = {ids[0], ids[2], ids[3]};
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Delete))));
    EXPECT_EQ(app.status, "Permanently deleted 3 item(s)");
    EXPECT_TRUE(app.marked.empty());
    ASSERT_EQ(app.items.size(), 1u);
    // Going back from the first view wraps to the last one. It is empty because the items were
    // deleted outright and did not pass through the Trash.
    ASSERT_TRUE(succeeded(app.switch_view(-1)));  // the trash view
    EXPECT_TRUE(app.items.empty());
}

TEST_F(DeleteKey, RestoresOnATrashViewWithoutAsking) {
    App& app = fixture.start();
    // The items are discarded while the policy still puts them in the Trash, and only then does it
    // change to Immediate.
    ASSERT_TRUE(succeeded(app.discard_items({ids[1], ids[2]}, false)));
    use_policy(TrashPolicy::Immediate);
    app.view_index = view_named(app, "Trash");
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_EQ(app.items.size(), 2u);
    app.marked = {ids[1], ids[2]};
    // On a Trash view the same key restores. It does so without a question even though the policy
    // is Immediate and confirmations are left as they were at the start.
    ASSERT_TRUE(succeeded(app.handle_key(key(KeyCode::Delete))));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Restored 2 item(s)");
    EXPECT_TRUE(app.items.empty());
    EXPECT_TRUE(app.marked.empty());
}

// Builds a document with one item and a view whose columns refer to categories in several ways, so
// the tests can press e on each column and see which editor opens.
class CellEdit : public ::testing::Test {
protected:
    void SetUp() override {
        Document& document = fixture.document();
        auto hours =
            document.save_category(std::nullopt, "Hours", std::nullopt, "numeric", "", false);
        auto due = document.save_category(std::nullopt, "Due", std::nullopt, "date", "", false);
        ASSERT_TRUE(succeeded(hours));
        ASSERT_TRUE(succeeded(due));
        hours_id = *hours;
        due_id = *due;
        // A column keeps naming a category whose kind changed to standard later.
        auto later = document.save_category(std::nullopt, "Later", std::nullopt, "date", "", false);
        ASSERT_TRUE(succeeded(later));
        later_id = *later;
        item_id = fixture.add_item("Write the report");
        // A category value is passed either as a number or as a date text, with the other left
        // empty.
        ASSERT_TRUE(succeeded(document.set_category_value(item_id, hours_id, 8.0, std::nullopt)));
        ASSERT_TRUE(succeeded(document.set_category_value(item_id, due_id, std::nullopt,
                                                          "2026-12-28T09:00:00+00:00")));
        // The columns get the indexes 0 to 5 in this order, and the tests address them by index.
        // The first Hours column spells the name in small letters and must still find the
        // category.
        auto view = document.save_view(std::nullopt, "Hours", "list", "", "manual", true, "",
                                       "item:30,numeric[hours]:8,date[Due]:20,date[Later]:10,"
                                       "value[Hours]:8,when:20",
                                       "");
        ASSERT_TRUE(succeeded(view));
        // Passing an id changes the existing category instead of adding one. This comes after the
        // view is saved, so its date column is already stored when the kind changes.
        ASSERT_TRUE(succeeded(
            document.save_category(later_id, "Later", std::nullopt, "standard", "", false)));
    }
    // Both the check and the return value matter here: ASSERT cannot be used in a function that
    // returns something, so a failed reload is only recorded. Here Hours is the name of the view,
    // not the category.
    App& start_on_hours_view() {
        App& app = fixture.start();
        app.view_index = view_named(app, "Hours");
        EXPECT_TRUE(succeeded(app.reload()));
        return app;
    }
    // The result refers to the editor inside app.mode, so it is valid only until the mode changes;
    // the next call replaces it. Resetting the mode first closes an editor left by an earlier
    // call.
    const Mode::Editor& edit_column(App& app, std::size_t column) {
        app.mode = Mode::View{};
        app.selected_column = column;
        EXPECT_TRUE(succeeded(app.handle_key(ch(U'e'))));
        // If no editor opened, the caller gets this empty one, and its comparisons fail instead of
        // reading through a null pointer.
        static const Mode::Editor none{};
        const auto* editor = app.mode.get_if<Mode::Editor>();
        return editor ? *editor : none;
    }
    AppFixture fixture;
    std::int64_t hours_id = 0;
    std::int64_t due_id = 0;
    std::int64_t later_id = 0;
    std::int64_t item_id = 0;
};

TEST_F(CellEdit, OpensTheValueEditorOfTheColumnsCategory) {
    App& app = start_on_hours_view();
    struct Case {
        std::size_t column;
        EditorPurpose purpose;
        std::string title;
        std::string text;
    };
    // The purpose carries the category's present kind and not the one named by the column: column
    // 3 is a date column, but its category is now standard. Columns 0 and 5 belong to no category,
    // so e edits the item's text there.
    const std::vector<Case> cases{
        {1,
         {EditorPurpose::CategoryValue{item_id, hours_id, CategoryKind::Numeric}},
         "Hours value",
         "8"},
        {2,
         {EditorPurpose::CategoryValue{item_id, due_id, CategoryKind::Date}},
         "Due value",
         "2026-12-28T09:00:00+00:00"},
        {3,
         {EditorPurpose::CategoryValue{item_id, later_id, CategoryKind::Standard}},
         "Later value",
         ""},
        {4,
         {EditorPurpose::CategoryValue{item_id, hours_id, CategoryKind::Numeric}},
         "Hours value",
         "8"},
        {0, {EditorPurpose::EditText{item_id}}, "Edit item", "Write the report"},
        {5, {EditorPurpose::EditText{item_id}}, "Edit item", "Write the report"},
    };
    for (const Case& c : cases) {
        const Mode::Editor& editor = edit_column(app, c.column);
        EXPECT_EQ(editor.purpose, c.purpose) << c.column;
        EXPECT_EQ(editor.title, c.title) << c.column;
        EXPECT_EQ(editor.buffer.text(), c.text) << c.column;
        EXPECT_FALSE(editor.multiline);
    }
}

TEST_F(CellEdit, NumbersAreWrittenShortestWithoutExponent) {
    App& app = start_on_hours_view();
    // The text is the shortest that gives the same number back, so 0.1 shows no further digits,
    // and even 1e21 is written out with all its zeros.
    const std::vector<std::pair<double, std::string>> cases{
        {7.5, "7.5"}, {-0.25, "-0.25"}, {1e21, "1000000000000000000000"}, {0.1, "0.1"}};
    for (const auto& [number, text] : cases) {
        ASSERT_TRUE(
            succeeded(app.document.set_category_value(item_id, hours_id, number, std::nullopt)));
        // The value was written straight to the document, so the App must reload before the editor
        // can show it.
        ASSERT_TRUE(succeeded(app.reload()));
        EXPECT_EQ(edit_column(app, 1).buffer.text(), text);
    }
}

TEST_F(CellEdit, ADateColumnWhoseCategoryIsGoneEditsTheItem) {
    App& app = start_on_hours_view();
    app.category_selection = 3;
    // Deleting the category leaves the view's column in place, now naming nothing. Column 2 then
    // has no value to edit, and e falls back to the item's text.
    ASSERT_TRUE(succeeded(app.delete_category(due_id)));
    EXPECT_EQ(app.status, "Category deleted; its items were preserved");
    // The selection is an index, and it moves from 3 to 2 now that the list is one shorter.
    EXPECT_EQ(app.category_selection, 2u);
    EXPECT_EQ(find_category_by_name(app.categories, "Due"), nullptr);
    const Mode::Editor& editor = edit_column(app, 2);
    EXPECT_EQ(editor.title, "Edit item");
    EXPECT_EQ(editor.purpose, EditorPurpose{EditorPurpose::EditText{item_id}});
}

}  // namespace
}  // namespace zq
