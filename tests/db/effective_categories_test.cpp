#include "db/effective_categories.hpp"

#include <gtest/gtest.h>

#include <random>

#include "db/row_list.hpp"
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

TEST(EffectiveCategoriesRule, LoopsAndUnknownIdsEndTheWalk) {
    auto index = index_categories(
        {category(1, "A", 3), category(2, "B", 1), category(3, "C", 2), category(4, "D", 4)});
    std::vector<AssignmentRow> rows{{2, AssignmentKind::Explicit},
                                    {4, AssignmentKind::Explicit},
                                    {99, AssignmentKind::Explicit}};
    EXPECT_EQ(names(effective_categories(rows, index)),
              (std::vector<std::string>{"A", "B", "C", "D"}));
}

// The in-memory rule must give what the document's recursive query gives, for
// random trees (loops included) and random assignment rows.
class EffectiveCategoriesMatchSql : public DocumentFixture {};

TEST_F(EffectiveCategoriesMatchSql, OnRandomDocuments) {
    std::mt19937 random(20260301);
    const char* words[] = {"explicit", "automatic", "conditional", "excluded"};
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
        std::size_t parent = roll < 8 && i > 0 ? random() % i : random() % ids.size();
        set_parent(ids[i], ids[parent]);
    }
    auto all = doc().list_categories();
    ASSERT_TRUE(all.ok());
    auto index = index_categories(*all);

    for (int n = 0; n < 60; ++n) {
        auto item = insert_item("item");
        auto rows = random() % 6;
        for (unsigned r = 0; r < rows; ++r) {
            auto statement = doc().connection().prepare(
                "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                "VALUES(?1,?2,?3)");
            ASSERT_TRUE(statement.ok());
            statement->bind_all(item, ids[random() % ids.size()], words[random() % 4]);
            ASSERT_TRUE(statement->run().ok());
        }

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

        auto from_sql = doc().item_categories(item);
        ASSERT_TRUE(from_sql.ok());
        EXPECT_EQ(effective_categories(*assignment_rows, index), *from_sql) << "item " << item;
    }
}

}  // namespace
}  // namespace zq
