#include "model/category_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/records.hpp"

namespace zq {
namespace {

Category named(std::int64_t id, std::string name) {
    Category category;
    category.id = id;
    category.name = std::move(name);
    return category;
}

std::vector<std::string> names_of(const CategoryList& list) {
    std::vector<std::string> names;
    for (const Category& category : list) names.push_back(category.name);
    return names;
}

// Lists compare by their records, wherever the records are kept, and read like
// the vector they stand for.
TEST(CategoryList, ReadsAndComparesLikeAVectorOfItsRecords) {
    const CategoryList built = {named(1, "Calls"), named(2, "Tasks")};
    CategoryList pushed;
    pushed.push_back(named(1, "Calls"));
    pushed.push_back(named(2, "Tasks"));
    EXPECT_EQ(built, pushed);
    EXPECT_EQ(names_of(pushed), (std::vector<std::string>{"Calls", "Tasks"}));
    EXPECT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[1].name, "Tasks");
    EXPECT_EQ(pushed.front().id, 1);
    EXPECT_EQ(pushed.back().id, 2);
    EXPECT_EQ(pushed.end() - pushed.begin(), 2);
    EXPECT_TRUE(std::any_of(pushed.begin(), pushed.end(),
                            [](const Category& category) { return category.id == 2; }));

    CategoryList moved = pushed;
    const CategoryList taken = std::move(moved);
    EXPECT_EQ(taken, pushed);
    EXPECT_TRUE(moved.empty());  // NOLINT: a list moved from is empty
    EXPECT_EQ(moved.begin(), moved.end());

    pushed.push_back(named(3, "Home"));
    EXPECT_NE(built, pushed);
    pushed.clear();
    EXPECT_TRUE(pushed.empty());
    EXPECT_EQ(pushed, CategoryList{});
}

// A list that points into records kept by another owner keeps them alive:
// copies outlive the owner's other holders.
TEST(CategoryList, KeepsSharedRecordsAlive) {
    struct Block {
        std::vector<Category> records;
        std::vector<const Category*> entries;
    };
    CategoryList copy;
    {
        auto block = std::make_shared<Block>();
        block->records = {named(7, "Work"), named(8, "Errands")};
        block->entries = {&block->records[1], &block->records[0]};
        const CategoryList shared(block, block->entries.data(), block->entries.size());
        copy = shared;
    }
    EXPECT_EQ(names_of(copy), (std::vector<std::string>{"Errands", "Work"}));
    EXPECT_EQ(copy, (CategoryList{named(8, "Errands"), named(7, "Work")}));
}

}  // namespace
}  // namespace zq
