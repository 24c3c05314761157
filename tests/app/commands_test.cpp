// The session commands: what each one changes and the status it reports.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
using testing_support::succeeded;

// Reduces the loaded rows to their texts in list order, so a single vector comparison checks which
// items are listed, how many there are and how they are ordered.
std::vector<std::string> texts(const App& app) {
    std::vector<std::string> result;
    for (const Item& item : app.items) result.push_back(item.text);
    return result;
}

// Calls submit_editor directly with a fixed title and opens no box, so the mode before the call is
// whatever the test left there. Only purpose and text vary between calls.
Status submit(App& app, EditorPurpose purpose, const std::string& text) {
    return app.submit_editor("Title", text, purpose);
}

TEST(SubmitEditor, ItemTextNoteAndSearch) {
    AppFixture fixture;
    const std::int64_t first = fixture.add_item("First");
    App& app = fixture.start();

    // The Editor mode is set by hand so that a refusal can be seen to leave the box open: three
    // blanks count as no text, the call fails and the mode is still Editor.
    app.mode = Mode::Editor{};
    auto empty = submit(app, {EditorPurpose::NewItem{}}, "   ");
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().message(), "item text cannot be empty");
    EXPECT_TRUE(app.mode.is<Mode::Editor>());

    // Item text loses its outer blanks, so "  Buy milk  " is stored as "Buy milk", and the new
    // item is listed after the existing one.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::NewItem{}}, "  Buy milk  ")));
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "Item captured and conditions/actions evaluated");
    EXPECT_EQ(texts(app), (std::vector<std::string>{"First", "Buy milk"}));

    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::EditText{first}}, "First, edited")));
    EXPECT_EQ(app.status, "Item updated and filing re-evaluated");
    EXPECT_EQ(app.items[0].text, "First, edited");

    // A note, unlike item text, is kept exactly as typed: the indentation of the second line and
    // the final newline both survive.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::Note{first}}, "line one\n  line two\n")));
    EXPECT_EQ(app.status, "Note saved");
    EXPECT_EQ(app.items[0].note, "line one\n  line two\n");

    // Row 1 is "Buy milk". The search that follows must cope with a list that becomes empty under
    // that position. Three blanks are a real filter here: they are not trimmed away, and no item
    // matches them.
    app.selected_row = 1;
    app.scroll_top = 1;
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::Search{}}, "   ")));
    EXPECT_EQ(app.status, "Filtering for \u201c   \u201d");
    EXPECT_EQ(app.search, "   ");
    EXPECT_TRUE(app.items.empty());

    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::Search{}}, "milk")));
    EXPECT_EQ(app.status, "Filtering for \u201cmilk\u201d");
    EXPECT_EQ(texts(app), std::vector<std::string>{"Buy milk"});

    // Only the empty string clears the search. "Buy milk" was row 0 of the filtered list and is
    // row 1 of the full one, so the selection has to follow the item and not the row number.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::Search{}}, "")));
    EXPECT_EQ(app.status, "Search cleared");
    EXPECT_EQ(app.items.size(), 2u);
    // The item current under the search stays current.
    EXPECT_EQ(app.selected_row, 1u);
}

// The editor keys may hand over the texts of the very box the commit closes.
TEST(SubmitEditor, ReadsNoArgumentAfterClosingTheBox) {
    AppFixture fixture;
    const std::int64_t item = fixture.add_item("Item");
    Document& document = fixture.document();
    auto hours = document.save_category(std::nullopt, "Hours", std::nullopt, "numeric", "", false);
    ASSERT_TRUE(succeeded(hours));
    ASSERT_TRUE(succeeded(document.save_macro(std::nullopt, "m", "{m}", "")));
    App& app = fixture.start();
    const std::int64_t macro = app.macros[0].id;
    // Most of these strings are too long for the usual inline string storage, so their characters
    // sit in heap memory that is released with the editor. The key and the number are padded with
    // blanks to reach that length, and trimming brings them back to F5 and 8. For the macro input
    // the long string is the variable name.
    const std::vector<std::pair<EditorPurpose, std::string>> boxes{
        {{EditorPurpose::NewItem{}}, "A long enough text to live on the heap"},
        {{EditorPurpose::EditText{item}}, "A long enough text to live on the heap"},
        {{EditorPurpose::Note{item}}, "A long enough text to live on the heap"},
        {{EditorPurpose::Search{}}, "A long enough text to live on the heap"},
        {{EditorPurpose::MacroSource{macro}}, "{m}a long enough text to live on the heap"},
        {{EditorPurpose::MacroKeyBinding{macro}}, "                 F5                 "},
        {{EditorPurpose::MacroInput{"%%A long enough name to live on the heap"}}, "x"},
        {{EditorPurpose::CategoryValue{item, *hours, CategoryKind::Numeric}},
         "                 8                  "},
    };
    for (const auto& [purpose, text] : boxes) {
        app.open_editor(purpose, "A long enough title to live on the heap", text, false);
        // This refers into app.mode, so the arguments of the call below come out of the very state
        // that submit_editor replaces. Copying the editor first would defeat the test. The failure
        // messages use the text from the table because the reference is no longer valid after the
        // call.
        const auto& editor = *app.mode.get_if<Mode::Editor>();
        ASSERT_TRUE(
            succeeded(app.submit_editor(editor.title, editor.buffer.text(), editor.purpose)))
            << text;
        // The check is only that the box has closed, because the purposes do not all lead to the
        // same screen: saving a macro source, for example, ends in the macro manager.
        EXPECT_FALSE(app.mode.is<Mode::Editor>()) << text;
    }
    EXPECT_EQ(app.macros[0].key_binding, "F5");
}

// Gives every test one item plus a numeric and a date category, all created in the document before
// the app starts. The ids are kept because the helpers address both the item and its values by id.
class ValueEditor : public ::testing::Test {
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
        item_id = fixture.add_item("Write the report");
        fixture.start();
    }
    // The kind is passed separately from the category id, so a test can hand over a kind that
    // differs from the one the category was created with.
    Status enter_value(std::int64_t category, CategoryKind kind, const std::string& text) {
        return submit(fixture.app(), {EditorPurpose::CategoryValue{item_id, category, kind}}, text);
    }
    // Reads the value back from the document and not from the loaded rows, so the tests see what
    // was really stored. An empty result means the item has no value for that category, which is
    // how a cleared value shows.
    std::optional<ItemValue> value_of(std::int64_t category) {
        auto values = fixture.app().document.item_values(item_id);
        // A fatal ASSERT cannot be used here: in GoogleTest it returns from the function without a
        // value, so it only compiles in functions returning void.
        EXPECT_TRUE(succeeded(values));
        for (const ItemValue& value : *values)
            if (value.category_id == category) return value;
        return std::nullopt;
    }
    AppFixture fixture;
    std::int64_t hours_id = 0;
    std::int64_t due_id = 0;
    std::int64_t item_id = 0;
};

TEST_F(ValueEditor, DatesAreStoredInLocalTimeOrReadAsPhrases) {
    // The outer blanks are dropped and 10:30 at an offset of +05:30 becomes 05:00 in UTC. The half
    // second typed as .5 is stored with three digits as .500.
    ASSERT_TRUE(
        succeeded(enter_value(due_id, CategoryKind::Date, " 2027-01-05T10:30:00.5+05:30 ")));
    EXPECT_EQ(fixture.app().status, "Date category value saved");
    // The same instant in the local zone (UTC here), in the stored spelling.
    EXPECT_EQ(value_of(due_id)->date, "2027-01-05T05:00:00.500+00:00");

    // The fixture's today is Saturday 26 December 2026.
    ASSERT_TRUE(succeeded(enter_value(due_id, CategoryKind::Date, "friday")));
    // The Friday after Saturday 26 December 2026 is six days later, 1 January 2027, so the phrase
    // also crosses a year. Only the date part is compared, which leaves the time of day open.
    ASSERT_TRUE(value_of(due_id)->date.has_value());
    EXPECT_TRUE(value_of(due_id)->date->starts_with("2027-01-01T")) << *value_of(due_id)->date;

    // The message quotes the word after trimming: "  soon " is reported as "soon".
    auto refused = enter_value(due_id, CategoryKind::Date, "  soon ");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "unrecognized date or time soon");

    // Blank text is not an unreadable date but a request to clear, so the call succeeds and the
    // stored value disappears.
    ASSERT_TRUE(succeeded(enter_value(due_id, CategoryKind::Date, "  ")));
    EXPECT_FALSE(value_of(due_id).has_value());
}

TEST_F(ValueEditor, NumbersReadWithTheSharedReader) {
    ASSERT_TRUE(succeeded(enter_value(hours_id, CategoryKind::Numeric, " 8 ")));
    EXPECT_EQ(fixture.app().status, "Numeric category value saved");
    EXPECT_EQ(value_of(hours_id)->numeric, 8.0);
    // The loaded row must show the new number as well, so saving has to refresh the list and not
    // just write to the document.
    EXPECT_EQ(fixture.app().items[0].value, 8.0);

    ASSERT_TRUE(succeeded(enter_value(hours_id, CategoryKind::Numeric, "-1.5e2")));
    EXPECT_EQ(value_of(hours_id)->numeric, -150.0);

    // Infinity is accepted as a number. It also stays in place as the known value that the refused
    // inputs below must not overwrite.
    ASSERT_TRUE(succeeded(enter_value(hours_id, CategoryKind::Numeric, "inf")));
    EXPECT_EQ(value_of(hours_id)->numeric, INFINITY);

    // The causes tell two refusals apart. Text that is no number, such as "eight", carries the
    // reader's own error beneath the message, while "nan" is turned down with no cause. "8 h"
    // shows that a valid number followed by other text is refused as a whole.
    struct Refusal {
        std::string text;
        std::vector<std::string> causes;
    };
    for (const Refusal& refusal :
         {Refusal{"nan", {}}, Refusal{"NaN", {}}, Refusal{"eight", {"invalid float literal"}},
          Refusal{"8 h", {"invalid float literal"}}}) {
        // Set again in each round, so that a status written by any one of the refused inputs would
        // be noticed.
        fixture.app().status = "before";
        auto refused = enter_value(hours_id, CategoryKind::Numeric, refusal.text);
        ASSERT_FALSE(refused.ok()) << refusal.text;
        EXPECT_EQ(refused.error().message(), "numeric category value must be a number");
        EXPECT_EQ(refused.error().causes(), refusal.causes) << refusal.text;
        EXPECT_EQ(fixture.app().status, "before");
        EXPECT_EQ(value_of(hours_id)->numeric, INFINITY);
    }

    ASSERT_TRUE(succeeded(enter_value(hours_id, CategoryKind::Numeric, "")));
    EXPECT_FALSE(value_of(hours_id).has_value());
}

TEST_F(ValueEditor, StandardCategoriesHoldNoValues) {
    // The category itself was created as numeric. The refusal follows from the kind carried in the
    // purpose, so even the valid number "8" is rejected.
    auto refused = enter_value(hours_id, CategoryKind::Standard, "8");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "standard categories do not hold values");
}

TEST(SubmitEditor, MacroSourceAndKeyBinding) {
    AppFixture fixture;
    ASSERT_TRUE(succeeded(fixture.document().save_macro(std::nullopt, "alpha", "{alpha}j", "F5")));
    App& app = fixture.start();
    const std::int64_t alpha = app.macros[0].id;

    // No id means a new macro. Its name is reported in lower case as "beta", while the source
    // keeps the spelling "{Beta}". The selection moves to the saved macro, here row 1.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::MacroSource{std::nullopt}}, "{Beta}\nk")));
    EXPECT_EQ(app.status, "Macro beta saved");
    EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    ASSERT_EQ(app.macros.size(), 2u);
    EXPECT_EQ(app.macro_selection, 1u);
    EXPECT_EQ(app.macros[1].source, "{Beta}\nk");

    // Saving the source of an existing macro moves the selection to it, from row 1 back to row 0,
    // and must carry over its F5 binding, which the source text does not contain.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::MacroSource{alpha}}, "{alpha}jj")));
    EXPECT_EQ(app.macro_selection, 0u);
    EXPECT_EQ(app.macros[0].source, "{alpha}jj");
    EXPECT_EQ(app.macros[0].key_binding, "F5");

    auto unparsable = submit(app, {EditorPurpose::MacroSource{alpha}}, "jj");
    ASSERT_FALSE(unparsable.ok());
    EXPECT_EQ(unparsable.error().message(), "macro source must start with {macroname}");

    // The selection is placed on the other macro to show that saving a binding, unlike saving a
    // source, leaves it alone. The binding is trimmed but keeps its braces, and the key lookup
    // still matches "{F5}" to function key 5.
    app.macro_selection = 1;
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::MacroKeyBinding{alpha}}, "  {F5} ")));
    EXPECT_EQ(app.status, "Macro key binding saved");
    EXPECT_EQ(app.macros[0].key_binding, "{F5}");
    EXPECT_EQ(app.macro_selection, 1u);
    EXPECT_EQ(find_macro_for_key(app.macros, KeyPress::function(5))->id, alpha);

    // Blank text removes the binding. The stored string becomes empty, and the lookup then returns
    // a null pointer, which callers have to expect for a key that is not bound.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::MacroKeyBinding{alpha}}, "   ")));
    EXPECT_EQ(app.macros[0].key_binding, "");
    EXPECT_EQ(find_macro_for_key(app.macros, KeyPress::function(5)), nullptr);

    auto bad = submit(app, {EditorPurpose::MacroKeyBinding{alpha}}, "{Nonsense}");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message(), "unsupported macro key binding \u201c{Nonsense}\u201d");

    // The binding of a macro deleted while its box was open saves the macro anew
    // under its name, with the source it had.
    ASSERT_TRUE(succeeded(
        submit(app, {EditorPurpose::MacroKeyBinding(alpha + 100, "gone", "{gone}x")}, "F6")));
    EXPECT_EQ(app.status, "Macro key binding saved");
    // The id alpha + 100 belongs to no macro here, so the list grows from two entries to three,
    // built from the name and source carried in the purpose.
    ASSERT_EQ(app.macros.size(), 3u);
    EXPECT_EQ(app.macros[2].name, "gone");
    EXPECT_EQ(app.macros[2].source, "{gone}x");
    EXPECT_EQ(app.macros[2].key_binding, "F6");
}

TEST(SubmitEditor, MacroInputAnswersTheRunAndReturns) {
    AppFixture fixture;
    ASSERT_TRUE(succeeded(
        fixture.document().save_macro(std::nullopt, "ask", "{ask}{INPUTTEXT;Name;%N}", "")));
    App& app = fixture.start();
    app.status = "kept";
    // No macro has been started yet, so there is no run to receive the answer. The call still
    // succeeds and ends on the main screen.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::MacroInput{"%N"}}, "x")));
    EXPECT_TRUE(app.mode.is<Mode::View>());

    ASSERT_TRUE(succeeded(app.start_macro("ask")));
    // The run is put into its waiting state by hand instead of being stepped to the input command.
    // Help is the saved screen because a return to it cannot be confused with the fallback to the
    // main screen.
    app.macro_run->set_waiting(true);
    app.macro_saved_mode = Mode{Mode::Help{}};
    app.status = "kept";
    // The answer goes into the run's globals with its blanks intact, because a macro may depend on
    // the exact text. Clearing the waiting flag lets the run go on, and the status is not touched.
    ASSERT_TRUE(succeeded(submit(app, {EditorPurpose::MacroInput{"%%ANSWER"}}, " Ada ")));
    EXPECT_EQ(app.mode, Mode{Mode::Help{}});
    EXPECT_FALSE(app.macro_saved_mode.has_value());
    EXPECT_FALSE(app.macro_run->waiting());
    EXPECT_EQ(app.macro_run->globals().at("%%ANSWER"), " Ada ");
    EXPECT_EQ(app.status, "kept");
}

TEST(ItemCommands, DoneWithMarksInAnotherView) {
    AppFixture fixture;
    const std::int64_t call = fixture.add_item("Call the bank");
    const std::int64_t plain = fixture.add_item("Plain note");
    App& app = fixture.start();
    // Both items are marked, but the Tasks view lists only the call. The reported count of 2
    // therefore shows that the marks decide what is completed, not the visible rows.
    app.marked = {call, plain};
    app.view_index = view_named(app, "Tasks");
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_EQ(texts(app), std::vector<std::string>{"Call the bank"});

    ASSERT_TRUE(succeeded(app.handle_key(ch(U'd'))));
    EXPECT_EQ(app.status, "Updated 2 item(s)");
    // The marks are used up by the command, and the finished call drops out of Tasks, which leaves
    // the list empty for the last step.
    EXPECT_TRUE(app.marked.empty());
    EXPECT_TRUE(app.items.empty());
    auto loaded = app.document.load_item(plain);
    ASSERT_TRUE(succeeded(loaded));
    EXPECT_TRUE((*loaded)->done.has_value());

    // With no marks and no current row there is nothing to act on. That counts as success, and the
    // old status stays so that no change is reported.
    app.status = "unchanged";
    ASSERT_TRUE(succeeded(app.toggle_done_targets()));
    EXPECT_EQ(app.status, "unchanged");
}

TEST(ItemCommands, MarkingCountsAndDoesNoReload) {
    AppFixture fixture;
    fixture.add_item("One");
    fixture.add_item("Two");
    App& app = fixture.start();
    // The generation goes up when content is loaded again, so an equal number at the end proves
    // that marking changed only the app's own set.
    const auto generation = app.content_generation();
    ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
    EXPECT_EQ(app.status, "1 item(s) marked");
    app.selected_row = 1;
    // F7 and the space bar toggle the same mark: F7 adds the second row and the space bar then
    // removes it, so the count goes 1, 2, 1.
    ASSERT_TRUE(succeeded(app.handle_key(KeyPress::function(7))));
    EXPECT_EQ(app.status, "2 item(s) marked");
    ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
    EXPECT_EQ(app.status, "1 item(s) marked");
    EXPECT_EQ(app.marked, std::set<std::int64_t>{app.items[0].id});
    EXPECT_EQ(app.content_generation(), generation);
}

TEST(ItemCommands, DiscardAndRestoreStatuses) {
    AppFixture fixture;
    const std::int64_t one = fixture.add_item("One");
    const std::int64_t two = fixture.add_item("Two");
    const std::int64_t three = fixture.add_item("Three");
    App& app = fixture.start();
    // Only one of the two items is marked. The command follows the ids it is given and clears the
    // marks afterwards.
    app.marked = {one};
    ASSERT_TRUE(succeeded(app.discard_items({one, two}, false)));
    EXPECT_EQ(app.status, "Moved 2 item(s) to Trash");
    EXPECT_TRUE(app.marked.empty());
    EXPECT_EQ(texts(app), std::vector<std::string>{"Three"});

    ASSERT_TRUE(succeeded(app.discard_items({two}, true)));
    EXPECT_EQ(app.status, "Restored 1 item(s)");

    // The policy is written to the document and to the app's copy, so both agree whichever one the
    // command reads. Under Immediate the item skips the trash.
    DocumentSettings settings = app.settings;
    settings.trash_policy = TrashPolicy::Immediate;
    ASSERT_TRUE(succeeded(app.document.save_settings(settings)));
    app.settings = settings;
    ASSERT_TRUE(succeeded(app.discard_items({three}, false)));
    EXPECT_EQ(app.status, "Permanently deleted 1 item(s)");
    // Loading a deleted item is not an error: the call succeeds and holds an empty optional, so
    // both layers have to be checked.
    auto gone = app.document.load_item(three);
    ASSERT_TRUE(succeeded(gone));
    EXPECT_FALSE(gone->has_value());
}

TEST(ItemCommands, EmptyingTheTrashDropsMarksOfDeletedItems) {
    AppFixture fixture;
    const std::int64_t kept = fixture.add_item("Kept");
    const std::int64_t trashed = fixture.add_item("Trashed");
    fixture.add_item("Also trashed");
    App& app = fixture.start();
    ASSERT_TRUE(succeeded(app.discard_items({trashed, app.items[2].id}, false)));
    app.view_index = view_named(app, "Trash");
    ASSERT_TRUE(succeeded(app.reload()));
    // One mark is on an item about to be deleted and one on a live item outside the trash. Only
    // the first may go, since a mark left behind would name an item that no longer exists.
    app.marked = {trashed, kept};
    app.mode =
        Mode::Confirm{"Permanently empty Trash?", ConfirmAction{ConfirmAction::EmptyTrash{}}};

    ASSERT_TRUE(succeeded(app.empty_trash()));
    EXPECT_EQ(app.status, "Permanently removed 2 Trash item(s)");
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.marked, std::set<std::int64_t>{kept});

    // With only the mark of the live item left, d completes that one.
    app.view_index = 0;
    ASSERT_TRUE(succeeded(app.reload()));
    // The marks are cleared here, so d falls back to the current item. Emptying a trash that is
    // already empty succeeds and reports 0.
    app.marked.clear();
    ASSERT_TRUE(succeeded(app.empty_trash()));
    EXPECT_EQ(app.status, "Permanently removed 0 Trash item(s)");
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'd'))));
    EXPECT_EQ(app.status, "Updated 1 item(s)");
}

TEST(ItemCommands, MarkInTrashEmptyItThenDActsOnTheCurrentItem) {
    AppFixture fixture;
    fixture.add_item("Live");
    const std::int64_t trashed = fixture.add_item("Trashed");
    App& app = fixture.start();
    ASSERT_TRUE(succeeded(app.discard_items({trashed}, false)));
    app.view_index = view_named(app, "Trash");
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_TRUE(succeeded(app.handle_key(ch(U' '))));
    EXPECT_EQ(app.marked, std::set<std::int64_t>{trashed});
    ASSERT_TRUE(succeeded(app.empty_trash()));
    EXPECT_TRUE(app.marked.empty());

    app.view_index = 0;
    ASSERT_TRUE(succeeded(app.reload()));
    // If the mark of the deleted item had survived, d would aim at that id instead of the current
    // row. The count and the done date of the live item show that it did not.
    ASSERT_TRUE(succeeded(app.handle_key(ch(U'd'))));
    EXPECT_EQ(app.status, "Updated 1 item(s)");
    auto live = app.document.load_item(app.items[0].id);
    ASSERT_TRUE(succeeded(live));
    EXPECT_TRUE((*live)->done.has_value());
}

TEST(ItemCommands, PrerequisiteCandidatesComeFromTheFirstListView) {
    AppFixture fixture;
    fixture.add_item("Call one");
    fixture.add_item("Call two");
    fixture.add_item("Plain");
    App& app = fixture.start();
    app.view_index = view_named(app, "Tasks");
    ASSERT_TRUE(succeeded(app.reload()));
    ASSERT_TRUE(succeeded(app.open_prerequisites()));
    const auto* picker = app.mode.get_if<Mode::Prerequisites>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->item_id, app.items[0].id);
    EXPECT_EQ(picker->selected, 0u);
    std::vector<std::string> candidates;
    for (const ItemTextRow& candidate : picker->candidates)
        candidates.push_back(candidate.text);
    // Three items minus the one being edited leave two candidates. "Plain" is among them although
    // Tasks, the view on screen, is not expected to list it.
    EXPECT_EQ(candidates.size(), 2u);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), app.items[0].text), 0);
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), "Plain"), 1);
}

TEST(ViewCommands, SwitchingWrapsClearsTheSearchAndStartsAtTheTop) {
    AppFixture fixture;
    fixture.add_item("One");
    const std::int64_t two = fixture.add_item("Two");
    App& app = fixture.start();
    // The trash lists the second item only, which is also the current one here.
    ASSERT_TRUE(succeeded(app.discard_items({two}, false)));
    ASSERT_TRUE(succeeded(app.discard_items({two}, true)));
    // The search is set directly and applied by the reload, and the column is moved off 0, so that
    // the switch has both to reset.
    app.search = "Tw";
    ASSERT_TRUE(succeeded(app.reload()));
    app.selected_column = 2;
    // Stepping back from index 0 wraps to the last view, and the step forward from there wraps to
    // index 0 again.
    ASSERT_TRUE(succeeded(app.switch_view(-1)));
    EXPECT_EQ(app.view_index, app.views.size() - 1);
    EXPECT_EQ(app.status, "View: Trash");
    EXPECT_TRUE(app.search.empty());
    EXPECT_EQ(app.selected_column, 0u);

    ASSERT_TRUE(succeeded(app.switch_view(1)));
    EXPECT_EQ(app.view_index, 0u);
    EXPECT_EQ(app.status, "View: All Items");
    // The round trip starts on row 1 and ends on row 0, so a view's earlier position is not
    // restored when it is shown again.
    app.selected_row = 1;
    ASSERT_TRUE(succeeded(app.switch_view(1)));
    ASSERT_TRUE(succeeded(app.switch_view(-1)));
    EXPECT_EQ(app.selected_row, 0u);
    EXPECT_EQ(app.scroll_top, 0u);
}

TEST(ViewCommands, DeletingViewsDownToTheLast) {
    AppFixture fixture;
    App& app = fixture.start();
    // The view on screen and the manager's selection both point at the view being deleted, and
    // both must fall back to 0 instead of keeping an index into the changed list.
    app.view_index = 3;
    app.view_selection = 3;
    ASSERT_TRUE(succeeded(app.delete_view(app.views[3].id)));
    EXPECT_EQ(app.status, "View deleted");
    EXPECT_TRUE(app.mode.is<Mode::ViewManager>());
    EXPECT_EQ(app.view_index, 0u);
    EXPECT_EQ(app.view_selection, 0u);
    EXPECT_EQ(app.views.size(), 5u);
    while (app.views.size() > 1) ASSERT_TRUE(succeeded(app.delete_view(app.views.back().id)));
    app.status = "before";
    // A view must remain for the app to show, so the last one is refused, and the status stays as
    // it was.
    auto last = app.delete_view(app.views[0].id);
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(last.error().message(), "the last view cannot be deleted");
    EXPECT_EQ(app.status, "before");
}

TEST(DeleteCommands, ACategoryGoesWithWhatHangsOnIt) {
    AppFixture fixture;
    const std::int64_t call = fixture.add_item("Call the bank");
    App& app = fixture.start();
    const Category* calls = find_category_by_name(app.categories, "Calls");
    ASSERT_NE(calls, nullptr);
    // The id is copied before the deletion because the pointer refers into app.categories, whose
    // contents change when the category goes.
    const std::int64_t calls_id = calls->id;
    // The item got this category from its text alone. Without this check, the later ones for its
    // absence could pass without proving anything.
    ASSERT_TRUE(item_has_category_id(app.items[0], calls_id));
    app.category_selection = 0;
    ASSERT_TRUE(succeeded(app.delete_category(calls_id)));
    EXPECT_EQ(app.status, "Category deleted; its items were preserved");
    EXPECT_TRUE(app.mode.is<Mode::CategoryManager>());
    EXPECT_EQ(app.category_selection, 0u);
    EXPECT_EQ(find_category_by_name(app.categories, "Calls"), nullptr);
    ASSERT_EQ(app.items.size(), 1u);
    EXPECT_FALSE(item_has_category_id(app.items[0], calls_id));
    // The document is asked as well, since a row without the category would not prove that the
    // stored assignment is gone.
    auto assigned = app.document.assigned_category_ids(call);
    ASSERT_TRUE(succeeded(assigned));
    EXPECT_EQ(std::count(assigned->begin(), assigned->end(), calls_id), 0);
}

TEST(DeleteCommands, AMacroAndTheSelectionBelowIt) {
    AppFixture fixture;
    ASSERT_TRUE(succeeded(fixture.document().save_macro(std::nullopt, "a", "{a}", "")));
    ASSERT_TRUE(succeeded(fixture.document().save_macro(std::nullopt, "b", "{b}", "")));
    App& app = fixture.start();
    // Macros are not part of the item content, so neither deletion may cause a reload. The
    // selection moves from row 1 to 0 when the last row goes, and stays 0 once the list is empty.
    const auto generation = app.content_generation();
    app.macro_selection = 1;
    ASSERT_TRUE(succeeded(app.delete_macro(app.macros[1].id)));
    EXPECT_EQ(app.status, "Macro deleted");
    EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    EXPECT_EQ(app.macro_selection, 0u);
    ASSERT_TRUE(succeeded(app.delete_macro(app.macros[0].id)));
    EXPECT_TRUE(app.macros.empty());
    EXPECT_EQ(app.macro_selection, 0u);
    EXPECT_EQ(app.content_generation(), generation);
}

// Both macros stop at GETKEY, which keeps a run alive for the tests to inspect. "setter" first
// gives the global %%X the value 5, while "other" sets nothing, so any stored %%X must come from
// "setter".
class MacroCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Document& document = fixture.document();
        ASSERT_TRUE(succeeded(
            document.save_macro(std::nullopt, "setter", "{setter}{LET;%%X;5}{GETKEY;%K}", "")));
        ASSERT_TRUE(
            succeeded(document.save_macro(std::nullopt, "other", "{other}{GETKEY;%K}", "")));
        fixture.start();
    }
    // Needs a run to be present, since macro_run is dereferenced unchecked. The limit of ten steps
    // keeps a macro that never waits from hanging the test.
    void step_until_waiting() {
        App& app = fixture.app();
        for (int i = 0; i < 10 && !app.macro_run->waiting(); ++i)
            ASSERT_TRUE(succeeded(app.macro_run->step(MacroHostContext{})));
    }
    StoredMacroVariables stored_variables() {
        auto variables = fixture.app().document.load_macro_variables();
        EXPECT_TRUE(succeeded(variables));
        return *variables;
    }
    AppFixture fixture;
};

TEST_F(MacroCommands, StartingFromAManagerWithoutASavedScreenRunsOnTheMainScreen) {
    App& app = fixture.app();
    app.mode = Mode::MacroManager{};
    // These stand for leftovers of an earlier run. A start must clear both, or the new macro would
    // see a key it never received and later return to the wrong screen.
    app.key_hit = true;
    app.macro_saved_mode = Mode{Mode::Help{}};
    ASSERT_TRUE(succeeded(app.start_macro("setter")));
    EXPECT_EQ(app.status, "Running macro setter");
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_FALSE(app.key_hit);
    EXPECT_FALSE(app.macro_saved_mode.has_value());

    app.mode = Mode::MacroManager{};
    // With a screen saved by the manager, the macro begins there instead of on the main screen.
    // The saved screen is used only once.
    app.manager_saved_mode = Mode{Mode::Help{}};
    ASSERT_TRUE(succeeded(app.start_macro("other")));
    EXPECT_TRUE(app.mode.is<Mode::Help>());
    EXPECT_FALSE(app.manager_saved_mode.has_value());

    // Only the manager gives way to another screen. A macro started from the menu runs with the
    // menu still open.
    app.mode = Mode::Menu{};
    ASSERT_TRUE(succeeded(app.start_macro("other")));
    EXPECT_TRUE(app.mode.is<Mode::Menu>());
}

TEST_F(MacroCommands, AFailedStartChangesNothing) {
    App& app = fixture.app();
    // A run is already present, so the failed start has something to lose: an unknown name must be
    // noticed before the old run is replaced.
    ASSERT_TRUE(succeeded(app.start_macro("other")));
    app.mode = Mode::MacroManager{};
    app.status = "before";
    EXPECT_FALSE(app.start_macro("missing").ok());
    EXPECT_EQ(app.status, "before");
    EXPECT_TRUE(app.mode.is<Mode::MacroManager>());
    ASSERT_TRUE(app.macro_run.has_value());
}

TEST_F(MacroCommands, AReplacedRunKeepsItsVariablesUnsaved) {
    App& app = fixture.app();
    ASSERT_TRUE(succeeded(app.start_macro("setter")));
    step_until_waiting();
    EXPECT_EQ(app.macro_run->globals().at("%%X"), "5");
    // The replaced run takes its %%X with it. The stop below can store only what "other" holds,
    // which is nothing, so the document stays empty.
    ASSERT_TRUE(succeeded(app.start_macro("other")));
    EXPECT_TRUE(app.macro_globals.empty());
    ASSERT_TRUE(succeeded(app.stop_macro("Macro interrupted")));
    EXPECT_TRUE(stored_variables().empty());
}

TEST_F(MacroCommands, StoppingStoresTheVariablesAndLeavesTheMacroScreens) {
    App& app = fixture.app();
    ASSERT_TRUE(succeeded(app.start_macro("setter")));
    step_until_waiting();
    app.mode = Mode::MacroGetKey{"%K"};
    app.key_hit = true;
    ASSERT_TRUE(succeeded(app.stop_macro("Macro canceled")));
    EXPECT_EQ(app.status, "Macro canceled");
    EXPECT_FALSE(app.macro_run.has_value());
    EXPECT_FALSE(app.key_hit);
    EXPECT_TRUE(app.mode.is<Mode::View>());
    // Stopping hands the run's globals to the app, for the next macro, and writes them to the
    // document as well.
    EXPECT_EQ(app.macro_globals.at("%%X"), "5");
    EXPECT_EQ(stored_variables().at("%%X"), "5");

    // A saved screen wins whenever there is one. Without it, screens that belong to a macro fall
    // back to the main screen, and the others stay. The first stop already ended the run, so these
    // rounds also show that stopping without one succeeds.
    struct Case {
        Mode before;
        std::optional<Mode> saved;
        Mode after;
    };
    // This box and the next are both editors and differ only in purpose. The macro's question is
    // closed, but a note being written must stay open, or its text would be lost.
    const Mode input_box{
        Mode::Editor{EditorPurpose{EditorPurpose::MacroInput{"%A"}}, "Ask", EditBuffer{}, false}};
    const Mode note_box{
        Mode::Editor{EditorPurpose{EditorPurpose::Note{1}}, "Note", EditBuffer{}, true}};
    const std::vector<Case> cases{
        {Mode{Mode::MacroBox{"t", "m"}}, std::nullopt, Mode{Mode::View{}}},
        {Mode{Mode::MacroMenu{}}, std::nullopt, Mode{Mode::View{}}},
        {input_box, std::nullopt, Mode{Mode::View{}}},
        {note_box, std::nullopt, note_box},
        {Mode{Mode::Help{}}, std::nullopt, Mode{Mode::Help{}}},
        {Mode{Mode::MacroBox{"t", "m"}}, Mode{Mode::Menu{}}, Mode{Mode::Menu{}}},
    };
    for (const Case& c : cases) {
        app.mode = c.before;
        app.macro_saved_mode = c.saved;
        ASSERT_TRUE(succeeded(app.stop_macro("Stopped")));
        EXPECT_EQ(app.mode, c.after) << c.before.index();
        EXPECT_FALSE(app.macro_saved_mode.has_value());
    }
}

TEST_F(MacroCommands, LearnStartsFreshOrAppendsAndReturnsToTheSavedScreen) {
    App& app = fixture.app();
    // There are only two macros, so row 5 selects nothing, and learning must neither start nor
    // change the status.
    app.macro_selection = 5;
    app.status = "before";
    app.start_learn(false);
    EXPECT_FALSE(app.learn.has_value());
    EXPECT_EQ(app.status, "before");

    app.macro_selection = 1;
    app.mode = Mode::MacroManager{};
    // False starts over: the source is just the name header and a newline, without the old GETKEY.
    // True, used further down, begins with the full stored source so that new keys are added to
    // it.
    app.start_learn(false);
    ASSERT_TRUE(app.learn.has_value());
    EXPECT_EQ(app.learn->source, "{other}\n");
    EXPECT_EQ(app.learn->macro_name, "other");
    EXPECT_EQ(app.learn->macro_id, app.macros[1].id);
    EXPECT_TRUE(app.mode.is<Mode::View>());
    EXPECT_EQ(app.status, "LEARN other \u2014 Ctrl-G stops and saves");

    // Opened with Ctrl-g from the help screen: LEARN goes back there, and the
    // screen saved for the manager is used up.
    app.learn.reset();
    app.mode = Mode::Help{};
    ASSERT_TRUE(succeeded(app.handle_key(ctrl(U'g'))));
    app.macro_selection = 0;
    app.start_learn(true);
    EXPECT_EQ(app.learn->source, "{setter}{LET;%%X;5}{GETKEY;%K}");
    EXPECT_TRUE(app.mode.is<Mode::Help>());
    EXPECT_FALSE(app.manager_saved_mode.has_value());
}

// Screens and movement read nothing; a data command reloads exactly once.
TEST(CommandCosts, ScreensReloadNothingAndDataCommandsOnce) {
    AppFixture fixture;
    fixture.add_item("Call the bank");
    fixture.add_item("Two");
    fixture.add_item("Three");
    App& app = fixture.start();
    // With confirmation on, the destructive keys could stop at a question first, and the exact
    // count of reloads below would no longer hold.
    app.preferences.confirm_destructive = false;

    for (KeyPress pressed :
         {ch(U'n'), KeyPress::function(10), ch(U'?'), KeyPress::function(8), KeyPress::function(9),
          ch(U'c'), KeyPress::function(6), KeyPress::function(5), ch(U'/'), ch(U'e'), ch(U' '),
          KeyPress::named(KeyCode::End), KeyPress::named(KeyCode::PageUp), ch(U'j'),
          KeyPress::named(KeyCode::Right), ctrl(U'g')}) {
        // Earlier keys may have opened a box or a manager that would take the next key for itself,
        // so each round starts again from the main screen.
        app.mode = Mode::View{};
        const auto before = app.content_generation();
        ASSERT_TRUE(succeeded(app.handle_key(pressed)));
        EXPECT_EQ(app.content_generation(), before) << key_event_to_macro_text(pressed);
    }

    // The space bar in the loop above left a mark. Clearing it makes the done and discard commands
    // act on the current item.
    app.mode = Mode::View{};
    app.marked.clear();
    struct Command {
        const char* name;
        std::function<Status()> run;
    };
    // The order matters, because each command works on what the previous one left: Esc has a
    // search to clear, and done and discard need a listed item to act on.
    const std::vector<Command> commands{
        {"capture", [&] { return submit(app, {EditorPurpose::NewItem{}}, "Four"); }},
        {"search", [&] { return submit(app, {EditorPurpose::Search{}}, "o"); }},
        {"clear search", [&] { return app.handle_key(KeyPress::named(KeyCode::Esc)); }},
        {"done", [&] { return app.handle_key(ch(U'd')); }},
        {"discard", [&] { return app.handle_key(KeyPress::named(KeyCode::Delete)); }},
        {"switch", [&] { return app.handle_key(ch(U']')); }},
        {"empty trash", [&] { return app.empty_trash(); }},
    };
    for (const Command& command : commands) {
        const auto before = app.content_generation();
        ASSERT_TRUE(succeeded(command.run())) << command.name;
        // Exactly one more: no reload would leave old rows on the screen, and a second one would
        // repeat the same work.
        EXPECT_EQ(app.content_generation(), before + 1) << command.name;
    }
}

}  // namespace
}  // namespace zq
