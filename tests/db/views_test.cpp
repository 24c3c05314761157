/*
 * Saves, loads, moves and deletes views through a document and checks what the database then
 * holds. The helpers load the views afresh on each call, so an expectation speaks of stored state
 * and not of what a save returned. A save without an id adds a view and one with an id replaces
 * it; refused saves are judged by their message and by what stays unchanged. Some states are set
 * up with plain SQL behind the document's own methods and then loaded. Many expectations rest on
 * the six default views and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/view_specs.hpp"
#include "model/view/column_spec_text.hpp"
#include "model/view/section_spec_text.hpp"
#include "sqlite_probe.hpp"
#include "view_fixture.hpp"

namespace zq {
namespace {

using testing_support::query_rows;
using testing_support::Rows;
using testing_support::ViewDocument;

class Views : public ViewDocument {
protected:
    // Keeps the order in which load_views gives the views; the moving tests see the effect of a
    // move only through this order.
    std::vector<std::string> names() {
        auto views = document().load_views();
        EXPECT_TRUE(views.ok()) << views.error().chain_text();
        std::vector<std::string> result;
        for (const View& view : *views) result.push_back(view.name);
        return result;
    }

    // Matches the name exactly, case included. A name that is not there records a failure and
    // gives a default View, so the caller still has an object to compare.
    View view_named(const std::string& name) {
        auto views = document().load_views();
        EXPECT_TRUE(views.ok());
        for (const View& view : *views) {
            if (view.name == name) return view;
        }
        ADD_FAILURE() << "no view " << name;
        return {};
    }

    // Lets a test name only the parts it is about. Parts left at their defaults are saved too:
    // giving the id of a view with sections but no sections text removes its sections.
    Result<std::int64_t> save(const std::string& name, const std::string& sort_key = "manual",
                              const std::string& columns = "", const std::string& sections = "",
                              std::optional<std::int64_t> id = std::nullopt,
                              const std::string& kind = "list", const std::string& filter = "") {
        return document().save_view(id, name, kind, " 7 ", sort_key, true, filter, columns,
                                    sections);
    }
};

TEST_F(Views, DefaultViewsLoadWithTheStandardColumns) {
    EXPECT_EQ(names(), (std::vector<std::string>{"All Items", "Tasks", "Upcoming", "Recently Done",
                                                 "Datebook", "Trash"}));
    View tasks = view_named("Tasks");
    EXPECT_EQ(tasks.kind, ViewKind::Category);
    EXPECT_EQ(tasks.filter_value, "Tasks");
    EXPECT_EQ(tasks.sort_key, "when");
    EXPECT_FALSE(tasks.show_done);
    EXPECT_EQ(tasks.columns, standard_view_columns());
    EXPECT_TRUE(tasks.sections.empty());
}

TEST_F(Views, SavedViewReadsBackAsWritten) {
    // The first and last columns leave out their trailing parts while the middle one sets every
    // part, so short and full forms are read side by side.
    const std::string columns =
        "item:40:Task,numeric[Value]:12:Amount:sum:$:2:dot:comma:parentheses:percent:right,"
        "date[When]:20";
    const std::string sections = "Open|open;Done|done|collapsed;All";
    // Name, filter value and filter are padded with blanks and must come back trimmed. The sort
    // key has a leading blank and a lower-case category; it is accepted all the same, but its text
    // is kept unchanged.
    auto id = document().save_view(std::nullopt, "  Money  ", "upcoming", "  10 ",
                                   " numeric[value]", false, "  priority <= 2 ", columns, sections);
    ASSERT_TRUE(id.ok()) << id.error().chain_text();

    View view = view_named("Money");
    EXPECT_EQ(view.id, *id);
    EXPECT_EQ(view.kind, ViewKind::Upcoming);
    EXPECT_EQ(view.filter_value, "10");
    EXPECT_EQ(view.sort_key, " numeric[value]");  // stored as typed
    EXPECT_FALSE(view.show_done);
    EXPECT_EQ(view.filter_expr, "priority <= 2");
    EXPECT_EQ(view.columns, *parse_view_columns(columns));
    // The category is stored by id and read back by its stored name.
    EXPECT_EQ(view.columns[1].category, "Value");
    // The third section was given without a filter and is written back as "All|", with the empty
    // part shown. The text has no ids in it, so the next line checks them separately.
    EXPECT_EQ(view_sections_text(view), "Open|open;Done|done|collapsed;All|");
    for (const ViewSection& section : view.sections) EXPECT_NE(section.id, 0);
    EXPECT_EQ(names().back(), "Money");

    // Saving again with the id replaces the columns and sections.
    auto again = save("Money", "when", "item", "", *id);
    // The view keeps its own name here, so the check for taken names must not count the view being
    // saved as a clash.
    ASSERT_TRUE(again.ok()) << again.error().chain_text();
    EXPECT_EQ(*again, *id);
    View replaced = view_named("Money");
    // The bare "item" comes back with its defaults filled in, such as 20 and Items. Nothing of the
    // earlier columns or sections may be left over.
    EXPECT_EQ(view_columns_text(replaced), "item:20:Items:none::2:dot:comma:minus:value:left");
    EXPECT_TRUE(replaced.sections.empty());
}

TEST_F(Views, ColumnWhoseCategoryIsDeletedLoadsWithoutIt) {
    ASSERT_TRUE(save("Money", "manual", "numeric[Value]:12").ok());
    // Goes around the document, so the column row outlives its category. Loading must keep the
    // column and give it no category, not fail or drop it.
    execute("DELETE FROM categories WHERE name='Value'");
    View view = view_named("Money");
    ASSERT_EQ(view.columns.size(), 1u);
    EXPECT_EQ(view.columns[0].field, "numeric");
    EXPECT_EQ(view.columns[0].category, std::nullopt);
}

TEST_F(Views, SaveRefusesBadInputWithItsMessage) {
    // The causes list must match exactly, except that "*" stands for one or more causes of any
    // wording; the filter case uses it so that the wording of the filter's own errors can change
    // freely.
    struct Case {
        std::string name;
        std::string kind;
        std::string sort_key;
        std::string filter;
        std::string columns;
        std::string message;
        std::vector<std::string> causes;
    };
    // Kinds and sort keys are matched with their case, so "List" and "Manual" are refused. A
    // category named in a sort key or a column must exist and be of the kind asked for:
    // numeric[Tasks] fails because Tasks is standard.
    const std::vector<Case> cases = {
        {" \t", "list", "manual", "", "", "view name cannot be empty", {}},
        {"V", "List", "manual", "", "", "unsupported view kind", {}},
        {"V", "list", "Manual", "", "", "unsupported view sort key", {}},
        {"V", "list", "text[Hours]", "", "", "unsupported view sort key", {}},
        {"V", "list", "manual", "priority >", "", "invalid view filter", {"*"}},
        {"V", "list", "manual", "", "colour", "unknown view column colour", {}},
        {"V", "list", "numeric[Tasks]", "", "", "sort category Tasks is standard, not numeric", {}},
        {"V", "list", "date[Value]", "", "", "sort category Value is numeric, not date", {}},
        {"V",
         "list",
         "numeric[Nothing]",
         "",
         "",
         "sort category Nothing does not exist",
         {"query returned no rows"}},
        {"V",
         "list",
         "manual",
         "",
         "numeric[Tasks]:10",
         "numeric column category Tasks is standard, not numeric",
         {}},
        {"V",
         "list",
         "manual",
         "",
         "date[Nowhere]:10",
         "view column category Nowhere does not exist",
         {"query returned no rows"}},
    };
    for (const auto& c : cases) {
        auto saved = document().save_view(std::nullopt, c.name, c.kind, "", c.sort_key, true,
                                          c.filter, c.columns, "");
        ASSERT_FALSE(saved.ok()) << c.message;
        EXPECT_EQ(saved.error().message(), c.message);
        if (c.causes == std::vector<std::string>{"*"}) {
            EXPECT_FALSE(saved.error().causes().empty());
        } else {
            EXPECT_EQ(saved.error().causes(), c.causes) << c.message;
        }
    }
    // Stands outside the table because a case has no sections. The text before the first bar is
    // the heading, and here it is empty.
    auto sections =
        document().save_view(std::nullopt, "V", "list", "", "manual", true, "", "", "|open");
    ASSERT_FALSE(sections.ok());
    EXPECT_EQ(sections.error().message(), "section heading cannot be empty");
    // Six is the number of default views, so none of the refused saves left a view behind.
    EXPECT_EQ(names().size(), 6u);
}

TEST_F(Views, WithTwoFaultsTheFirstCheckWins) {
    // Each case breaks two rules, and the message tells which is checked first. The texts are
    // checked before any category is looked up: numeric[Nothing] together with "|open" reports the
    // empty heading, not the missing category. A taken name is likewise reported before a missing
    // column category.
    struct Case {
        std::string name;
        std::string kind;
        std::string sort_key;
        std::string filter;
        std::string columns;
        std::string sections;
        std::string message;
    };
    const std::vector<Case> cases = {
        {" ", "List", "manual", "", "", "", "view name cannot be empty"},
        {"V", "List", "Manual", "", "", "", "unsupported view kind"},
        {"V", "list", "Manual", "priority >", "", "", "unsupported view sort key"},
        {"V", "list", "manual", "priority >", "colour", "", "invalid view filter"},
        {"V", "list", "manual", "", "colour", "|open", "unknown view column colour"},
        {"V", "list", "numeric[Nothing]", "", "", "|open", "section heading cannot be empty"},
        {"V", "list", "numeric[Nothing]", "", "date[Nowhere]:10", "",
         "sort category Nothing does not exist"},
        {"V", "list", "numeric[Tasks]", "", "numeric[Tasks]:10", "",
         "sort category Tasks is standard, not numeric"},
        {"all items", "list", "manual", "", "date[Nowhere]:10", "",
         "a view named \u201call items\u201d already exists"},
    };
    for (const auto& c : cases) {
        auto saved = document().save_view(std::nullopt, c.name, c.kind, "", c.sort_key, true,
                                          c.filter, c.columns, c.sections);
        ASSERT_FALSE(saved.ok()) << c.message;
        EXPECT_EQ(saved.error().message(), c.message);
    }
    EXPECT_EQ(names().size(), 6u);
}

TEST_F(Views, FailedSaveLeavesTheViewAsItWas) {
    auto id = save("Money", "manual", "item:30", "Open|open");
    ASSERT_TRUE(id.ok());
    View before = view_named("Money");
    // Changes the name, sort key, columns and sections at once, with a fault only in the second
    // column's category. Anything written before that fault was found would show in the comparison
    // below.
    auto failed = save("Renamed", "when", "item:10,numeric[Tasks]:10", "Done|done", *id);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), "numeric column category Tasks is standard, not numeric");
    // Looking the view up by its old name also shows that the rename did not stick.
    EXPECT_EQ(view_named("Money"), before);
    // SQLite leaves autocommit mode between BEGIN and the matching COMMIT or ROLLBACK, so this
    // shows that the failed save left no transaction open.
    EXPECT_TRUE(document().connection().in_autocommit());
}

// Every stored row of every view, to show that a failed save wrote nothing.
Rows all_view_rows(Document& document) {
    Rows rows;
    for (const char* table : {"views", "view_columns", "view_sections"}) {
        for (auto& row : query_rows(document.connection(),
                                    std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
            // Puts the table's name in front of the row's values, so equal values from two tables
            // cannot be taken for each other. Ordering by the first column keeps two snapshots
            // comparable.
            row.insert(row.begin(), table);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

TEST_F(Views, NamesAreUniqueWithoutRegardToCase) {
    ASSERT_TRUE(save("Money", "manual", "item", "Open|open").ok());
    const Rows before = all_view_rows(document());
    // The name is said as typed, trimmed.
    const std::pair<std::string, std::string> taken[] = {{"all items", "all items"},
                                                         {" MONEY ", "MONEY"}};
    // " MONEY " is trimmed and then clashes with the stored "Money", though the message shows
    // MONEY. The new columns and sections differ from the stored ones, so a partial write would
    // change the snapshot.
    for (const auto& [name, shown] : taken) {
        auto saved = save(name, "when", "item:10,when", "Done|done");
        ASSERT_FALSE(saved.ok()) << name;
        EXPECT_EQ(saved.error().message(), "a view named \u201c" + shown + "\u201d already exists")
            << name;
        EXPECT_EQ(all_view_rows(document()), before) << name;
    }
    // Renaming a view to another one's name fails the same way.
    auto renamed = save("Tasks", "when", "item", "", view_named("Money").id);
    ASSERT_FALSE(renamed.ok());
    EXPECT_EQ(renamed.error().message(), "a view named \u201cTasks\u201d already exists");
    EXPECT_EQ(all_view_rows(document()), before);
    EXPECT_TRUE(document().connection().in_autocommit());
}

TEST_F(Views, SaveWithAnIdThatNamesNoViewFails) {
    const Rows before = all_view_rows(document());
    // The columns of a view that does not exist break the foreign key; also the
    // standard columns of a blank text.
    for (const std::string columns : {"item", ""}) {
        // The name is free and the other parts are valid, which leaves the id 999 as the only
        // fault.
        auto saved = save("Ghost", "manual", columns, "Open|open", 999);
        ASSERT_FALSE(saved.ok()) << columns;
        EXPECT_EQ(saved.error().message(), "FOREIGN KEY constraint failed") << columns;
        EXPECT_EQ(all_view_rows(document()), before) << columns;
    }
    EXPECT_TRUE(document().connection().in_autocommit());
}

TEST_F(Views, TheLastViewCannotBeDeleted) {
    // An id that names no view is no error: there is nothing to delete.
    EXPECT_TRUE(document().delete_view(12345).ok());
    auto views = document().load_views();
    ASSERT_TRUE(views.ok());
    // The loop walks a list loaded before the first deletion, so deleting does not disturb it.
    // Stopping one short leaves the last view, Trash, whose id is still at the back of that list
    // afterwards.
    for (std::size_t index = 0; index + 1 < views->size(); ++index) {
        ASSERT_TRUE(document().delete_view((*views)[index].id).ok());
    }
    EXPECT_EQ(names(), std::vector<std::string>{"Trash"});
    auto last = document().delete_view(views->back().id);
    ASSERT_FALSE(last.ok());
    EXPECT_EQ(last.error().message(), "the last view cannot be deleted");
}

TEST_F(Views, DeletingAViewRemovesItsColumnsAndSections) {
    auto id = save("Money", "manual", "item:30", "Open|open");
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(document().delete_view(*id).ok());
    // Counts both tables whole, not just the rows of the deleted view. The default views must
    // therefore have no rows there either; their standard columns are not stored.
    auto count = document().connection().prepare(
        "SELECT (SELECT COUNT(*) FROM view_columns)+(SELECT COUNT(*) FROM view_sections)");
    ASSERT_TRUE(count.ok());
    ASSERT_TRUE(count->step_row().ok());
    EXPECT_EQ(*count->column_int64(0), 0);
}

TEST_F(Views, MovingSwapsWithTheViewAtTheTargetPosition) {
    const std::int64_t upcoming = view_named("Upcoming").id;
    // The target position is held within the list: Tasks at 1 moved by -5 lands at 0 and changes
    // places with All Items.
    ASSERT_TRUE(document().move_view(view_named("Tasks").id, -5).ok());
    EXPECT_EQ(names(), (std::vector<std::string>{"Tasks", "All Items", "Upcoming", "Recently Done",
                                                 "Datebook", "Trash"}));
    ASSERT_TRUE(document().move_view(view_named("Trash").id, 1).ok());
    // Trash is already last, so neither move changes anything. The extreme offsets also require
    // that adding one to a position does not overflow.
    ASSERT_TRUE(document().move_view(view_named("Trash").id, INT64_MAX).ok());
    // Upcoming goes from 2 to 0 and Tasks, which stood there, goes to 2. All Items stays at 1,
    // which tells a swap from a shift of the views in between.
    ASSERT_TRUE(document().move_view(upcoming, INT64_MIN).ok());
    EXPECT_EQ(names(), (std::vector<std::string>{"Upcoming", "All Items", "Tasks", "Recently Done",
                                                 "Datebook", "Trash"}));
    EXPECT_TRUE(document().move_view(424242, 1).ok());
}

TEST_F(Views, MovingWritesPositionsNotStoredOrders) {
    // Deleting does not renumber the views that remain. That makes positions 0 to 3 differ from
    // the stored orders 2 to 5, and only then can the test tell which of the two a move writes.
    ASSERT_TRUE(document().delete_view(view_named("All Items").id).ok());
    ASSERT_TRUE(document().delete_view(view_named("Tasks").id).ok());
    // Stored orders are now 2, 3, 4, 5 for Upcoming, Recently Done, Datebook, Trash.
    ASSERT_TRUE(document().move_view(view_named("Trash").id, -1).ok());
    // Trash gets 2 (its new position) and Datebook 3: Trash shares 2 with
    // Upcoming and Datebook shares 3 with Recently Done, each pair by name.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Trash", "Upcoming", "Datebook", "Recently Done"}));
}

TEST_F(Views, BadStoredRowsFailTheLoad) {
    // Stored kinds are lower case, so "List" matches none. One bad row fails the whole load, even
    // though the other views are sound.
    execute("UPDATE views SET kind='List' WHERE name='Trash'");
    auto kind = document().load_views();
    ASSERT_FALSE(kind.ok());
    EXPECT_EQ(kind.error().causes(), std::vector<std::string>{"unsupported ViewKind \"List\""});
    // Puts the kind back so that the failures below have only their own cause.
    execute("UPDATE views SET kind='trash' WHERE name='Trash'");

    ASSERT_TRUE(save("Wide", "manual", "item:30").ok());
    execute("UPDATE view_columns SET width=70000");
    EXPECT_FALSE(document().load_views().ok());
    // Restores a width that loads, which leaves the aggregate as the only fault. Its case matters:
    // "sum" is accepted in a column text, "Sum" in a row is not.
    execute("UPDATE view_columns SET width=30, aggregate='Sum'");
    auto aggregate = document().load_views();
    ASSERT_FALSE(aggregate.ok());
    EXPECT_EQ(aggregate.error().causes(),
              std::vector<std::string>{"unsupported Aggregate \"Sum\""});
}

}  // namespace
}  // namespace zq
