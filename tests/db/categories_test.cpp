/*
 * Runs category reads, saves and assignment queries against a real document and compares the
 * results, down to the exact error text. Tests plant rows with exec() and the insert helpers,
 * which allows states that a save would refuse, such as a parent loop; the call under test then
 * goes through doc(). Tests that don't call clear_categories() lean on the eight default
 * categories, where Calls is a child of Tasks and Value has the highest sort order, 5. A change to
 * those defaults changes expected numbers here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/document_fixture.hpp"

namespace zq {
namespace {

using testing_support::DocumentFixture;

class CategoriesTest : public DocumentFixture {
protected:
    // Looks ids up by name so that tests don't hard-code them. The checks are EXPECT because
    // ASSERT returns without a value and won't compile in a function that has a result.
    std::int64_t id_of(std::string_view name) {
        auto found = doc().resolve_category(0, name);
        EXPECT_TRUE(found.ok());
        EXPECT_TRUE(found->has_value()) << name;
        return found->value_or(0);
    }

    std::vector<std::string> names(const std::vector<Category>& categories) {
        std::vector<std::string> result;
        for (const auto& category : categories) result.push_back(category.name);
        return result;
    }
};

TEST_F(CategoriesTest, ListPutsTopLevelFirstThenChildrenByParent) {
    clear_categories();
    auto tasks = insert_category("Tasks", std::nullopt, "standard", 0);
    auto people = insert_category("People", std::nullopt, "standard", 1);
    // meetings goes in before Calls with the same parent and sort order, so the expected order
    // can't come from insertion. Family has sort order 0, below both, and is still listed last:
    // the parent decides before the child's own sort order.
    insert_category("meetings", tasks, "standard", 1);
    insert_category("Calls", tasks, "standard", 1);
    insert_category("Family", people, "standard", 0);
    auto listed = doc().list_categories();
    ASSERT_TRUE(listed.ok()) << listed.error().chain_text();
    // Children of the same parent and sort order fall back to NOCASE name order.
    EXPECT_EQ(names(*listed),
              (std::vector<std::string>{"Tasks", "People", "Calls", "meetings", "Family"}));
    EXPECT_EQ((*listed)[2].parent_id, tasks);
}

TEST_F(CategoriesTest, CategoryRowReadsEveryColumn) {
    clear_categories();
    exec(
        "INSERT INTO categories(id,name,parent_id,kind,match_text,exclusive) "
        "VALUES(4,'Hours',NULL,'numeric','work, hours',1)");
    auto listed = doc().list_categories();
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front(),
              (Category{4, "Hours", std::nullopt, CategoryKind::Numeric, "work, hours", true}));
}

TEST_F(CategoriesTest, StoredKindOutsideTheWordsFailsTheRead) {
    // A capital N is enough to fail, since the stored words are matched with case. Index 3 counts
    // from zero through id, name, parent_id, kind. One bad row fails the whole list.
    exec("UPDATE categories SET kind='Numeric' WHERE name='Value'");
    auto listed = doc().list_categories();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message(), "conversion error from type Text at index: 3");
    EXPECT_EQ(listed.error().causes(),
              std::vector<std::string>{"unsupported CategoryKind \"Numeric\""});
}

TEST_F(CategoriesTest, TextInTheParentColumnIsAConversionError) {
    // Foreign keys go off first, since no category has the id 'x' and the UPDATE would be refused.
    // SQLite keeps text that is not a number as text even in an INTEGER column, so the bad value
    // reaches the read.
    exec("PRAGMA foreign_keys = OFF");
    exec("UPDATE categories SET parent_id='x' WHERE name='Calls'");
    auto listed = doc().list_categories();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message(), "invalid column type Text at index: 2, name: parent_id");
}

enum class Target { New, Tasks, Missing };
enum class Parent { None, Self, Calls, People, Grandchild };

// One refused save: what to edit, the arguments, and the message of the check that stops it. A row
// may break several rules at once; its message then pins which check runs first.
struct SaveCheckCase {
    const char* label;
    Target target;
    const char* name;
    const char* kind;
    Parent parent;
    // Gives Tasks a value on an item before the save, which is what blocks a change of its kind.
    bool tasks_has_values;
    const char* message;
};

class SaveCategoryChecks : public CategoriesTest,
                           public ::testing::WithParamInterface<SaveCheckCase> {};

TEST_P(SaveCategoryChecks, FailWithTheirMessageInOrderAndChangeNothing) {
    const auto& param = GetParam();
    auto tasks = id_of("Tasks");
    if (param.tasks_has_values) {
        auto item = insert_item("logged");
        insert_value(item, tasks, 2.0);
    }
    // Left empty for Target::New, which makes the save an insert. 9999 is an id that no default
    // category has.
    std::optional<std::int64_t> id;
    if (param.target == Target::Tasks)
        id = tasks;
    if (param.target == Target::Missing)
        id = 9999;
    std::optional<std::int64_t> parent;
    // Follows the id being saved, so with Target::Missing both are 9999 and the own-parent check
    // can fire although there is no such row.
    if (param.parent == Parent::Self)
        parent = id.value_or(tasks);
    if (param.parent == Parent::Calls)
        parent = id_of("Calls");
    if (param.parent == Parent::People)
        parent = id_of("People");
    if (param.parent == Parent::Grandchild)
        parent = insert_category("Ann", id_of("Calls"));  // Tasks > Calls > Ann

    // Taken after the setup, because Parent::Grandchild itself adds a category. Taken earlier, the
    // two lists would differ by Ann even when the save wrote nothing.
    auto before = doc().list_categories();
    auto saved = doc().save_category(id, param.name, parent, param.kind, "", false);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message(), param.message);
    auto after = doc().list_categories();
    ASSERT_TRUE(before.ok() && after.ok());
    EXPECT_EQ(*before, *after);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SaveCategoryChecks,
    ::testing::Values(
        SaveCheckCase{"BlankName", Target::New, " \t\u3000", "standard", Parent::None, false,
                      "category name cannot be empty"},
        SaveCheckCase{"BlankNameBeforeBadKind", Target::Tasks, "", "Date", Parent::Self, false,
                      "category name cannot be empty"},
        SaveCheckCase{"CapitalKind", Target::New, "Home", "Date", Parent::None, false,
                      "category kind must be standard, date, or numeric"},
        SaveCheckCase{"KindWithBlank", Target::New, "Home", " numeric", Parent::None, false,
                      "category kind must be standard, date, or numeric"},
        SaveCheckCase{"BadKindBeforeOwnParent", Target::Tasks, "Tasks", "task", Parent::Self, false,
                      "category kind must be standard, date, or numeric"},
        SaveCheckCase{"OwnParent", Target::Tasks, "Tasks", "standard", Parent::Self, false,
                      "a category cannot be its own parent"},
        SaveCheckCase{"OwnParentBeforeMissingRow", Target::Missing, "Gone", "standard",
                      Parent::Self, false, "a category cannot be its own parent"},
        SaveCheckCase{"MissingRow", Target::Missing, "Gone", "standard", Parent::None, false,
                      "query returned no rows"},
        SaveCheckCase{"KindChangeWithValues", Target::Tasks, "Tasks", "numeric", Parent::None, true,
                      "remove the category's values before changing its kind"},
        SaveCheckCase{"ValuesBeforeCycle", Target::Tasks, "Tasks", "numeric", Parent::Calls, true,
                      "remove the category's values before changing its kind"},
        SaveCheckCase{"UnderOwnChild", Target::Tasks, "Tasks", "standard", Parent::Calls, false,
                      "category hierarchy would contain a cycle"},
        SaveCheckCase{"UnderOwnGrandchild", Target::Tasks, "Tasks", "standard",
                      Parent::Grandchild, false, "category hierarchy would contain a cycle"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CategoriesTest, NewCategoryIsTrimmedAndSortsAfterEveryOther) {
    auto saved = doc().save_category(std::nullopt, "  Home  ", std::nullopt, "standard",
                                     "  house, flat \n", true);
    ASSERT_TRUE(saved.ok()) << saved.error().chain_text();
    auto listed = doc().list_categories();
    ASSERT_TRUE(listed.ok());
    auto found = std::find_if(listed->begin(), listed->end(),
                              [&](const Category& c) { return c.id == *saved; });
    ASSERT_NE(found, listed->end());
    EXPECT_EQ(*found, (Category{*saved, "Home", std::nullopt, CategoryKind::Standard, "house, flat",
                                true}));
    // The default orders run from 0 to 5, so the new category gets one more than the highest.
    EXPECT_EQ(query_int("SELECT sort_order FROM categories WHERE name='Home'"), 6);

    // Names clash without regard to case, and the message quotes the name as given, not the stored
    // Home.
    auto duplicate = doc().save_category(std::nullopt, "HOME", std::nullopt, "standard", "", false);
    ASSERT_FALSE(duplicate.ok());
    EXPECT_EQ(duplicate.error().message(), "a category named \u201cHOME\u201d already exists");
}

TEST_F(CategoriesTest, FirstCategoryOfAnEmptyTableGetsSortOrderOne) {
    clear_categories();
    auto saved = doc().save_category(std::nullopt, "Only", std::nullopt, "date", "", false);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(query_int("SELECT sort_order FROM categories"), 1);
}

TEST_F(CategoriesTest, UnknownParentIsRefusedByTheForeignKey) {
    // The message is SQLite's own: the insert fails on the constraint, not on one of the save's
    // worded checks.
    auto saved = doc().save_category(std::nullopt, "Orphan", 9999, "standard", "", false);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message(), "FOREIGN KEY constraint failed");
}

TEST_F(CategoriesTest, EditKeepsSortOrderAndAllowsTheCurrentKindWithValues) {
    auto value_category = id_of("Value");
    auto item = insert_item("paid");
    insert_value(item, value_category, 3.0);
    auto people = id_of("People");
    // The item holds a value for this category, yet the save passes because numeric is the kind it
    // already has. Value had sort order 5 and keeps it under its new name and parent.
    auto saved =
        doc().save_category(value_category, " Amount ", people, "numeric", " paid ", false);
    ASSERT_TRUE(saved.ok()) << saved.error().chain_text();
    EXPECT_EQ(*saved, value_category);
    EXPECT_EQ(query_int("SELECT sort_order FROM categories WHERE name='Amount'"), 5);
    EXPECT_EQ(query_int("SELECT parent_id FROM categories WHERE name='Amount'"), people);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM categories WHERE name='Amount' AND "
                        "match_text='paid' AND kind='numeric'"),
              1);
    // A kind change is fine once no item holds a value for it.
    auto people_as_date = doc().save_category(people, "People", std::nullopt, "date", "", false);
    EXPECT_TRUE(people_as_date.ok());
}

TEST_F(CategoriesTest, ParentLoopWrittenBySqlEndsEveryWalk) {
    auto tasks = id_of("Tasks");
    auto calls = id_of("Calls");
    // The chain is now Tasks, Calls, Tasks and so on. A walk up the parents from either one meets
    // no NULL, so it needs another way to end.
    set_parent(tasks, calls);  // Calls is already a child of Tasks

    auto listed = doc().list_categories();
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed->size(), 8u);

    auto into_loop = doc().save_category(tasks, "Tasks", calls, "standard", "", false);
    ASSERT_FALSE(into_loop.ok());
    EXPECT_EQ(into_loop.error().message(), "category hierarchy would contain a cycle");
    // People has no parent, so the walk from it ends without meeting Tasks, and the move that
    // breaks the loop is allowed.
    auto out_of_loop = doc().save_category(tasks, "Tasks", id_of("People"), "standard", "", false);
    EXPECT_TRUE(out_of_loop.ok()) << out_of_loop.error().chain_text();
    // Puts the loop back, since the save above undid it. Walking up from Tasks gives Calls, then
    // Tasks again, but not People, so saving People under Tasks closes no new cycle and goes
    // through.
    set_parent(tasks, calls);
    auto outsider = doc().save_category(id_of("People"), "People", tasks, "standard", "", false);
    EXPECT_TRUE(outsider.ok()) << outsider.error().chain_text();
}

TEST_F(CategoriesTest, ResolveTrimsFoldsAndDefaults) {
    auto tasks = id_of("Tasks");
    auto resolved = doc().resolve_category(42, "  tasks \t");
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(*resolved, tasks);
    EXPECT_EQ(*doc().resolve_category(42, " \u00a0"), 42);
    EXPECT_EQ(*doc().resolve_category(42, "Nothing"), std::nullopt);
}

TEST_F(CategoriesTest, AssignmentQuestionsTestOneRowOrTheirCombination) {
    auto tasks = id_of("Tasks");
    auto calls = id_of("Calls");
    auto people = id_of("People");
    auto item = insert_item("call Bob");
    assign(item, tasks, "explicit");
    // An item can hold several rows for one category, with different assignment words. Calls has
    // automatic and excluded, and the exclusion wins; People has two rows that count and must
    // appear once. That leaves Tasks and People.
    assign(item, calls, "automatic");
    assign(item, calls, "excluded");
    assign(item, people, "conditional");
    assign(item, people, "automatic");

    EXPECT_TRUE(*doc().has_explicit_assignment(item, tasks));
    EXPECT_FALSE(*doc().has_explicit_assignment(item, calls));
    EXPECT_TRUE(*doc().has_excluded_assignment(item, calls));
    EXPECT_FALSE(*doc().has_excluded_assignment(item, tasks));

    auto assigned = doc().assigned_category_ids(item);
    ASSERT_TRUE(assigned.ok());
    // Sorted first so that the test does not depend on the order in which the ids are returned.
    std::sort(assigned->begin(), assigned->end());
    EXPECT_EQ(*assigned, (std::vector<std::int64_t>{tasks, people}));
    EXPECT_EQ(*doc().excluded_category_ids(item), std::vector<std::int64_t>{calls});
}

}  // namespace
}  // namespace zq
