// The id index of the listed items answers as a plain hash table would, for
// dense ids, ids far beyond the listed ones, negative ids and ids added later.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <unordered_map>
#include <vector>

#include "app/item_positions.hpp"

namespace zq {
namespace {

std::vector<Item> items_with_ids(const std::vector<std::int64_t>& ids) {
    std::vector<Item> items(ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) items[index].id = ids[index];
    return items;
}

TEST(ItemPositions, AnswersAsAHashTableOverRandomChanges) {
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::vector<std::int64_t>> listings = {
        {},
        {1, 2, 3, 4, 5},
        {5, 3, 1, 4, 2, 9},
        {0, huge, -7, 12, std::numeric_limits<std::int64_t>::min()},
        {1'000'000'000'000, 3, 2},
    };
    std::mt19937 random(5);
    for (const auto& ids : listings) {
        ItemPositions positions;
        positions.assign(items_with_ids(ids));
        std::unordered_map<std::int64_t, std::size_t> oracle;
        for (std::size_t index = 0; index < ids.size(); ++index) oracle[ids[index]] = index;

        // Ids near the listed ones, past them, far past them and below zero.
        std::vector<std::int64_t> probes = {0, -1, 1, 2, 3, 7, 1023, 1024, 1030, 5000, huge, -7};
        probes.insert(probes.end(), ids.begin(), ids.end());
        for (int step = 0; step < 2000; ++step) {
            const std::int64_t id = probes[random() % probes.size()];
            const std::size_t position = random() % 100;
            switch (random() % 3) {
                case 0:
                    positions.set(id, position);
                    oracle[id] = position;
                    break;
                case 1:
                    positions.erase(id);
                    oracle.erase(id);
                    break;
                default:
                    break;
            }
            for (std::int64_t probe : probes) {
                auto found = oracle.find(probe);
                const std::optional<std::size_t> expected =
                    found == oracle.end() ? std::nullopt
                                          : std::optional<std::size_t>(found->second);
                ASSERT_EQ(positions.find(probe), expected) << "id " << probe << " step " << step;
            }
        }
        // A new listing forgets everything before it.
        positions.assign(items_with_ids({2}));
        EXPECT_EQ(positions.find(2), std::optional<std::size_t>(0));
        for (std::int64_t probe : probes) {
            if (probe != 2) {
                EXPECT_EQ(positions.find(probe), std::nullopt) << probe;
            }
        }
    }
}

}  // namespace
}  // namespace zq
