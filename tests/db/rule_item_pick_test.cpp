// Picking live items by their rule state, with the walk split by id over the
// document's readers, must pick what the walk on the main connection alone
// picks, item for item and in the same order, and see the same state of each.
#include "db/rule_item_pick.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/document.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::TempDir;

// One state as text, every part the walk reads (its ids sorted, their order
// being no part of the state).
std::string describe(std::int64_t id, const RuleItemState& state) {
    std::string text = std::to_string(id) + ":";
    if (!state.item) return text + "none";
    const Item& item = *state.item;
    text += std::to_string(item.id) + "|" + item.text + "|" + item.note + "|" +
            std::to_string(item.priority) + "|" + item.when.value_or("-") + "|" +
            item.done.value_or("-") + "|" + item.alarm.value_or("-") + "|" +
            (item.value ? std::to_string(*item.value) : "-") + "|" + item.recurrence + "|" +
            (item.discarded ? "discarded" : "live") + "|" + item_category_names(item) + "|";
    for (const ItemValue& value : item.values) {
        text += value.category_name + "=" + (value.numeric ? std::to_string(*value.numeric) : "-") +
                "/" + value.date.value_or("-") + "/" + value.assignment + ";";
    }
    auto sorted = [](std::vector<std::int64_t> ids) {
        std::sort(ids.begin(), ids.end());
        std::string joined;
        for (std::int64_t id : ids) joined += std::to_string(id) + ",";
        return joined;
    };
    return text + "|cond " + sorted(state.conditional_category_ids) + "|runs " +
           sorted(state.run_rule_ids) + (state.has_conflict ? "|conflict" : "");
}

// What one walk saw: every state it was shown (by id), the ids picked, and
// the threads it ran on.
struct Walked {
    std::map<std::int64_t, std::string> states;
    std::vector<std::int64_t> picked;
    std::set<std::thread::id> threads;
    std::size_t tests = 0;  // calls of the test
};

// A document of random items with sparse ids (a negative one and a very large
// one among them), discarded items, and random assignments, values, run rows
// and conflict rows.
class RandomDocument {
public:
    RandomDocument(const std::string& path, unsigned seed) {
        auto opened = Document::open(path);
        EXPECT_TRUE(opened.ok()) << opened.error().chain_text();
        document_.emplace(std::move(opened).value());
        generate(seed);
    }

    Document& doc() { return *document_; }

    void exec(const std::string& sql) {
        auto done = doc().connection().execute(sql);
        ASSERT_TRUE(done.ok()) << done.error().chain_text() << " in " << sql;
    }

private:
    void generate(unsigned seed) {
        std::mt19937 random(seed);
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        auto pick = [&](int size) {
            return std::uniform_int_distribution<int>(0, size - 1)(random);
        };

        exec("BEGIN");
        exec("DELETE FROM categories");
        const char* kinds[] = {"standard", "standard", "standard", "numeric", "date"};
        for (int index = 1; index <= 10; ++index) {
            exec("INSERT INTO categories(id,name,kind,parent_id) VALUES(" + std::to_string(index) +
                 ",'Cat" + std::to_string(index) + "','" + kinds[index % 5] + "'," +
                 (index > 1 && chance(40) ? std::to_string(1 + pick(index - 1)) : "NULL") + ")");
        }
        for (int rule = 1; rule <= 4; ++rule) {
            exec(
                "INSERT INTO category_rules(id,category_id,condition_expr,action_kind,"
                "action_value) VALUES(" +
                std::to_string(rule) + "," + std::to_string(1 + pick(10)) +
                ",'priority <= 2','none','')");
        }
        std::vector<std::int64_t> ids = {-5, 1LL << 62};
        std::int64_t next = 1;
        const int count = 50 + pick(60);
        for (int index = 0; index < count; ++index) {
            next += 1 + (chance(20) ? pick(400) : 0);
            ids.push_back(next);
        }
        const char* assignments[] = {"explicit", "automatic", "conditional", "excluded"};
        for (std::int64_t id : ids) {
            const std::string item = std::to_string(id);
            exec(
                "INSERT INTO items(id,text,note,priority,when_at,done_at,discarded,created_at,"
                "updated_at) VALUES(" +
                item + ",'item " + item + "','" + (chance(20) ? "a note" : "") + "'," +
                std::to_string(1 + pick(5)) + "," +
                (chance(40) ? "'2026-01-1" + std::to_string(pick(10)) + "T09:00:00+00:00'"
                            : "NULL") +
                "," + (chance(20) ? "'2026-01-02T09:00:00+00:00'" : "NULL") + "," +
                (chance(15) ? "1" : "0") +
                ",'2026-01-01T09:00:00+00:00','2026-01-01T09:00:00+00:00')");
            const int rows = pick(4);
            for (int row = 0; row < rows; ++row) {
                exec(
                    "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                    "VALUES(" +
                    item + "," + std::to_string(1 + pick(10)) + ",'" + assignments[pick(4)] + "')");
            }
            if (chance(30)) {
                exec(
                    "INSERT OR IGNORE INTO item_values(item_id,category_id,numeric_value,"
                    "assignment) VALUES(" +
                    item + "," + std::to_string(pick(2) == 0 ? 3 : 8) + "," +
                    std::to_string(pick(9)) + ",'explicit')");
            }
            if (chance(20)) {
                exec("INSERT OR IGNORE INTO item_values(item_id,category_id,date_value) VALUES(" +
                     item + ",4,'2026-03-0" + std::to_string(1 + pick(9)) + "')");
            }
            if (chance(20)) {
                exec("INSERT OR IGNORE INTO rule_action_runs(rule_id,item_id) VALUES(" +
                     std::to_string(1 + pick(4)) + "," + item + ")");
            }
            if (chance(10)) {
                exec("INSERT INTO rule_conflicts(item_id,message,updated_at) VALUES(" + item +
                     ",'old','2026-01-03T00:00:00+00:00')");
            }
        }
        // A run row of a rule deleted since is no part of any state.
        exec("DELETE FROM category_rules WHERE id=4");
        exec("COMMIT");
    }

    std::optional<Document> document_;
};

// Which items a test picks, from the text of their state: none, all, or about
// a third, by a hash of the state.
enum class Picking { None, All, Some };

bool picks(Picking picking, const std::string& state) {
    switch (picking) {
        case Picking::None:
            return false;
        case Picking::All:
            return true;
        case Picking::Some:
            return std::hash<std::string>{}(state) % 3 == 0;
    }
    return false;
}

// The walk on the main connection alone: what the split walk must give.
Walked walk_alone(sql::Connection& connection, Picking picking) {
    Walked walked;
    const Status status =
        each_live_rule_item_state(connection, [&](std::int64_t id, const RuleItemState& state) {
            const std::string text = describe(id, state);
            walked.states.emplace(id, text);
            if (picks(picking, text)) walked.picked.push_back(id);
            return success();
        });
    EXPECT_TRUE(status.ok()) << status.error().chain_text();
    return walked;
}

// `pick_live_rule_items` with the same test; `during` runs at the first test.
Walked walk_picking(
    Document& document, Picking picking, const std::function<void()>& during = [] {}) {
    Walked walked;
    std::mutex guard;
    std::once_flag first;
    auto picked = pick_live_rule_items(document.connection(), document.readers(),
                                       [&](const RuleItemState& state) {
                                           std::call_once(first, during);
                                           const std::string text = describe(state.item->id, state);
                                           std::lock_guard lock(guard);
                                           walked.threads.insert(std::this_thread::get_id());
                                           walked.states.insert_or_assign(state.item->id, text);
                                           ++walked.tests;
                                           return picks(picking, text);
                                       });
    EXPECT_TRUE(picked.ok()) << picked.error().chain_text();
    if (picked.ok()) walked.picked = std::move(picked).value();
    return walked;
}

class RuleItemPick : public ::testing::TestWithParam<unsigned> {};

TEST_P(RuleItemPick, SplitWalkPicksWhatTheWalkAlonePicks) {
    const unsigned seed = GetParam();
    TempDir dir;
    RandomDocument document(dir.file("doc.qdrl"), seed);
    for (std::size_t parts : {2u, 3u, 5u, 8u}) {
        document.doc().readers().set_limits({.most_parts = parts, .fewest_rows_per_part = 1});
        for (Picking picking : {Picking::None, Picking::All, Picking::Some}) {
            SCOPED_TRACE(::testing::Message() << parts << " parts, picking " << int(picking));
            const Walked alone = walk_alone(document.doc().connection(), picking);
            const Walked split = walk_picking(document.doc(), picking);
            EXPECT_EQ(split.picked, alone.picked);
            EXPECT_EQ(split.states, alone.states);
            EXPECT_EQ(split.tests, alone.states.size()) << "an item was tested twice";
            EXPECT_GT(split.threads.size(), 1u) << "the walk was not split";
            ASSERT_GT(alone.states.size(), 2u);
            if (picking == Picking::All) {
                // The smallest and largest ids, at the ends of the first and last parts.
                EXPECT_EQ(alone.picked.front(), -5);
                EXPECT_EQ(alone.picked.back(), 1LL << 62);
            }
        }
    }
}

TEST_P(RuleItemPick, WithinTheLimitsTheMainConnectionWalksAlone) {
    TempDir dir;
    RandomDocument document(dir.file("doc.qdrl"), GetParam());
    // The limits count ids, not items: the very large id alone would split.
    document.exec("DELETE FROM items WHERE id<0 OR id>1000000");
    const Walked alone = walk_alone(document.doc().connection(), Picking::Some);
    const Walked walked = walk_picking(document.doc(), Picking::Some);
    EXPECT_EQ(walked.picked, alone.picked);
    EXPECT_EQ(walked.threads, std::set{std::this_thread::get_id()});
}

// Another connection commits while the parts read: what they read no longer
// counts, and the main connection walks the state after the commit.
TEST_P(RuleItemPick, ACommitDuringTheSplitWalkIsWalkedAgainAlone) {
    TempDir dir;
    const std::string path = dir.file("doc.qdrl");
    RandomDocument document(path, GetParam());
    document.doc().readers().set_limits({.most_parts = 4, .fewest_rows_per_part = 1});
    auto other = Document::open(path);
    ASSERT_TRUE(other.ok()) << other.error().chain_text();

    // Every change the commit makes shows in the picks of a test that picks
    // all: it discards one item in three and adds one past the largest id.
    const Walked split = walk_picking(document.doc(), Picking::All, [&] {
        const Status status = other->connection().execute(
            "BEGIN;UPDATE items SET discarded=1 WHERE id%3=0;INSERT INTO items(id,text,"
            "created_at,updated_at) VALUES(9223372036854775807,'late','2026-01-01T09:00:00+00:00',"
            "'2026-01-01T09:00:00+00:00');COMMIT");
        EXPECT_TRUE(status.ok()) << status.error().chain_text();
    });
    const Walked alone = walk_alone(document.doc().connection(), Picking::All);
    EXPECT_EQ(split.picked, alone.picked);
    EXPECT_EQ(alone.picked.back(), 9223372036854775807LL);
    for (std::int64_t id : alone.picked) EXPECT_TRUE(id % 3 != 0) << id;
}

// A part that fails leaves the walk to the main connection, which meets the
// same failure and reports it.
TEST_P(RuleItemPick, AStateThatDoesNotReadFailsThePick) {
    TempDir dir;
    RandomDocument document(dir.file("doc.qdrl"), GetParam());
    document.doc().readers().set_limits({.most_parts = 3, .fewest_rows_per_part = 1});
    document.exec(
        "UPDATE items SET note=CAST('blob' AS BLOB) WHERE id=(SELECT MAX(id) FROM items "
        "WHERE discarded=0)");
    auto picked = pick_live_rule_items(document.doc().connection(), document.doc().readers(),
                                       [](const RuleItemState&) { return true; });
    ASSERT_FALSE(picked.ok());
    const Status alone = each_live_rule_item_state(
        document.doc().connection(), [](std::int64_t, const RuleItemState&) { return success(); });
    ASSERT_FALSE(alone.ok());
    EXPECT_EQ(picked.error().chain_text(), alone.error().chain_text());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RuleItemPick, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace zq
