// Refreshing only the changed items must leave the App exactly as a full reload
// leaves it: the same items in the same order, the same id index, selection,
// scroll, marks and status.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/app_fixture.hpp"
#include "support/result_checks.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;
using testing_support::expect_ok;
using testing_support::value_of;
using testing_support::view_named;

// What a reload decides about the screen.
struct ListState {
    // The fields are copies, not references: a snapshot has to survive the reload that overwrites
    // the App it was taken from.
    std::vector<View> views;
    std::vector<Category> categories;
    std::size_t view_index = 0;
    std::vector<Item> items;
    std::size_t selected_row = 0;
    std::size_t selected_column = 0;
    std::size_t scroll_top = 0;
    std::string search;
    std::string status;
    std::set<std::int64_t> marked;
};

ListState state_of(const App& app) {
    // Filled by position, so the order must match the fields of ListState. Row, column, scroll and
    // view index share one type, and a swapped pair would still compile.
    return {app.views,           app.categories, app.view_index, app.items,  app.selected_row,
            app.selected_column, app.scroll_top, app.search,     app.status, app.marked};
}

// Puts a blank after each id, the last one included: ids 3 and 5 give "3 5 ". Expected texts
// written by hand need that final blank too.
std::string ids_text(const std::vector<Item>& items) {
    std::string text;
    for (const Item& item : items) text += std::to_string(item.id) + " ";
    return text;
}

void expect_same(const ListState& refreshed, const ListState& reloaded, const std::string& what) {
    EXPECT_EQ(refreshed.views, reloaded.views) << what;
    EXPECT_EQ(refreshed.categories, reloaded.categories) << what;
    EXPECT_EQ(refreshed.view_index, reloaded.view_index) << what;
    // The ids are compared before the whole items, so a wrong order or a missing item shows as a
    // short line of numbers.
    EXPECT_EQ(ids_text(refreshed.items), ids_text(reloaded.items)) << what;
    EXPECT_EQ(refreshed.items, reloaded.items) << what;
    EXPECT_EQ(refreshed.selected_row, reloaded.selected_row) << what;
    EXPECT_EQ(refreshed.selected_column, reloaded.selected_column) << what;
    EXPECT_EQ(refreshed.scroll_top, reloaded.scroll_top) << what;
    EXPECT_EQ(refreshed.search, reloaded.search) << what;
    EXPECT_EQ(refreshed.status, reloaded.status) << what;
    EXPECT_EQ(refreshed.marked, reloaded.marked) << what;
}

// The index holds every listed item at its position, and no other id.
void expect_index(const App& app, const std::vector<std::int64_t>& others) {
    // Checks both directions of the index: each row's id leads back to that row, and the ids in
    // `others` that are no longer listed lead nowhere.
    for (std::size_t index = 0; index < app.items.size(); ++index)
        EXPECT_EQ(app.position_of(app.items[index].id), std::optional<std::size_t>{index});
    for (std::int64_t id : others) {
        const bool listed = std::any_of(app.items.begin(), app.items.end(),
                                        [id](const Item& item) { return item.id == id; });
        if (!listed) {
            EXPECT_EQ(app.position_of(id), std::nullopt) << id;
        }
    }
}

// Runs a command that changes the document and refreshes the App, and compares
// the App with the one a full reload from the state before the command gives
// (the command's own effects on marks, mode and status kept).
void compare_with_reload(App& app, const std::function<Status()>& command,
                         const std::vector<std::int64_t>& touched, const std::string& what,
                         bool changes = true) {
    // Copied before the command runs, since these are the starting point the reload is later
    // given.
    const std::vector<Item> items_before = app.items;
    const std::size_t row_before = app.selected_row;
    const std::size_t scroll_before = app.scroll_top;

    // The generation must grow with a command that changes something and stand still with one that
    // does not.
    const std::uint64_t generation = app.content_generation();
    expect_ok(command());
    if (!changes) {
        // A command with nothing to act on touches nothing, the list included.
        EXPECT_EQ(app.content_generation(), generation) << what;
        EXPECT_EQ(app.items, items_before) << what;
        EXPECT_EQ(app.selected_row, row_before) << what;
        return;
    }
    EXPECT_GT(app.content_generation(), generation) << what;
    // `touched` is a reference that may be filled by the command itself, as refresh_and_compare
    // does, so it must not be read before the command has run.
    expect_index(app, touched);
    const ListState refreshed = state_of(app);

    // A reload works from the previous items, row and scroll to place the selection, so it gets
    // the same start the refresh had. The document, marks, search and status stay as the command
    // left them. Afterwards the App holds the reloaded state, so a difference is not carried into
    // the next step.
    app.items = items_before;
    app.selected_row = row_before;
    app.scroll_top = scroll_before;
    expect_ok(app.reload());
    expect_same(refreshed, state_of(app), what);
}

// A change of the document that touches the returned ids, then their refresh.
void refresh_and_compare(App& app, const std::function<std::vector<std::int64_t>()>& change,
                         const std::string& what) {
    // Empty until the change runs; the lambda below fills it first, then refreshes exactly those
    // ids, and the index check sees the same vector.
    std::vector<std::int64_t> ids;
    compare_with_reload(
        app,
        [&] {
            ids = change();
            return app.refresh_items(ids);
        },
        ids, what);
}

std::int64_t category_id(const App& app, const std::string& name) {
    // Looks in the categories the App has loaded, so the App must have been started. An unknown
    // name fails the test and gives 0.
    const Category* category = find_category_by_name(app.categories, name);
    EXPECT_NE(category, nullptr) << name;
    return category ? category->id : 0;
}

// A stored date-time `minutes` from the clock's now.
std::string stored_at(const OffsetDateTime& now, std::int64_t minutes) {
    // Minutes may be negative for a time in the past; -30 gives half an hour ago.
    return format_rfc3339(to_local(now.instant() + std::chrono::minutes{minutes}));
}

// ---- Random command sequences on generated documents ----

class RandomRefresh : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        random_.seed(GetParam());
        arrange();
        fixture_.start();
        // Every whole listing in an order its statement fixes is read in id
        // parts, as a large document's is.
        app().document.readers().set_limits({.most_parts = 3, .fewest_rows_per_part = 1});
        app().status = "Before the changes";
        other_.emplace(value_of(Document::open(fixture_.path())));
    }

    App& app() { return fixture_.app(); }
    Document& document() { return fixture_.document(); }
    const OffsetDateTime& now() { return fixture_.clock().now; }

    // Gives 0 to count - 1, so count must be at least 1; callers with a list that may be empty add
    // to its size or test it first.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    // chance(30) holds for the draws 0 to 29 out of 0 to 99.
    bool chance(int percent) { return pick(100) < percent; }

    // Categories with a numeric and a date child, rules, views of every kind
    // and sort with sections, filters and windows, and items of every sort.
    void arrange() {
        Document& doc = fixture_.document();
        // Both categories must already be in the fixture's document, as the lookup is dereferenced
        // without a test.
        const std::int64_t projects = *value_of(doc.resolve_category(0, "Projects"));
        const std::int64_t tasks = *value_of(doc.resolve_category(0, "Tasks"));
        // Hours and Deadline are found again by name, in the sort keys of the views below and in
        // the random changes, so the names have to agree.
        value_of(doc.save_category(std::nullopt, "Hours", projects, "numeric", "", false));
        value_of(doc.save_category(std::nullopt, "Deadline", projects, "date", "", false));
        value_of(doc.save_category(std::nullopt, "Studio", projects, "standard", "studio", false));
        // The id is needed first: the rules are stored in a second call on the saved category.
        const std::int64_t urgent = value_of(
            doc.save_category(std::nullopt, "Urgent", std::nullopt, "standard", "", false));
        expect_ok(doc.save_category_rules(urgent, "priority <= 1", ""));
        const std::int64_t errands = value_of(
            doc.save_category(std::nullopt, "Errands", tasks, "standard", "buy,shop", false));
        expect_ok(doc.save_category_rules(errands, "", "priority:2"));

        // Only the arguments that vary between the views are passed on; each call makes a new
        // view, with one text argument left empty.
        auto view = [&](const char* name, const char* kind, const char* filter_value,
                        const char* sort_key, bool show_done, const char* filter,
                        const char* sections) {
            value_of(doc.save_view(std::nullopt, name, kind, filter_value, sort_key, show_done,
                                   filter, "", sections));
        };
        // The two sections have opposite conditions, so an item that changes its Urgent assignment
        // has to move from one to the other.
        view("Sectioned", "list", "", "manual", false, "",
             "Urgent|category = Urgent;Rest|not category = Urgent");
        view("By hours", "list", "", "numeric[Hours]", true, "", "");
        view("By deadline", "list", "", "date[Deadline]", false, "not recurring", "");
        view("Filtered tasks", "category", "Tasks", "manual", false, "priority < 4 or recurring",
             "Calls|category = Calls");
        view("Projects", "category", "Projects", "when", true, "", "");
        view("By priority", "list", "", "priority", false, "", "");
        view("Changed", "list", "", "updated", true, "", "");
        view("Done by date", "list", "", "done", true, "", "");
        // Whether an item is overdue depends on the clock, so this list can change with time
        // alone, without an edit.
        view("Late", "list", "", "manual", false, "overdue or due 2", "");
        view("Near", "upcoming", "7", "when", true, "has-note or priority > 1", "");

        // The items come after the categories and rules, so those are in place when each item is
        // added and changed.
        for (int index = 0; index < 40; ++index) new_item(doc);
    }

    std::int64_t new_item(Document& doc) {
        // Some texts hold words given to the categories above, such as "buy", "shop" and "studio",
        // and others hold a date phrase. The draw below counts on ten entries.
        static const char* texts[] = {"call Ann tomorrow", "meet Bob on friday",
                                      "buy milk",          "review the report in 3 days",
                                      "send the invoice",  "plan the studio move",
                                      "water plants",      "phone the bank next week",
                                      "shop for shoes",    "write notes"};
        // The running number makes each text different, as in "buy milk 12", so a mix-up of two
        // items shows in the comparison.
        const std::string text = std::string(texts[pick(10)]) + " " + std::to_string(next_text_++);
        const std::int64_t id = value_of(doc.add_item(text, now()));
        // None to three further changes, so the items start out with differing fields.
        for (int change = pick(4); change > 0; --change) change_item(doc, id);
        return id;
    }

    // One random change of one item's own fields, values or assignments.
    void change_item(Document& doc, std::int64_t id) {
        // Cases 0 to 5 fill the patch and share the update at the end; cases 6 to 8 use other
        // document calls and return on their own.
        ItemPatch patch;
        switch (pick(9)) {
            case 0:
                // The added word "buy" belongs to Errands, so an edit of the text can also touch
                // the assignments.
                patch.text = "edited " + std::to_string(next_text_++) + (chance(30) ? " buy" : "");
                break;
            case 1:
                patch.note = chance(70) ? "a note " + std::to_string(pick(5)) : "";
                break;
            case 2:
                // Gives 1 to 5, which falls on both sides of the limits in the rule and filters:
                // <= 1, < 4 and > 1.
                patch.priority = 1 + pick(5);
                break;
            case 3:
                // Around now, in the window of a week and near its bound.
                if (chance(15)) {
                    patch.when = ClearableChange<std::string>::clear();
                } else {
                    // Seven days are 10080 minutes. Half of the draws give 10050 to 10109, close
                    // around that bound; the others give -4320 to 24479, from three days ago to
                    // just under 17 days ahead.
                    const std::int64_t minutes =
                        chance(50) ? 7 * 24 * 60 - 30 + pick(60) : pick(20 * 24 * 60) - 3 * 24 * 60;
                    patch.when = ClearableChange<std::string>::set(stored_at(now(), minutes));
                }
                break;
            case 4:
                patch.alarm =
                    chance(30)
                        ? ClearableChange<std::string>::clear()
                        : ClearableChange<std::string>::set(stored_at(now(), pick(4000) - 2000));
                break;
            case 5:
                // Sets a date together with the recurrence, so that a recurring item has a time to
                // repeat from.
                patch.when = ClearableChange<std::string>::set(stored_at(now(), pick(3000)));
                patch.recurrence = chance(25) ? "" : (chance(50) ? "daily" : "every 2 weeks");
                break;
            case 6: {
                const std::int64_t hours = *value_of(doc.resolve_category(0, "Hours"));
                std::optional<double> number;
                // One time in five the number stays empty and no value is passed. Otherwise it is
                // 0 to 5, few enough values for many ties in the view sorted by hours.
                if (!chance(20)) number = pick(6);
                expect_ok(doc.set_category_value(id, hours, number, std::nullopt));
                // The rules run after the value is stored, so they work on the new one.
                expect_ok(doc.apply_rules(id, now()));
                return;
            }
            case 7: {
                const std::int64_t deadline = *value_of(doc.resolve_category(0, "Deadline"));
                // Dates run from 2027-01-01 to 2027-01-09. The text puts a fixed "0" before the
                // digit, so the draw must not go beyond 9.
                std::optional<std::string> date;
                if (!chance(20))
                    date = "2027-01-0" + std::to_string(1 + pick(9)) + "T09:00:00+00:00";
                expect_ok(doc.set_category_value(id, deadline, std::nullopt, date));
                expect_ok(doc.apply_rules(id, now()));
                return;
            }
            case 8: {
                // Toggling a parent the item has through a child excludes it.
                static const char* names[] = {"Projects", "Studio", "Tasks",
                                              "Calls",    "Urgent", "People"};
                // Calls and People are not created in arrange, so the fixture's document has to
                // bring them.
                const std::int64_t category = *value_of(doc.resolve_category(0, names[pick(6)]));
                expect_ok(doc.toggle_assignment(id, category));
                return;
            }
        }
        expect_ok(doc.update_item(id, patch));
    }

    // A known item: one listed now, else any item of the document.
    std::int64_t known_item() {
        // The remaining draws can hit an item the view does not show, or a discarded one, so
        // refreshing an id that is absent from the list is covered too.
        if (!app().items.empty() && chance(70))
            return app()
                .items[static_cast<std::size_t>(pick(static_cast<int>(app().items.size())))]
                .id;
        // Takes the ids as running from 1 to the last one. The 40 items added in arrange keep the
        // count above zero.
        const std::int64_t last = value_of(document().last_item_id());
        return 1 + pick(static_cast<int>(last));
    }

    // Another program writes the document behind the App's back: a capture, a
    // change or a discard. (Only while nothing is marked: the App then drops
    // the marks of items gone from sight, which a bare reload leaves.)
    void write_elsewhere() {
        Document& other = *other_;
        switch (pick(3)) {
            case 0:
                new_item(other);
                return;
            case 1:
                change_item(other, known_item());
                return;
            default:
                expect_ok(other.discard_items({known_item()}, !chance(30)));
                return;
        }
    }

    // One step: a change refreshed and compared, or something the session does
    // with a full reload (another view, a search, time passing, a move); now and
    // then another connection writes first.
    void step(int number) {
        const std::string what = "step " + std::to_string(number) + " in view " +
                                 app().current_view().name + " searching \"" + app().search + "\"";
        if (app().marked.empty() && chance(15)) write_elsewhere();
        switch (pick(19)) {
            case 0:
                refresh_and_compare(
                    app(), [&] { return single_id_list(new_item(document())); },
                    what + ": capture");
                return;
            case 1:
            case 2:
            case 3:
            case 4:
                refresh_and_compare(
                    app(),
                    [&] {
                        const std::int64_t id = known_item();
                        change_item(document(), id);
                        return single_id_list(id);
                    },
                    what + ": change");
                return;
            case 5:
            case 6: {
                std::vector<std::int64_t> ids;
                for (int count = 1 + pick(3); count > 0; --count) ids.push_back(known_item());
                compare_with_reload(
                    app(),
                    [&]() -> Status {
                        ZQ_TRY(std::int64_t last, document().last_item_id());
                        ZQ_TRY_STATUS(document().toggle_done(ids, now()));
                        return app().refresh_items_and_created(ids, last);
                    },
                    ids, what + ": done");
                return;
            }
            case 7:
                refresh_and_compare(
                    app(),
                    [&] {
                        const std::vector<std::int64_t> ids = {known_item()};
                        expect_ok(document().discard_items(ids, !chance(30)));
                        return ids;
                    },
                    what + ": discard or restore");
                return;
            case 8:
                refresh_and_compare(
                    app(),
                    [&] {
                        const std::int64_t item = known_item();
                        const std::int64_t other = known_item();
                        // A refused link (a cycle, the item itself) changes nothing.
                        (void)document().toggle_prerequisite(item, other);
                        return std::vector<std::int64_t>{item, other};
                    },
                    what + ": prerequisite");
                return;
            case 9:
                app().view_index =
                    static_cast<std::size_t>(pick(static_cast<int>(app().views.size())));
                app().search.clear();
                expect_ok(app().reload());
                return;
            case 10:
                search_and_compare(what);
                return;
            case 11:
                fixture_.clock().advance(std::chrono::seconds{60 * pick(90)});
                return;
            case 12:
                if (chance(50))
                    app().marked.insert(known_item());
                else
                    app().marked.clear();
                return;
            case 13:
            case 14:
            case 15:
                switch_and_compare(what);
                return;
            default:
                app().selected_row =
                    static_cast<std::size_t>(pick(static_cast<int>(app().items.size()) + 2));
                app().scroll_top =
                    static_cast<std::size_t>(pick(static_cast<int>(app().selected_row) + 4));
                return;
        }
    }

    // One command of the session that changes known items, compared with a
    // full reload; or a move, another view, a search or time passing.
    void command_step(int number) {
        const std::string what = "command " + std::to_string(number) + " in view " +
                                 app().current_view().name + " searching \"" + app().search + "\"";
        const Item* current = app().current_item();
        const std::int64_t id = current ? current->id : known_item();
        const std::vector<std::int64_t> touched = {id};
        auto submit = [&](std::string text, EditorPurpose purpose) {
            return [this, text = std::move(text), purpose = std::move(purpose)] {
                return app().submit_editor("Box", text, purpose);
            };
        };
        switch (pick(15)) {
            case 0:
            case 1: {
                static const char* texts[] = {"call Ann tomorrow", "buy bread", "review plan",
                                              "meet Bob in 8 days", "water plants"};
                compare_with_reload(app(),
                                    submit(texts[pick(5)], EditorPurpose{EditorPurpose::NewItem{}}),
                                    {}, what + ": capture");
                return;
            }
            case 2:
                compare_with_reload(
                    app(),
                    submit("edited " + std::to_string(next_text_++) + (chance(40) ? " call" : ""),
                           EditorPurpose{EditorPurpose::EditText{id}}),
                    touched, what + ": edit");
                return;
            case 3:
                compare_with_reload(
                    app(),
                    submit(chance(70) ? "a note" : "", EditorPurpose{EditorPurpose::Note{id}}),
                    touched, what + ": note");
                return;
            case 4: {
                const bool numeric = chance(50);
                const std::int64_t category = category_id(app(), numeric ? "Hours" : "Deadline");
                const std::string text =
                    chance(20) ? ""
                               : (numeric ? std::to_string(pick(7))
                                          : "in " + std::to_string(pick(9)) + " days");
                compare_with_reload(
                    app(),
                    submit(text, EditorPurpose{EditorPurpose::CategoryValue{
                                     id, category,
                                     numeric ? CategoryKind::Numeric : CategoryKind::Date}}),
                    touched, what + ": value");
                return;
            }
            case 5:
            case 6:
                if (chance(30)) app().marked.insert(known_item());
                // Without a target nothing happens.
                compare_with_reload(
                    app(), [&] { return app().toggle_done_targets(); }, touched, what + ": done",
                    !app().target_item_ids().empty());
                return;
            case 7: {
                const std::vector<std::int64_t> ids = app().target_item_ids();
                const bool restore = app().current_view().kind == ViewKind::Trash;
                compare_with_reload(
                    app(), [&] { return app().discard_items(ids, restore); }, ids,
                    what + (restore ? ": restore" : ": discard"));
                return;
            }
            case 8:
                if (current == nullptr) return;
                if (chance(50)) {
                    // The item form, saved with new properties.
                    app().open_item_properties();
                    auto* form = app().mode.get_if<Mode::ItemForm>();
                    ASSERT_NE(form, nullptr);
                    form->fields[0] = std::to_string(1 + pick(5));
                    form->fields[1] = chance(20) ? "" : stored_at(now(), pick(12000) - 2000);
                    form->fields[2] = chance(50) ? "" : "in 2 days";
                    form->fields[3] = chance(60) ? "" : "weekly";
                    compare_with_reload(
                        app(),
                        [&] { return app().handle_item_form_key(KeyPress::named(KeyCode::Enter)); },
                        touched, what + ": properties");
                    EXPECT_TRUE(app().mode.is<Mode::View>()) << app().status;
                } else {
                    // A category switched in the assignment picker.
                    app().mode = Mode::AssignCategories{};
                    app().category_selection =
                        static_cast<std::size_t>(pick(static_cast<int>(app().categories.size())));
                    compare_with_reload(
                        app(),
                        [&] {
                            return app().handle_assign_categories_key(
                                KeyPress::character_key(U' '));
                        },
                        touched, what + ": assignment");
                    app().mode = Mode::View{};
                }
                return;
            case 9:
                app().view_index =
                    static_cast<std::size_t>(pick(static_cast<int>(app().views.size())));
                app().search = chance(70) ? "" : "a";
                expect_ok(app().reload());
                return;
            case 10:
                fixture_.clock().advance(std::chrono::seconds{60 * pick(120)});
                return;
            case 11:
            case 12:
                switch_and_compare(what);
                return;
            default:
                app().selected_row =
                    static_cast<std::size_t>(pick(static_cast<int>(app().items.size()) + 1));
                return;
        }
    }

    // A search typed or cleared: the App lists what listing the view with it
    // afresh lists, whether the items were narrowed in memory, brought back or
    // listed again, and the current item stays as a reload keeps it. Searches
    // mix case, wildcards and blanks.
    void search_and_compare(const std::string& what) {
        static const char* pieces[] = {"a",   "A",  "e", "CALL", "l",  "%",   "_", " ",
                                       "o_e", "%t", "x", "Note", "ll", "B%b", "an"};
        std::string text;
        if (chance(75)) {
            for (int count = 1 + pick(3); count > 0; --count) text += pieces[pick(15)];
        }
        // As the event loop does before each key: the current item is then
        // the one the search starts from.
        expect_ok(app().follow_other_connections());
        std::optional<std::int64_t> current_id;
        if (const Item* item = app().current_item()) current_id = item->id;
        const std::size_t row_before = app().selected_row;
        const std::size_t scroll_before = app().scroll_top;

        expect_ok(app().set_search(text));
        const std::string context = what + ": search \"" + text + "\"";
        EXPECT_EQ(app().search, text) << context;
        auto fresh = document().list_view_items(app().current_view(), text, now());
        ASSERT_TRUE(fresh.ok()) << fresh.error().chain_text();
        EXPECT_EQ(ids_text(app().items), ids_text(*fresh)) << context;
        EXPECT_EQ(app().items, *fresh) << context;
        expect_index(app(), {});
        std::optional<std::size_t> kept;
        if (current_id) kept = app().position_of(*current_id);
        const std::size_t last_row = app().items.empty() ? 0 : app().items.size() - 1;
        std::size_t row = kept ? *kept : std::min(row_before, last_row);
        // An item drawn nowhere (a collapsed or filtered section) gives way to
        // the first drawn row, as after a reload.
        const std::vector<std::size_t>& drawn = app().drawn_positions();
        if (std::find(drawn.begin(), drawn.end(), row) == drawn.end())
            row = drawn.empty() ? app().items.size() : drawn.front();
        EXPECT_EQ(app().selected_row, row) << context;
        // `scroll_top` counts display rows; the drawing brings the current row
        // into the band from there.
        EXPECT_EQ(app().scroll_top, scroll_before) << context;
    }

    // Switches to another view and back, by key or as the view manager and the
    // tabs do, now and then with time passing or another connection writing in
    // between: after each switch the App lists what listing the view afresh
    // lists, whether its listing was kept from before or read again.
    void switch_and_compare(const std::string& what) {
        const std::size_t start = app().view_index;
        const int view_count = static_cast<int>(app().views.size());
        switch (pick(4)) {
            case 0:
                switch_by_key_and_compare(1 + pick(2), what);
                between_switches();
                switch_by_key_and_compare(-1 - pick(2), what);
                return;
            case 1:
                switch_by_key_and_compare(pick(5) - 2, what);
                return;
            case 2:
                show_view_and_compare(static_cast<std::size_t>(pick(view_count)), what);
                return;
            default:
                show_view_and_compare(static_cast<std::size_t>(pick(view_count)), what);
                between_switches();
                show_view_and_compare(start, what);
                return;
        }
    }

    // Between a switch and the one back: nothing, time passing or another
    // connection's write.
    void between_switches() {
        if (chance(20)) fixture_.clock().advance(std::chrono::seconds{60 * pick(240)});
        if (app().marked.empty() && chance(20)) write_elsewhere();
    }

    void switch_by_key_and_compare(int step, const std::string& what) {
        const std::set<std::int64_t> marked = app().marked;
        expect_ok(app().switch_view(step));
        const std::string context =
            what + ": switch by " + std::to_string(step) + " to " + app().current_view().name;
        expect_fresh_listing(context);
        // A switched view starts on its first drawn row.
        const std::vector<std::size_t>& drawn = app().drawn_positions();
        EXPECT_EQ(app().selected_row, drawn.empty() ? app().items.size() : drawn.front())
            << context;
        EXPECT_EQ(app().drawn_row, 0u) << context;
        EXPECT_EQ(app().selected_column, 0u) << context;
        EXPECT_EQ(app().status, "View: " + app().current_view().name) << context;
        EXPECT_EQ(app().marked, marked) << context;
    }

    // As the view manager's Enter does: the row and scroll to the top, then the view.
    void show_view_and_compare(std::size_t index, const std::string& what) {
        // As the event loop does before each key.
        expect_ok(app().follow_other_connections());
        const std::set<std::int64_t> marked = app().marked;
        app().selected_row = 0;
        app().scroll_top = 0;
        std::optional<std::int64_t> current_id;
        if (const Item* item = app().current_item()) current_id = item->id;
        expect_ok(app().show_view(index));
        const std::string context = what + ": shown view " + app().current_view().name;
        expect_fresh_listing(context);
        // The item that was current stays current where it is listed, as a reload keeps it.
        std::optional<std::size_t> kept;
        if (current_id) kept = app().position_of(*current_id);
        std::size_t row = kept ? *kept : 0;
        const std::vector<std::size_t>& drawn = app().drawn_positions();
        if (std::find(drawn.begin(), drawn.end(), row) == drawn.end())
            row = drawn.empty() ? app().items.size() : drawn.front();
        EXPECT_EQ(app().selected_row, row) << context;
        EXPECT_EQ(app().marked, marked) << context;
    }

    // The App lists the current view as a fresh listing of it without a search
    // does, with views and categories as stored.
    void expect_fresh_listing(const std::string& context) {
        EXPECT_EQ(app().views, value_of(document().load_views())) << context;
        EXPECT_EQ(app().categories, value_of(document().list_categories())) << context;
        EXPECT_EQ(app().search, "") << context;
        EXPECT_EQ(app().scroll_top, 0u) << context;
        auto fresh = document().list_view_items(app().current_view(), "", now());
        ASSERT_TRUE(fresh.ok()) << fresh.error().chain_text();
        EXPECT_EQ(ids_text(app().items), ids_text(*fresh)) << context;
        EXPECT_EQ(app().items, *fresh) << context;
        expect_index(app(), {});
    }

    AppFixture fixture_;
    std::optional<Document> other_;
    // One generator serves the setup and all steps, so an extra draw anywhere changes everything
    // after it. A seed repeats its run with the same standard library, as the distribution's
    // results may differ between libraries.
    std::mt19937 random_;
    int next_text_ = 0;
};

TEST_P(RandomRefresh, EveryRefreshEqualsAFullReload) {
    // Start in a view of each kind in turn, then wander.
    app().view_index = static_cast<std::size_t>(GetParam()) % app().views.size();
    expect_ok(app().reload());
    for (int number = 0; number < 250; ++number) {
        step(number);
        // Stops at the first difference, since later steps would only bury the message that names
        // the step at fault.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST_P(RandomRefresh, EveryCommandOnKnownItemsLeavesTheAppAsAFullReload) {
    // Shifted by three, so a seed usually begins in another view than in the test above.
    app().view_index = static_cast<std::size_t>(GetParam() + 3) % app().views.size();
    expect_ok(app().reload());
    for (int number = 0; number < 150; ++number) {
        command_step(number);
        if (::testing::Test::HasFailure()) return;
    }
}

// The end of the range is excluded: the seeds are 1 to 16, and each runs both tests.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRefresh, ::testing::Range(1u, 17u));

// ---- Which path a refresh takes ----

class RefreshPath : public ::testing::Test {
protected:
    // Prepares the document only. Each test adds its items first and then calls start_in, so the
    // App's first listing already holds them.
    void SetUp() override {
        Document& doc = fixture_.document();
        const std::int64_t projects = *value_of(doc.resolve_category(0, "Projects"));
        value_of(doc.save_category(std::nullopt, "Hours", projects, "numeric", "", false));
        value_of(doc.save_view(std::nullopt, "By hours", "list", "", "numeric[Hours]", true, "", "",
                               ""));
        value_of(
            doc.save_view(std::nullopt, "By priority", "list", "", "priority", true, "", "", ""));
    }

    App& start_in(const std::string& view) {
        App& app = fixture_.start();
        // The reload must come after the index is set, or the items would still be those of the
        // view the App opened with.
        app.view_index = view_named(app, view);
        expect_ok(app.reload());
        return app;
    }

    // Changes an item's text behind the App's back: only a full listing sees it.
    void change_behind(std::int64_t id, const std::string& text) {
        // Written straight to the table, past the document's own methods, so nothing tells the
        // App. Whether the new text appears in its list then shows which rows were read again.
        auto statement =
            fixture_.document().connection().prepare("UPDATE items SET text=?1 WHERE id=?2");
        ASSERT_TRUE(statement.ok());
        statement->bind_all(text, id);
        expect_ok(statement->run());
    }

    std::string text_of(const App& app, std::int64_t id) {
        // Reads the App's list, not the document, so it can return an outdated text; the tests
        // rely on that.
        auto position = app.position_of(id);
        return position ? app.items[*position].text : "(not listed)";
    }

    AppFixture fixture_;
};

TEST_F(RefreshPath, OnlyTheTouchedItemsAreReadAgain) {
    const std::int64_t first = fixture_.add_item("first");
    const std::int64_t second = fixture_.add_item("second");
    App& app = start_in("All Items");
    ItemPatch patch;
    patch.text = "first, edited";
    expect_ok(app.document.update_item(first, patch));
    change_behind(second, "second, behind");
    expect_ok(app.refresh_items({first}));
    EXPECT_EQ(text_of(app, first), "first, edited");
    // The old text is the proof: a full listing would have brought in "second, behind".
    EXPECT_EQ(text_of(app, second), "second");
}

TEST_F(RefreshPath, ATieInTheSortKeysListsTheViewAgain) {
    const std::int64_t first = fixture_.add_item("first");
    const std::int64_t second = fixture_.add_item("second");
    App& app = start_in("By priority");
    // Same priority, no when: the statement leaves their order to the database.
    change_behind(second, "second, behind");
    ItemPatch patch;
    patch.note = "noted";
    expect_ok(app.document.update_item(first, patch));
    expect_ok(app.refresh_items({first}));
    // Only `first` was named in the refresh, so the new text of `second` can only come from
    // listing the whole view.
    EXPECT_EQ(text_of(app, second), "second, behind");
}

TEST_F(RefreshPath, AWindowThatMovedOverADateListsTheViewAgain) {
    // A copy, so the dates below are measured from the start even after the clock has moved.
    const OffsetDateTime now = fixture_.clock().now;
    const std::int64_t edited = fixture_.add_item("edited");
    const std::int64_t coming = fixture_.add_item("coming");
    ItemPatch patch;
    patch.when = ClearableChange<std::string>::set(stored_at(now, 60));
    expect_ok(fixture_.document().update_item(edited, patch));
    // Five minutes beyond the seven-day window: 10085 minutes ahead, with the bound at 10080.
    patch.when = ClearableChange<std::string>::set(stored_at(now, 7 * 24 * 60 + 5));
    expect_ok(fixture_.document().update_item(coming, patch));
    App& app = start_in("Upcoming");
    EXPECT_EQ(text_of(app, coming), "(not listed)");

    // Four minutes on, the window has not reached it: only the edit is read.
    fixture_.clock().advance(std::chrono::minutes{4});
    // The patch still holds the date meant for `coming`; without the reset it would move `edited`
    // out of the window as well.
    patch = ItemPatch{};
    patch.note = "noted";
    expect_ok(app.document.update_item(edited, patch));
    expect_ok(app.refresh_items({edited}));
    // The bound is now at 10084 minutes from the start, one short of the item at 10085.
    EXPECT_EQ(text_of(app, coming), "(not listed)");
    ASSERT_NE(app.position_of(edited), std::nullopt);
    EXPECT_EQ(app.items[*app.position_of(edited)].note, "noted");

    // Two more, and it has.
    fixture_.clock().advance(std::chrono::minutes{2});
    // The bound has reached 10086 and passed the item. Nothing was edited since the last refresh,
    // so the clock alone makes the difference.
    expect_ok(app.refresh_items({edited}));
    EXPECT_EQ(text_of(app, coming), "coming");
}

TEST_F(RefreshPath, ManyItemsAtOnceAreListedLikeAReload) {
    std::vector<std::int64_t> ids;
    for (int index = 0; index < 300; ++index)
        ids.push_back(fixture_.add_item("item " + std::to_string(index)));
    App& app = start_in("Tasks");
    // Set before the items arrive, so refresh and reload must also agree on what becomes of this
    // row in the long list.
    app.selected_row = 7;
    refresh_and_compare(
        app,
        [&] {
            // Every item files into Tasks by its word "review" and leaves again.
            for (std::int64_t id : ids) {
                ItemPatch patch;
                patch.text = "review " + std::to_string(id);
                expect_ok(app.document.update_item(id, patch));
            }
            return ids;
        },
        "into Tasks");
    // The comparison alone would also hold if neither way listed anything, so the size is checked
    // as well.
    EXPECT_EQ(app.items.size(), 300u);
    refresh_and_compare(
        app,
        [&] {
            expect_ok(app.document.toggle_done(ids, fixture_.clock().now));
            return ids;
        },
        "done");
    // The Tasks view leaves out finished items, so toggling all 300 in one call empties it.
    EXPECT_TRUE(app.items.empty());
}

TEST_F(RefreshPath, TheCurrentItemFollowsItsRowOrTheRowStays) {
    std::vector<std::int64_t> ids;
    for (const char* text : {"a", "b", "c", "d", "e"}) ids.push_back(fixture_.add_item(text));
    App& app = start_in("By hours");
    const std::int64_t hours = category_id(app, "Hours");
    app.selected_row = 1;  // b
    app.scroll_top = 1;
    // b gets a value and moves to the top: it stays current; the scroll, in
    // display rows, is the drawing's to move.
    expect_ok(app.document.set_category_value(ids[1], hours, 1.0, std::nullopt));
    expect_ok(app.refresh_items({ids[1]}));
    EXPECT_EQ(ids_text(app.items), std::to_string(ids[1]) + " " + std::to_string(ids[0]) + " " +
                                       std::to_string(ids[2]) + " " + std::to_string(ids[3]) + " " +
                                       std::to_string(ids[4]) + " ");
    EXPECT_EQ(app.selected_row, 0u);
    EXPECT_EQ(app.scroll_top, 1u);

    // The current item leaves: the row stays where it was.
    app.selected_row = 4;  // e
    expect_ok(app.document.discard_items({ids[4]}, true));
    expect_ok(app.refresh_items({ids[4]}));
    EXPECT_EQ(app.items.size(), 4u);
    EXPECT_EQ(app.selected_row, 3u);
    EXPECT_EQ(app.position_of(ids[4]), std::nullopt);
}

}  // namespace
}  // namespace zq
