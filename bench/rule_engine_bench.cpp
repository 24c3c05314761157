// Times the rule engine over every live item of a generated document: five
// rules with conditions (two of them with actions) on 10,000 and 100,000 items.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "db/document.hpp"

namespace {

using zq::Document;

// Runs every benchmark here on a document cached per item count: the first request builds it in a
// folder of its own, and later ones get it back with whatever rows earlier runs left. The
// from-scratch benchmark therefore wipes the rule results before each measured pass, with the
// clock stopped, whereas the settled one makes an unmeasured pass first so that its loop starts
// from finished results. A status that is not ok prints its label and error chain, then aborts the
// process.
void check(const zq::Status& status, const char* what) {
    if (!status.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, status.error().chain_text().c_str());
        std::abort();
    }
}

// One generated document per size, kept for the whole program.
class GeneratedDocument {
public:
    explicit GeneratedDocument(int item_count)
        : folder_(std::filesystem::temp_directory_path() /
                  ("zq-rule-bench-" + std::to_string(item_count) + "-" +
                   std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(folder_);
        auto opened = Document::open((folder_ / "bench.qdrl").string());
        // The result is turned into a plain status so that a failed open aborts here, before
        // `value()` is taken from it.
        check(opened.ok() ? zq::success() : zq::Status(opened.error()), "open");
        document_ = std::make_unique<Document>(std::move(opened).value());
        fill(item_count);
    }
    ~GeneratedDocument() {
        // The document has to go first: members are destroyed only after this body, so the folder
        // would otherwise be removed with the database still open.
        document_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    Document& document() { return *document_; }

    // Forgets what conditions and actions wrote, so the next run does all the work again.
    void reset_rule_state() {
        // Followup rows go whatever their assignment, since they come from Phone's action and not
        // from a condition. Priorities are rewritten because Stale's action changes them, which
        // would alter what Urgent matches next time; the formula cycles through 1 to 5 by id, so
        // id 7 gets 3.
        check(document_->connection().execute(
                  "BEGIN; DELETE FROM item_categories WHERE assignment='conditional' OR "
                  "category_id=(SELECT id FROM categories WHERE name='Followup'); "
                  "DELETE FROM rule_action_runs; DELETE FROM rule_conflicts; "
                  "UPDATE items SET priority=(id % 5) + 1; COMMIT;"),
              "reset");
    }

private:
    void fill(int item_count) {
        auto& connection = document_->connection();
        // Leaves the six names below as the only categories. All are inserted before the first
        // rule is saved, because conditions and actions refer to categories by name.
        check(connection.execute("DELETE FROM categories"), "clear");
        const char* categories[] = {"Urgent", "Phone", "Dated", "Reports", "Stale", "Followup"};
        for (const char* name : categories) {
            auto insert = connection.prepare("INSERT INTO categories(name) VALUES(?1)");
            insert->bind(1, name);
            check(insert->run(), "category");
        }
        auto rules = [&](const char* category, const char* condition, const char* action) {
            check(document_->save_category_rules(*document_->resolve_category(0, category).value(),
                                                 condition, action),
                  "rule");
        };
        rules("Urgent", "priority <= 2", "");
        rules("Phone", "text=call or text=ring", "assign:Followup");
        rules("Dated", "dated and not done", "");
        rules("Reports", "text=report or note=report", "");
        // Builds on the results of two other rules. Item 1 has priority 2 and no date, so it is
        // Urgent but not Dated and matches; item 0 is dated and does not.
        rules("Stale", "category Urgent and not category Dated", "priority:1");

        const char* words[] = {"call", "report", "buy", "ring", "plan", "write", "send", "read"};
        // The fixed seed keeps the mix of words, and so the share of text matches, the same from
        // one run to the next.
        std::mt19937 random(7);
        check(connection.execute("BEGIN"), "begin");
        for (int index = 0; index < item_count; ++index) {
            auto insert = connection.prepare(
                "INSERT INTO items(text,note,priority,when_at,created_at,updated_at,sort_order) "
                "VALUES(?1,?2,?3,?4,'2026-01-01T09:00:00+00:00','2026-01-01T09:00:00+00:00',?5)");
            std::string text = std::string(words[random() % 8]) + " item " + std::to_string(index) +
                               " " + words[random() % 8];
            std::optional<std::string> when;
            // Items 0, 3, 6 and so on get a date, which is what the Dated condition looks for.
            if (index % 3 == 0) when = "2026-02-01T09:00:00+00:00";
            insert->bind_all(text, index % 7 == 0 ? "report draft" : "", (index % 5) + 1, when,
                             index);
            check(insert->run(), "item");
        }
        check(connection.execute("COMMIT"), "commit");
    }

    std::filesystem::path folder_;
    std::unique_ptr<Document> document_;
};

GeneratedDocument& generated(int item_count) {
    static std::map<int, std::unique_ptr<GeneratedDocument>> documents;
    // Indexing the map creates an empty pointer for a new size, which the next line fills. The map
    // is static, so folders are removed at normal program exit, but not after an abort.
    auto& slot = documents[item_count];
    if (!slot) slot = std::make_unique<GeneratedDocument>(item_count);
    return *slot;
}

// Every item settles from scratch: conditional rows and both actions are written.
void BM_ApplyRulesToAllFromScratch(benchmark::State& state) {
    auto& fixture = generated(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        fixture.reset_rule_state();
        state.ResumeTiming();
        check(fixture.document().apply_rules_to_all(), "apply");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A run on a settled document, as at every session start and day change.
void BM_ApplyRulesToAllSettled(benchmark::State& state) {
    auto& fixture = generated(static_cast<int>(state.range(0)));
    // Needed even when the other benchmark ran earlier, because this one can also be selected
    // alone and would then meet a document without results.
    check(fixture.document().apply_rules_to_all(), "settle");
    for (auto _ : state) check(fixture.document().apply_rules_to_all(), "apply");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ApplyRulesToAllFromScratch)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ApplyRulesToAllSettled)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
