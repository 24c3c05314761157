/*
 * Checks how the assignment rows of an item turn into its effective categories: the assigned ones
 * and their ancestors, less an excluded one, ordered by name without regard to case. Two tests
 * feed hand-made rows and an index straight to the in-memory rule. The fixture then builds a
 * random document and compares three routes for each item: that rule, the document's own loading,
 * and a recursive walk over the database that serves as the reference. The index is built after
 * the parents are set, because it holds the tree as it was listed.
 */
#include "db/effective_categories.hpp"

#include <gtest/gtest.h>

#include <random>

#include "db/row_list.hpp"
#include "category_walk_oracle.hpp"
#include "support/document_fixture.hpp"

namespace zq {
namespace {

using testing_support::DocumentFixture;

Category category(std::int64_t id, std::string name, std::optional<std::int64_t> parent) {
    return Category{id, std::move(name), parent, CategoryKind::Standard, "", false};
}

std::vector<std::string> names(const std::vector<Category>& categories) {
    std::vector<std::string> result;
    for (const auto& c : categories) result.push_back(c.name);
    return result;
}

// Zed has an automatic row and an excluded one, and the exclusion wins. Calls has its own explicit
// row and brings in its parent tasks. Plain byte order would put Calls before alpha; the expected
// order ignores case.
TEST(EffectiveCategoriesRule, AncestorsExclusionsAndNocaseOrder) {
    auto index = index_categories({category(1, "tasks", std::nullopt), category(2, "Calls", 1),
                                   category(3, "Zed", 2), category(4, "alpha", std::nullopt)});
    std::vector<AssignmentRow> rows{{3, AssignmentKind::Automatic},
                                    {3, AssignmentKind::Excluded},
                                    {4, AssignmentKind::Conditional},
                                    {2, AssignmentKind::Explicit}};
    EXPECT_EQ(names(effective_categories(rows, index)),
              (std::vector<std::string>{"alpha", "Calls", "tasks"}));
}

// From B the walk goes to A, then C, and C's parent is B again, so it must stop at a category it
// has already met. D is its own parent, the shortest loop. Id 99 is not in the index and adds
// nothing, without an error.
TEST(EffectiveCategoriesRule, LoopsAndUnknownIdsEndTheWalk) {
    auto index = index_categories(
        {category(1, "A", 3), category(2, "B", 1), category(3, "C", 2), category(4, "D", 4)});
    std::vector<AssignmentRow> rows{{2, AssignmentKind::Explicit},
                                    {4, AssignmentKind::Explicit},
                                    {99, AssignmentKind::Explicit}};
    EXPECT_EQ(names(effective_categories(rows, index)),
              (std::vector<std::string>{"A", "B", "C", "D"}));
}

// The in-memory rule, and the document's loading of an item with it, must give
// what the recursive walk gives, for random trees (loops included) and random
// assignment rows; with an unreadable category too, which fails exactly the
// items that have it, with the walk's error.
class EffectiveCategoriesMatchSql : public DocumentFixture {
protected:
    // The outcome as text: the names in order, or the error.
    static std::string outcome(const Result<std::vector<Category>>& categories) {
        // Success and failure both become text, so a single comparison also catches the case where
        // one side fails and the other does not.
        if (!categories.ok()) return "error: " + categories.error().chain_text();
        std::string text;
        for (const auto& category : *categories) text += category.name + "|";
        return text;
    }

    void expect_loading_matches_walk(std::int64_t item) {
        auto walked = testing_support::walked_item_categories(doc().connection(), item);
        EXPECT_EQ(outcome(doc().item_categories(item)), outcome(walked)) << "item " << item;
        auto loaded = doc().load_item(item);
        // Loading the whole item is a separate path from `item_categories`. It must give equal
        // categories, not just equal names, and where the walk fails it must fail with the same
        // error chain.
        if (walked.ok()) {
            ASSERT_TRUE(loaded.ok()) << loaded.error().chain_text();
            ASSERT_TRUE(loaded->has_value());
            EXPECT_EQ((*loaded)->categories, *walked) << "item " << item;
        } else {
            ASSERT_FALSE(loaded.ok());
            EXPECT_EQ(loaded.error().chain_text(), walked.error().chain_text());
        }
    }
};

TEST_F(EffectiveCategoriesMatchSql, OnRandomDocuments) {
    // The fixed seed makes a failing document come up again on the next run.
    std::mt19937 random(20260301);
    const char* words[] = {"explicit", "automatic", "conditional", "excluded"};
    // The names mix upper and lower case and include one that starts outside ASCII. The underscore
    // (0x5F) lies between the upper and lower case letters, so its place shows which way the case
    // is folded.
    const char* names_pool[] = {"alpha", "Beta",  "gamma", "Delta", "epsilon",      "Zeta",
                                "eta",   "Theta", "iota",  "Kappa", "\xc3\x84rger", "_under"};
    clear_categories();
    std::vector<std::int64_t> ids;
    for (const char* name : names_pool) ids.push_back(insert_category(name));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Mostly parents of lower index (a tree), sometimes any (loops).
        auto roll = random() % 10;
        if (roll < 3)
            continue;
        // Rolls 0 to 2 leave a root. Rolls 3 to 7 pick an earlier category, which alone cannot
        // close a loop; 8 and 9 may pick a later one or the category itself. The test `i > 0` also
        // keeps `random() % i` from dividing by zero.
        std::size_t parent = roll < 8 && i > 0 ? random() % i : random() % ids.size();
        set_parent(ids[i], ids[parent]);
    }
    auto all = doc().list_categories();
    ASSERT_TRUE(all.ok());
    auto index = index_categories(*all);

    std::vector<std::int64_t> items;
    for (int n = 0; n < 60; ++n) {
        auto item = insert_item("item");
        items.push_back(item);
        auto rows = random() % 6;
        for (unsigned r = 0; r < rows; ++r) {
            // A draw may repeat a category the item already has. `OR IGNORE` drops a row that
            // breaks a uniqueness constraint instead of failing the test, so an item may end with
            // fewer rows than were drawn.
            auto statement = doc().connection().prepare(
                "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                "VALUES(?1,?2,?3)");
            ASSERT_TRUE(statement.ok());
            statement->bind_all(item, ids[random() % ids.size()], words[random() % 4]);
            ASSERT_TRUE(statement->run().ok());
        }

        // The rows are read back rather than remembered from the draws, so the rule works on what
        // the table really holds.
        auto statement = doc().connection().prepare(
            "SELECT category_id,assignment FROM item_categories WHERE item_id=?1");
        ASSERT_TRUE(statement.ok());
        statement->bind(1, item);
        auto assignment_rows =
            collect_rows(*statement, [](const sql::Statement& row) -> Result<AssignmentRow> {
                ZQ_TRY(auto id, row.column_int64(0));
                ZQ_TRY(auto word, row.column_text(1));
                ZQ_TRY(auto kind, assignment_kind_from_text(word));
                return AssignmentRow{id, kind};
            });
        ASSERT_TRUE(assignment_rows.ok());

        auto walked = testing_support::walked_item_categories(doc().connection(), item);
        ASSERT_TRUE(walked.ok());
        EXPECT_EQ(effective_categories(*assignment_rows, index), *walked) << "item " << item;
        expect_loading_matches_walk(item);
    }

    // A kind word outside the three, on a category in the middle of the tree.
    exec("UPDATE categories SET kind='bogus' WHERE name='gamma'");
    std::size_t failing = 0;
    for (std::int64_t item : items) {
        expect_loading_matches_walk(item);
        failing += doc().item_categories(item).ok() ? 0 : 1;
    }
    // Both bounds matter: some items must fail and some must still load, or one branch of the
    // comparison would go untested.
    EXPECT_GT(failing, 0u);
    EXPECT_LT(failing, items.size());
}

}  // namespace
}  // namespace zq
