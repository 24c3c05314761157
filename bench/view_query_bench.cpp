// Times the item query of the All Items view against its main statement alone,
// on documents of 10,000 and 100,000 items with categories and values: each
// on its own, and both in turn within one run for their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "db/document.hpp"
#include "db/view_query.hpp"
#include "support/bench_session.hpp"
#include "util/local_time.hpp"

namespace {

using namespace zq;

// Measures one view of a generated document at three depths: the complete listing, its main SELECT
// read into items, and bare rows stepped through the C API. `document_of` builds a document on
// first request and shares it among the benchmarks, whose own code writes nothing to it
// afterwards, so they can run in any order. The two comparing benchmarks read a steady clock
// around each half of an iteration and publish averages and a ratio as counters. Errors while
// building throw, and a failed listing is reported to the benchmark state.
struct BenchDocument {
    std::filesystem::path folder;
    std::optional<Document> document;
    View all_items;

    ~BenchDocument() {
        // Closes the database before its folder is deleted; left to member destruction, it would
        // close only after this body had finished. The error code overload keeps a failed removal
        // from throwing out of a destructor.
        document.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

using bench::check;

// Returns a pointer because the struct must stay in one place: its destructor deletes the folder,
// so a second object with the same path would remove the files under the first.
std::unique_ptr<BenchDocument> build_document(int item_count) {
    auto bench = std::make_unique<BenchDocument>();
    bench->folder =
        std::filesystem::temp_directory_path() /
        ("zq-bench-" + std::to_string(item_count) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(bench->folder);
    auto opened = Document::open((bench->folder / "bench.qdrl").string());
    if (!opened.ok()) throw std::runtime_error(opened.error().chain_text());
    bench->document.emplace(std::move(opened).value());
    Document& document = *bench->document;
    sql::Connection& connection = document.connection();

    std::mt19937 random(42);
    // Gives 0 to size - 1, both ends included, so `size` must be at least 1; `pick(5)` yields 0 to
    // 4.
    auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    check(connection.execute("BEGIN"));
    // Must come after BEGIN, as the helper leaves the transaction to its caller. The two vectors
    // run in parallel, and they cover the categories already in the document as well as the 40 new
    // ones. Parents are chosen by SQLite's own `random()`, so the seed above does not fix the
    // shape of the tree.
    const auto [categories, numeric] = bench::add_bench_categories(connection, 40);
    const std::string now = "2024-06-01T09:00:00+00:00";
    for (int index = 0; index < item_count; ++index) {
        auto insert = connection.prepare(
            "INSERT INTO items(text,note,priority,when_at,created_at,updated_at,sort_order) "
            "VALUES(?1,'',?2,?3,?4,?4,?5)");
        // Only items whose index divides by 3 get a date: 0, 3 and 6 do, 1 and 2 pass an empty
        // optional.
        insert->bind_all("Item number " + std::to_string(index), 1 + pick(5),
                         index % 3 ? std::optional<std::string>{} : std::optional<std::string>{now},
                         now, index);
        check(insert->run());
        // Read before the inserts below, each of which can change the connection's last rowid.
        std::int64_t item = connection.last_insert_rowid();
        int assignments = 1 + pick(3);
        for (int a = 0; a < assignments; ++a) {
            // The same category can be drawn twice for one item. OR IGNORE then skips a row that
            // would break a uniqueness constraint, so an item may end up with fewer assignments
            // than were drawn.
            std::size_t which = static_cast<std::size_t>(pick(static_cast<int>(categories.size())));
            auto assign = connection.prepare(
                "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                "VALUES(?1,?2,?3)");
            // Only a third draw is excluded: an item with three draws gets explicit, explicit,
            // excluded, and one with fewer has no exclusion.
            assign->bind_all(item, categories[which], a == 2 ? "excluded" : "explicit");
            check(assign->run());
            // `numeric` shares its index with `categories`, so only numeric categories receive a
            // value, from 0 to 99. An excluded assignment gets one too.
            if (numeric[which]) {
                auto value = connection.prepare(
                    "INSERT OR IGNORE INTO item_values(item_id,category_id,numeric_value) "
                    "VALUES(?1,?2,?3)");
                value->bind_all(item, categories[which], static_cast<double>(pick(100)));
                check(value->run());
            }
        }
    }
    check(connection.execute("COMMIT"));

    auto views = document.load_views();
    if (!views.ok()) throw std::runtime_error(views.error().chain_text());
    // Keeps a copy of the first view loaded, which every benchmark here then queries; the figures
    // describe All Items only while that view comes first.
    bench->all_items = views->front();
    return bench;
}

// The library may call a benchmark function several times while it settles the iteration count, so
// the cache spares a rebuild on each call. If building throws, the slot stays empty and the next
// call tries again. The reference stays valid as the map grows, since the map holds pointers.
BenchDocument& document_of(int item_count) {
    static std::map<int, std::unique_ptr<BenchDocument>> documents;
    auto& slot = documents[item_count];
    if (!slot) slot = build_document(item_count);
    return *slot;
}

void BM_ListViewItems(benchmark::State& state) {
    BenchDocument& bench = document_of(static_cast<int>(state.range(0)));
    // Taken once, so that each iteration asks for the same moment and does the same work.
    const OffsetDateTime now = local_now();
    for (auto _ : state) {
        auto items = bench.document->list_view_items(bench.all_items, "", now);
        if (!items.ok()) state.SkipWithError(items.error().chain_text().c_str());
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The view's main statement alone: its rows read into items, nothing more.
std::vector<Item> run_main_statement(BenchDocument& bench, const OffsetDateTime& now) {
    // Uses the same view, empty filter and moment as the listing, so that the difference between
    // the two is the work the listing does around this statement.
    ViewItemStatement built = build_view_item_statement(bench.all_items, "", now.instant());
    std::vector<Item> items;
    // The statement is prepared on every call, so compiling the SQL is part of the measured time.
    // Nothing is bound to it.
    auto statement = bench.document->connection().prepare_uncached(built.sql);
    for (;;) {
        auto has_row = statement->step();
        if (!has_row.ok() || !*has_row) break;
        auto item = read_view_item_row(*statement);
        items.push_back(std::move(item).value());
    }
    return items;
}

void BM_MainStatementOnly(benchmark::State& state) {
    BenchDocument& bench = document_of(static_cast<int>(state.range(0)));
    const OffsetDateTime now = local_now();
    for (auto _ : state) {
        auto items = run_main_statement(bench, now);
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The listing and its main statement in turn within each iteration, so that
// a machine that slows down or speeds up weighs on both alike; the counter
// `listing_per_main` is the ratio of their total times (items dropped inside
// each timing, as in the rows above).
void BM_ListingAgainstMainStatement(benchmark::State& state) {
    BenchDocument& bench = document_of(static_cast<int>(state.range(0)));
    const OffsetDateTime now = local_now();
    using Clock = std::chrono::steady_clock;
    Clock::duration main_total{};
    Clock::duration listing_total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            // The inner braces destroy the items before the next clock reading, so freeing them
            // counts towards the half that created them.
            auto items = run_main_statement(bench, now);
            benchmark::DoNotOptimize(items);
        }
        const auto middle = Clock::now();
        {
            auto items = bench.document->list_view_items(bench.all_items, "", now);
            if (!items.ok()) state.SkipWithError(items.error().chain_text().c_str());
            benchmark::DoNotOptimize(items);
        }
        const auto end = Clock::now();
        // Both halves share the `middle` reading, so no time between them is lost or counted
        // twice.
        main_total += middle - start;
        listing_total += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    // Totals cover all iterations and are divided here: 600 ms over 3 iterations is reported as
    // 200.
    state.counters["main_ms"] =
        std::chrono::duration<double, std::milli>(main_total).count() / iterations;
    state.counters["listing_ms"] =
        std::chrono::duration<double, std::milli>(listing_total).count() / iterations;
    // Converted to floating-point seconds first, so the division keeps its fraction: 3 s of
    // listing against 2 s of main statement gives 1.5. Dividing the totals lets long iterations
    // weigh more than an average of ratios would.
    state.counters["listing_per_main"] = std::chrono::duration<double>(listing_total).count() /
                                         std::chrono::duration<double>(main_total).count();
}

// Steps a statement through the SQLite C API, reading every column of every
// row and building nothing: what the rows cost at the least.
void step_raw(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // SQLite leaves the statement null when preparing fails, so there is nothing to finalize
    // before throwing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    // Collects something from the values read and is handed to `DoNotOptimize` at the end, so the
    // reads have a visible use. The number itself means nothing.
    std::int64_t sum = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            // The type is asked for before any value is read, because SQLite leaves it undefined
            // once a column has been converted.
            switch (sqlite3_column_type(statement, column)) {
                case SQLITE_INTEGER:
                    sum += sqlite3_column_int64(statement, column);
                    break;
                case SQLITE_FLOAT:
                    sum += static_cast<std::int64_t>(sqlite3_column_double(statement, column));
                    break;
                case SQLITE_TEXT:
                    // Fetching the text first makes the byte count that follows refer to its UTF-8
                    // form.
                    sqlite3_column_text(statement, column);
                    sum += sqlite3_column_bytes(statement, column);
                    break;
                // NULLs and blobs add nothing to the sum.
                default:
                    break;
            }
        }
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
}

// The physical limit of the listing, in the same run: the main statement's
// rows, then the assignment and value rows the listing reads besides, each
// stepped through the C API with nothing built. `rows_per_main` is what the
// rows alone make of the ratio asked of the listing.
void BM_ListingRowsPhysicalLimit(benchmark::State& state) {
    BenchDocument& bench = document_of(static_cast<int>(state.range(0)));
    const OffsetDateTime now = local_now();
    sqlite3* db = bench.document->connection().handle();
    // Built once outside the loop, so generating the SQL is not measured, though `step_raw` still
    // prepares it on each pass. No parameters are bound there, so the text has to carry its own
    // values; SQLite reads an unbound parameter as NULL.
    const std::string main_sql = build_view_item_statement(bench.all_items, "", now.instant()).sql;
    using Clock = std::chrono::steady_clock;
    Clock::duration main_total{};
    Clock::duration other_total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        step_raw(db, main_sql);
        const auto middle = Clock::now();
        // Neither query has a WHERE clause: both tables are read in full, whichever items the view
        // lists.
        step_raw(db,
                 "SELECT item_id,category_id,assignment='excluded' FROM item_categories ORDER BY "
                 "item_id");
        step_raw(db,
                 "SELECT iv.category_id,NULL,NULL,iv.numeric_value,iv.date_value,iv.assignment,"
                 "iv.item_id,iv.rowid FROM item_values iv");
        const auto end = Clock::now();
        main_total += middle - start;
        other_total += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["main_rows_ms"] =
        std::chrono::duration<double, std::milli>(main_total).count() / iterations;
    state.counters["other_rows_ms"] =
        std::chrono::duration<double, std::milli>(other_total).count() / iterations;
    // Equals main plus other rows, divided by main: 40 ms of main rows and 20 ms of others give
    // 1.5. It can be set beside `listing_per_main`, whose main part also includes building items.
    state.counters["rows_per_main"] = 1.0 + std::chrono::duration<double>(other_total).count() /
                                                std::chrono::duration<double>(main_total).count();
}

BENCHMARK(BM_MainStatementOnly)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewItems)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// At least three seconds of measuring gives the ratio many alternating pairs to average over. The
// document is built before the loop starts, so its cost stays out of the timing.
BENCHMARK(BM_ListingAgainstMainStatement)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BM_ListingRowsPhysicalLimit)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
