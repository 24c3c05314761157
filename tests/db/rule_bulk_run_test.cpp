// Running the rules over all live items (and for chosen items) reads the items in
// bulk and leaves out the items whose run would change nothing. The result must
// be exactly what running the rules item by item gives: every table row by row
// (in rowid order, so the order of the writes shows), the export files byte by
// byte, and the same error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "db/document.hpp"
#include "db/rule_item_state.hpp"
#include "sqlite_probe.hpp"
#include "support/temp_dir.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::query_rows;
using testing_support::Rows;
using testing_support::TempDir;

// What the generated document holds besides the rules every seed gets.
enum class Trouble {
    // Nothing in the document may fail, so both ways of running have to end with "ok".
    None,
    FailingAction,     // a priority action whose value is no number
    UnparsableFilter,  // a stored condition that does not parse
};

// One document built from a seed, in its own folder (its export files there too).
class GeneratedDocument {
public:
    // The same seed and trouble give the same rows whatever the folder; only the export paths
    // inside the rules differ. The open is checked with EXPECT because ASSERT returns from the
    // function, which a constructor does not allow.
    GeneratedDocument(const std::filesystem::path& folder, unsigned seed, Trouble trouble)
        : folder_(folder.string()) {
        std::filesystem::create_directories(folder);
        auto opened = Document::open((folder / "doc.qdrl").string());
        EXPECT_TRUE(opened.ok()) << opened.error().chain_text();
        document_.emplace(std::move(opened).value());
        generate(seed, trouble);
    }

    Document& doc() { return *document_; }
    const std::string& folder() const { return folder_; }

    // A failing ASSERT here ends only this function. The test is marked as failed, but the caller
    // goes on.
    void exec(const std::string& sql) {
        auto done = doc().connection().execute(sql);
        ASSERT_TRUE(done.ok()) << done.error().chain_text() << " in " << sql;
    }

    // Reads the first column of every row in the order the query gives. The list is complete
    // before it is returned, so callers may change the table while they go through it.
    std::vector<std::int64_t> ids(const std::string& sql) {
        std::vector<std::int64_t> ids;
        for (const auto& row : query_rows(doc().connection(), sql)) ids.push_back(std::stoll(row[0]));
        return ids;
    }

    // Every table the engine reads or writes, the times it writes shown as
    // "written" (they are the wall clock, so two documents differ there).
    std::string tables() {
        // Keeps NULL and times from 2020 and hides the rest: 2020-01-02 is shown as it is, while
        // today's time becomes "written". A write can thus be seen without comparing clocks.
        const std::string written = "CASE WHEN {0} IS NULL OR {0} LIKE '2020-%' THEN {0} ELSE "
                                    "'written' END";
        auto mask = [&](const std::string& column) {
            std::string text = written;
            // Replaces every placeholder, starting from the front each time. It ends because no
            // column name contains the placeholder itself.
            for (std::size_t at; (at = text.find("{0}")) != std::string::npos;) {
                text.replace(at, 3, column);
            }
            return text;
        };
        // Times that follow from the given `now`, such as `when_at` and `alarm_at`, are compared
        // in full; only those from the wall clock are masked. The document's folder is taken out
        // of the action values, because the export paths of the two documents differ there.
        const std::vector<std::string> queries = {
            "SELECT id,text,note,priority,when_at," + mask("done_at") +
                ",alarm_at,numeric_value,created_at," + mask("updated_at") +
                ",discarded,recurrence,sort_order FROM items ORDER BY id",
            "SELECT rowid,* FROM item_categories ORDER BY rowid",
            "SELECT rowid,* FROM item_values ORDER BY rowid",
            "SELECT rowid,* FROM rule_action_runs ORDER BY rowid",
            "SELECT rowid,item_id,message," + mask("updated_at") +
                " FROM rule_conflicts ORDER BY rowid",
            "SELECT id,category_id,condition_expr,action_kind,replace(action_value,'" + folder_ +
                "','<folder>'),enabled,sort_order FROM category_rules ORDER BY id",
            "SELECT * FROM categories ORDER BY id",
        };
        std::string text;
        for (const auto& query : queries) {
            for (const auto& row : query_rows(doc().connection(), query)) {
                for (const auto& value : row) text += value + "|";
                text += "\n";
            }
            text += "--\n";
        }
        return text;
    }

    // A missing file is told apart from an empty one, so an export file created by only one of the
    // two runs shows as a difference.
    std::string file(const std::string& name) const {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        if (!in) return "<no file>";
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Gives every time written so far one fixed value, so that a time written
    // afterwards shows in `tables`.
    void settle_times() {
        // A time already in 2020 is left alone, so the seeded times stay distinct from the settled
        // one.
        exec("UPDATE items SET updated_at='2020-06-01T00:00:00+00:00' WHERE updated_at NOT LIKE "
             "'2020-%'");
        // For an open item the comparison with NULL is not true, so its `done_at` stays NULL and
        // the item does not become done.
        exec("UPDATE items SET done_at='2020-06-01T00:00:00+00:00' WHERE done_at NOT LIKE "
             "'2020-%'");
        exec("UPDATE rule_conflicts SET updated_at='2020-06-01T00:00:00+00:00'");
    }

private:
    // Every choice is drawn from one generator in a fixed order. An extra draw anywhere shifts all
    // that follow, and with them the content of every seeded document.
    void generate(unsigned seed, Trouble trouble) {
        std::mt19937 random(seed);
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        auto pick = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };

        // Clears whatever categories a new document holds, so that `category_ids` lists all of
        // them.
        exec("DELETE FROM categories");
        struct NewCategory {
            const char* name;
            const char* kind;
        };
        // The order matters, because the code below picks by position: 0 to 5 may get parents, 6
        // and 7 form the loop, 0 to 7 are standard and may own rules, 8 and 9 are numeric, 10 and
        // 11 hold dates.
        const std::vector<NewCategory> categories = {
            {"Home", "standard"},  {"Work", "standard"},   {"Calls", "standard"},
            {"Urgent", "standard"}, {"Folder", "standard"}, {"Spin", "standard"},
            {"LoopA", "standard"}, {"LoopB", "standard"},  {"Hours", "numeric"},
            {"Cost", "numeric"},   {"Due", "date"},        {"Start", "date"},
        };
        std::vector<std::int64_t> category_ids;
        for (const auto& category : categories) {
            auto insert =
                doc().connection().prepare("INSERT INTO categories(name,kind) VALUES(?1,?2)");
            insert->bind_all(category.name, category.kind);
            ASSERT_TRUE(insert->run().ok());
            category_ids.push_back(doc().connection().last_insert_rowid());
        }
        // Random parents among the standard categories, then a loop.
        for (std::size_t index = 1; index < 6; ++index) {
            // A parent is drawn from the positions before the category's own, so index 3 can only
            // get 0, 1 or 2. These six can therefore never form a loop by chance.
            if (!chance(50)) continue;
            exec("UPDATE categories SET parent_id=" + std::to_string(category_ids[pick(index)]) +
                 " WHERE id=" + std::to_string(category_ids[index]));
        }
        // LoopA and LoopB become each other's parent, so following parents upwards from either of
        // them never reaches a root.
        exec("UPDATE categories SET parent_id=" + std::to_string(category_ids[7]) +
             " WHERE id=" + std::to_string(category_ids[6]));
        exec("UPDATE categories SET parent_id=" + std::to_string(category_ids[6]) +
             " WHERE id=" + std::to_string(category_ids[7]));

        // Several conditions depend on what the actions below change, such as membership of Calls
        // or Folder, priority and done, so one rule's effect can switch another on or off in a
        // later pass.
        const std::vector<std::string> conditions = {
            "",
            "priority <= 2",
            "text=call or text=ring",
            "dated and not done",
            "category Calls",
            "not category Work",
            "note=report",
            "open and priority >= 3",
            "category Folder and not category Urgent",
            "has-note",
            "recurring",
            "value > 1",
            "numeric:Hours >= 4",
            "alarm",
            "category LoopA",
            "undated or category Home",
        };
        const std::string jsonl = folder_ + "/out.jsonl";
        const std::string csv = folder_ + "/out.csv";
        // Many of these change nothing for some items: an unknown category, a value already held,
        // a priority that is clamped. None may fail, since a document without trouble has to run
        // to the end.
        const std::vector<std::pair<std::string, std::string>> actions = {
            {"none", ""},
            {"assign", ""},
            {"assign", "Folder"},
            {"assign", "nothing by this name"},
            {"exclude", "Calls"},
            {"remove", "Home"},
            {"remove", ""},
            {"priority", "1"},
            {"priority", "9"},
            {"value", "2.5"},
            {"numeric", "Hours=4"},
            {"numeric", "cost = 7.25"},
            {"date", "Due=2026-03-01"},
            {"date", "Start=tomorrow"},
            {"date", "Due=no phrase here"},
            {"when", "in 3 days"},
            {"alarm", "2026-02-11"},
            {"repeat", "weekly"},
            {"done", "yes"},
            {"done", "no"},
            {"export", "jsonl|" + jsonl},
            {"export", "csv|" + csv},
            {"discard", "yes"},
        };
        auto add_rule = [&](std::int64_t category, const std::string& condition,
                            const std::string& kind, const std::string& value, int sort_order) {
            auto insert = doc().connection().prepare(
                "INSERT INTO category_rules(category_id,condition_expr,action_kind,action_value,"
                "sort_order) VALUES(?1,?2,?3,?4,?5)");
            insert->bind_all(category, condition, kind, value, sort_order);
            ASSERT_TRUE(insert->run().ok());
        };
        const std::size_t standard_count = 8;
        // Gives 8 to 13 random rules. Their sort orders are drawn from just 0 to 3, so ties are
        // certain and the order among equals is compared too.
        const int rule_count = 8 + static_cast<int>(pick(6));
        for (int index = 0; index < rule_count; ++index) {
            const auto& [kind, value] = actions[pick(actions.size())];
            add_rule(category_ids[pick(standard_count)], conditions[pick(conditions.size())], kind,
                     value, static_cast<int>(pick(4)));
        }
        // Every seed exports, and one rule never settles for the items that spin.
        add_rule(category_ids[4], "text=report", "export", "jsonl|" + jsonl, 1);
        // Contradicts itself for items with "spin" in their text: outside Spin the condition holds
        // and puts the item in, and once inside it no longer holds.
        add_rule(category_ids[5], "text=spin and not category Spin", "none", "", 2);
        add_rule(category_ids[0], "", "assign", "Urgent", 3);
        // Fails only for an item that is in Calls with priority 4 or 5, so other items may be run
        // and written before the failure.
        if (trouble == Trouble::FailingAction) {
            add_rule(category_ids[2], "priority >= 4", "priority", "high", 2);
        } else if (trouble == Trouble::UnparsableFilter) {
            // The comparison sign is missing, so the stored condition cannot be parsed.
            add_rule(category_ids[3], "priority 3", "none", "", 3);
        }
        // A disabled rule is never run, but its run rows go with execution.
        add_rule(category_ids[1], "", "priority", "2", 0);
        // The rule just added has the highest id, so it is the one disabled.
        exec("UPDATE category_rules SET enabled=0 WHERE id=(SELECT MAX(id) FROM category_rules)");

        const std::vector<std::string> words = {"call", "report", "buy", "ring",
                                                "plan", "spin", "write", "read"};
        const std::vector<std::string> assignments = {"explicit", "automatic", "conditional",
                                                      "excluded"};
        // 40 to 69 items, all inserted in one transaction rather than with a commit for each row.
        const int item_count = 40 + static_cast<int>(pick(30));
        exec("BEGIN");
        for (int index = 0; index < item_count; ++index) {
            auto insert = doc().connection().prepare(
                "INSERT INTO items(text,note,priority,when_at,done_at,alarm_at,recurrence,"
                "discarded,created_at,updated_at,sort_order) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,"
                "'2020-01-01T09:00:00+00:00','2020-01-01T09:00:00+00:00',?9)");
            // Gives texts like "call item 7 spin". The number keeps them distinct, and the words
            // at both ends decide which text conditions match.
            const std::string text = words[pick(words.size())] + " item " +
                                     std::to_string(index) + " " + words[pick(words.size())];
            std::optional<std::string> when, done, alarm;
            // The day is 10 to 19, so it always has two digits, and the dates lie on both sides of
            // the `now` the runs use.
            if (chance(40)) when = "2026-01-" + std::to_string(10 + pick(10)) + "T09:00:00+00:00";
            // Lies in 2020, so the mask shows it unchanged until a run writes the field.
            if (chance(20)) done = "2020-01-02T09:00:00+00:00";
            if (chance(15)) alarm = "2026-02-11T09:00:00+00:00";
            insert->bind_all(text, chance(25) ? "report draft" : "",
                             static_cast<std::int64_t>(1 + pick(5)), when, done, alarm,
                             chance(15) ? "weekly" : "", chance(10), static_cast<std::int64_t>(pick(5)));
            ASSERT_TRUE(insert->run().ok());
            const std::int64_t item = doc().connection().last_insert_rowid();
            // Up to three category rows, of any kind and any assignment. Drawing the same row
            // twice is possible, hence the insert that ignores duplicates.
            const std::size_t rows = pick(4);
            for (std::size_t row = 0; row < rows; ++row) {
                exec("INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                     "VALUES(" +
                     std::to_string(item) + "," +
                     std::to_string(category_ids[pick(category_ids.size())]) + ",'" +
                     assignments[pick(assignments.size())] + "')");
            }
            // Position 8 or 9, so Hours or Cost. The numbers 0 to 7 lie on both sides of the
            // limits in the conditions, such as Hours at 4.
            if (chance(30)) {
                exec("INSERT INTO item_values(item_id,category_id,numeric_value,assignment) "
                     "VALUES(" +
                     std::to_string(item) + "," + std::to_string(category_ids[8 + pick(2)]) +
                     "," + std::to_string(pick(8)) + ",'" + (chance(50) ? "explicit" : "conditional") +
                     "')");
            }
            if (chance(20)) {
                exec("INSERT INTO item_values(item_id,category_id,date_value) VALUES(" +
                     std::to_string(item) + "," + std::to_string(category_ids[10]) +
                     ",'2026-03-01T09:00:00+00:00')");
            }
        }
        exec("COMMIT");
    }

    std::string folder_;
    std::optional<Document> document_;
};

// The same document twice: one run the bulk way, the other item by item.
class BulkRuleRun : public ::testing::TestWithParam<unsigned> {
protected:
    // One fixed time for every run, so phrases like "tomorrow" give the same date in both
    // documents.
    const OffsetDateTime now = parse_rfc3339("2026-01-15T10:00:00+00:00").value();

    // Settles about half of the live items item by item, then leaves some of
    // them stale: changed fields, lost and stray conditional rows, stray run
    // rows and conflict rows.
    static void prepare(GeneratedDocument& document, unsigned seed, const OffsetDateTime& now) {
        // A generator separate from the one that built the document but made from the same seed,
        // so both documents have the same items settled and the same ones disturbed.
        std::mt19937 random(seed * 7919 + 1);
        auto chance = [&](int percent) {
            return std::uniform_int_distribution<int>(0, 99)(random) < percent;
        };
        for (std::int64_t id : document.ids("SELECT id FROM items WHERE discarded=0")) {
            // Both documents are settled item by item here, the bulk one too, so that they start
            // out equal. The result is dropped because a document with trouble is expected to fail
            // for some items.
            if (chance(50)) (void)document.doc().apply_rules(id, now);
        }
        for (std::int64_t id : document.ids("SELECT id FROM items")) {
            const std::string item = std::to_string(id);
            if (chance(10)) document.exec("UPDATE items SET priority=1 WHERE id=" + item);
            if (chance(10)) {
                // The item may still meet the conditions that gave it these rows, so a bulk run
                // must not take it for settled.
                document.exec("DELETE FROM item_categories WHERE assignment='conditional' AND "
                              "item_id=" + item);
            }
            if (chance(10)) {
                // Puts the item into the category of the rule with the lowest id, whether or not
                // its condition holds. If it does not, the run has to take the row away again.
                document.exec("INSERT OR IGNORE INTO item_categories(item_id,category_id,"
                              "assignment) SELECT " + item +
                              ",category_id,'conditional' FROM category_rules ORDER BY id LIMIT 1");
            }
            if (chance(10)) {
                // Marks every rule as already run for this item, the disabled one included, even
                // where the condition does not hold.
                document.exec("INSERT OR IGNORE INTO rule_action_runs(rule_id,item_id) SELECT id," +
                              item + " FROM category_rules");
            }
            if (chance(10)) {
                // An old conflict message can be the only thing out of date about an item, so it
                // must be enough to have the item run.
                document.exec("INSERT OR IGNORE INTO rule_conflicts(item_id,message,updated_at) "
                              "VALUES(" + item + ",'old','2020-01-03T00:00:00+00:00')");
            }
        }
        // Hides the times written during preparation, so that the first compared run shows its own
        // writes.
        document.settle_times();
    }

    // Compares the whole error chain and not just success or failure, so both ways have to fail
    // for the same reason.
    static std::string outcome(const Status& status) {
        return status.ok() ? "ok" : status.error().chain_text();
    }

    static void expect_same(GeneratedDocument& bulk, GeneratedDocument& single) {
        EXPECT_EQ(bulk.tables(), single.tables());
        EXPECT_EQ(bulk.file("out.jsonl"), single.file("out.jsonl"));
        EXPECT_EQ(bulk.file("out.csv"), single.file("out.csv"));
    }

    // With `parted`, the bulk run's walk is split over that many parts at most.
    // With `unreadable`, the last live item's note does not read, so the walk
    // over states fails (as does that item's run).
    void compare_runs_over_all_items(Trouble trouble, std::size_t parted = 0,
                                     bool unreadable = false) {
        const unsigned seed = GetParam();
        TempDir dir;
        GeneratedDocument bulk(dir.path() / "bulk", seed, trouble);
        GeneratedDocument single(dir.path() / "single", seed, trouble);
        prepare(bulk, seed, now);
        prepare(single, seed, now);
        // Only the bulk document gets new limits. With zero they stay at the defaults, which leave
        // a document of this size in one walk.
        if (parted != 0) {
            bulk.doc().readers().set_limits({.most_parts = parted, .fewest_rows_per_part = 1});
        }
        // Done after the preparation and to both documents. The last live item is chosen so that
        // all other live items come before the one that fails.
        if (unreadable) {
            for (GeneratedDocument* document : {&bulk, &single}) {
                document->exec(
                    "UPDATE items SET note=CAST('blob' AS BLOB) WHERE id=(SELECT "
                    "MAX(id) FROM items WHERE discarded=0)");
            }
        }
        // Checked before the first run, so that a later difference can only come from the runs and
        // not from the preparation.
        expect_same(bulk, single);

        // Twice: the second run finds most items settled.
        for (int round = 0; round < 2; ++round) {
            const std::string bulk_outcome = outcome(bulk.doc().apply_rules_to_all(now));
            std::string single_outcome = "ok";
            for (std::int64_t id : single.ids("SELECT id FROM items WHERE discarded=0")) {
                Status done = single.doc().apply_rules(id, now);
                if (!done.ok()) {
                    single_outcome = outcome(done);
                    // The bulk run also ends at its first failure, so going on here would write
                    // rows that the bulk document does not have.
                    break;
                }
            }
            EXPECT_EQ(bulk_outcome, single_outcome) << "round " << round;
            if (trouble == Trouble::None && !unreadable) {
                // Comparing the two outcomes would also pass if both failed alike. This makes sure
                // that a document without trouble really runs through, and that the trouble in the
                // others really strikes.
                EXPECT_EQ(bulk_outcome, "ok");
            } else {
                EXPECT_NE(bulk_outcome, "ok");
            }
            expect_same(bulk, single);
            // Writes of the first round would otherwise read as "written" already and hide a
            // second write to the same row.
            bulk.settle_times();
            single.settle_times();
        }

        // Running again for chosen items: repeats, trashed items, missing ids.
        std::vector<std::int64_t> chosen = bulk.ids("SELECT id FROM items ORDER BY id DESC");
        std::mt19937 random(seed);
        // The ids are no longer in id order, so a run that sorted them would write its rows in
        // another order and differ in the tables.
        std::shuffle(chosen.begin(), chosen.end(), random);
        chosen.resize(chosen.size() / 2);
        chosen.push_back(chosen.front());
        // Far above any id in the document, which has at most 69 items, so it names an item that
        // does not exist. The ids added before and after it repeat ones already in the list.
        chosen.push_back(999999);
        chosen.push_back(chosen[chosen.size() / 2]);
        auto bulk_execution = bulk.doc().execute_rules(chosen, now);
        std::string single_outcome = "ok";
        for (std::int64_t id : chosen) {
            // Does by hand what `execute_rules` has to amount to: forget the item's runs just
            // before its turn, so that its actions fire again. Clearing all items up front would
            // differ after a failure, as the items not reached must keep their run rows. A
            // repeated id is cleared and run again.
            single.exec("DELETE FROM rule_action_runs WHERE item_id=" + std::to_string(id));
            Status done = single.doc().apply_rules(id, now);
            if (!done.ok()) {
                single_outcome = outcome(done);
                break;
            }
        }
        EXPECT_EQ(bulk_execution.ok() ? "ok" : bulk_execution.error().chain_text(),
                  single_outcome);
        if (bulk_execution.ok()) {
            std::string list;
            // Repeats in the list do no harm, since the query counts each conflict row once.
            for (std::int64_t id : chosen) list += (list.empty() ? "" : ",") + std::to_string(id);
            const std::int64_t conflicts = testing_support::query_int(
                single.doc().connection(),
                "SELECT COUNT(*) FROM rule_conflicts WHERE item_id IN (" + list + ")");
            // The first number counts the ids as given, with repeats and the missing one: with 50
            // items, 25 are kept and three added, which makes 28. The second counts conflict rows,
            // so a repeated item counts once.
            EXPECT_EQ(*bulk_execution, (RuleExecution{chosen.size(), conflicts}));
        }
        expect_same(bulk, single);
    }
};

TEST_P(BulkRuleRun, MatchesRunningItemByItem) { compare_runs_over_all_items(Trouble::None); }

TEST_P(BulkRuleRun, FailsAtTheSameItemWithTheSameWritesWhenAnActionFails) {
    compare_runs_over_all_items(Trouble::FailingAction);
}

TEST_P(BulkRuleRun, FailsAtTheSameItemWhenAConditionDoesNotParse) {
    compare_runs_over_all_items(Trouble::UnparsableFilter);
}

// Split over parts, the walk picks the items the one walk picks, so the runs
// and every write are the same.
TEST_P(BulkRuleRun, MatchesRunningItemByItemWithTheWalkSplit) {
    for (Trouble trouble : {Trouble::None, Trouble::FailingAction, Trouble::UnparsableFilter}) {
        SCOPED_TRACE(::testing::Message() << "trouble " << static_cast<int>(trouble));
        // The seeds 1, 2, 3 and 6 give at most 3, 4, 5 and 4 parts, so the walk is always allowed
        // to split.
        compare_runs_over_all_items(trouble, 2 + GetParam() % 4);
    }
}

// A walk that fails, split or not, leaves every item to be run: the items
// before the one that does not read are run as they would be one by one.
TEST_P(BulkRuleRun, RunsEveryItemWhenTheWalkFails) {
    // Zero keeps the default limits and so a single walk; three splits it, and then the part
    // holding the last live item fails.
    for (std::size_t parted : {0u, 3u}) {
        SCOPED_TRACE(::testing::Message() << "parts " << parted);
        compare_runs_over_all_items(Trouble::None, parted, true);
    }
}

// The walk over live items reads, item by item, the states the read of chosen
// ids gives (the order of the id lists aside), and every live item in id order.
TEST_P(BulkRuleRun, WalkOverLiveItemsReadsWhatTheReadOfListedIdsReads) {
    const unsigned seed = GetParam();
    TempDir dir;
    GeneratedDocument document(dir.path() / "walk", seed, Trouble::None);
    // Gives the item states something to differ in: stray and missing conditional rows, run rows
    // and conflicts.
    prepare(document, seed, now);
    sql::Connection& connection = document.doc().connection();
    const std::vector<std::int64_t> live =
        document.ids("SELECT id FROM items WHERE discarded=0 ORDER BY id");
    auto listed = load_rule_item_states(connection, live);
    ASSERT_TRUE(listed.ok()) << listed.error().chain_text();
    // Takes its list by value and sorts the copy, so the states themselves are not changed.
    auto sorted = [](std::vector<std::int64_t> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    std::vector<std::int64_t> walked;
    const Status status = each_live_rule_item_state(connection, [&](std::int64_t id,
                                                                    const RuleItemState& state) {
        walked.push_back(id);
        // Throws if the walk hands over an id that is not live, which fails the test as well.
        const RuleItemState& expected = listed->at(id);
        EXPECT_EQ(state.item, expected.item) << "item " << id;
        EXPECT_EQ(sorted(state.conditional_category_ids), sorted(expected.conditional_category_ids))
            << "item " << id;
        EXPECT_EQ(sorted(state.run_rule_ids), sorted(expected.run_rule_ids)) << "item " << id;
        EXPECT_EQ(state.has_conflict, expected.has_conflict) << "item " << id;
        return success();
    });
    ASSERT_TRUE(status.ok()) << status.error().chain_text();
    // The callback only compares the items it is given. This check catches an item that was
    // skipped, visited twice or out of id order.
    EXPECT_EQ(walked, live);
}

// A seed added here has to produce documents in which the failing action and the unparsable
// condition really strike in both rounds, because the runs with trouble are required to fail.
INSTANTIATE_TEST_SUITE_P(Seeds, BulkRuleRun, ::testing::Values(1u, 2u, 3u, 6u));

}  // namespace
}  // namespace zq
