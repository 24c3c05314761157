// Importing generated plain-text and iCalendar files: every line or component
// goes through capture, with date phrases to read and match phrases of the
// default categories to file by. The limit rows insert the very rows an import
// writes, read back from a reference import, in one transaction through the
// SQLite C API: what the import would cost if reading the file, reading dates
// and filing were free.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "db/document.hpp"
#include "util/rfc3339.hpp"

#include "../tests/support/temp_dir.hpp"

namespace {

const char* const kPatterns[] = {
    "call Ann about invoice {} tomorrow at 3pm",
    "buy milk and bread {}",
    "meet the design team {} next friday",
    "review draft chapter {} in 3 days",
    "water the plants {}",
    "dentist appointment {} 2026-05-04 afternoon",
    "read article {} on sqlite internals",
    "send the quarterly numbers {} monday",
};

std::string generated_line(int index) {
    return fmt::format(fmt::runtime(kPatterns[index % std::size(kPatterns)]), index);
}

// Lines like those people type: about half carry a date phrase, about half
// file into a default category (call, meet, buy, review, ...).
std::string generated_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += generated_line(i);
        text += i % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

// The same summaries as to-dos and events, with what calendars carry besides:
// dates, notes, priorities, a few recurring ones, categories (four names, so
// most already exist) and completions.
std::string generated_calendar(int count) {
    const char* const kCategories[] = {"Work", "Home, Errands", "Work,Urgent", "Errands"};
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    for (int i = 0; i < count; ++i) {
        const char* kind = i % 4 == 3 ? "VEVENT" : "VTODO";
        text += fmt::format("BEGIN:{}\r\nUID:item-{}@bench\r\nSUMMARY:{}\r\n", kind, i,
                            generated_line(i));
        if (i % 2 == 0) {
            text += fmt::format("DTSTART:202603{:02}T{:02}0000\r\n", 1 + i % 28, 8 + i % 10);
        }
        if (i % 3 == 0) text += fmt::format("DESCRIPTION:notes for {}\\nsecond line\r\n", i);
        if (i % 4 == 0) text += fmt::format("PRIORITY:{}\r\n", i % 9);
        if (i % 8 == 0) text += "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n";
        if (i % 5 == 0) text += fmt::format("CATEGORIES:{}\r\n", kCategories[(i / 5) % 4]);
        if (i % 6 == 0) text += "STATUS:COMPLETED\r\n";
        if (i % 12 == 0) text += "COMPLETED:20260210T120000Z\r\n";
        text += fmt::format("END:{}\r\n", kind);
    }
    text += "END:VCALENDAR\r\n";
    return text;
}

const zq::OffsetDateTime& bench_now() {
    static const zq::OffsetDateTime now = zq::parse_rfc3339("2026-01-05T10:00:00+00:00").value();
    return now;
}

enum class Input { PlainText, Calendar };

// An input file and fresh documents beside it, one per iteration.
class ImportFixture {
public:
    ImportFixture(Input input, int count)
        : input_(dir_.file(input == Input::Calendar ? "input.ics" : "input.txt")) {
        std::ofstream(input_, std::ios::binary)
            << (input == Input::Calendar ? generated_calendar(count) : generated_lines(count));
    }

    const std::string& input() const { return input_; }

    // A new document, or none after reporting the error to the benchmark.
    std::optional<zq::Document> fresh_document(benchmark::State& state) {
        auto opened = zq::Document::open(dir_.file(fmt::format("bench-{}.qdrl", run_++)));
        if (!opened) {
            state.SkipWithError(opened.error().chain_text().c_str());
            return std::nullopt;
        }
        return std::move(opened).value();
    }

private:
    zq::testing_support::TempDir dir_;
    std::string input_;
    int run_ = 0;
};

// One enabled rule that does nothing: the rule engine runs after every capture.
zq::Status add_idle_rule(zq::Document& document) {
    return document.connection().execute(
        "INSERT INTO category_rules(category_id,condition_expr,action_kind) "
        "VALUES(5,'','none')");
}

void run_import(benchmark::State& state, Input input, int count, bool with_rule) {
    ImportFixture fixture(input, count);
    for (auto _ : state) {
        state.PauseTiming();
        auto document = fixture.fresh_document(state);
        if (!document) break;
        if (with_rule) {
            if (auto added = add_idle_rule(*document); !added) {
                state.SkipWithError(added.error().chain_text().c_str());
                break;
            }
        }
        state.ResumeTiming();
        auto imported = document->import_file(fixture.input(), bench_now());
        if (!imported || *imported != static_cast<std::size_t>(count)) {
            state.SkipWithError(imported ? "wrong count" : imported.error().chain_text().c_str());
            break;
        }
        state.PauseTiming();
        document.reset();  // closing is not part of the import
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// range(0) lines; range(1) = 1 adds the idle rule.
void BM_ImportPlainText(benchmark::State& state) {
    run_import(state, Input::PlainText, static_cast<int>(state.range(0)), state.range(1) != 0);
}

void BM_ImportIcalendar(benchmark::State& state) {
    run_import(state, Input::Calendar, static_cast<int>(state.range(0)), state.range(1) != 0);
}

// The rows of one table as the reference import left them: every column as
// SQLite holds it, replayed by an INSERT of the same columns.
struct TableRows {
    std::string insert_sql;
    int columns = 0;
    std::vector<std::vector<sqlite3_value*>> rows;

    TableRows() = default;
    TableRows(const TableRows&) = delete;
    TableRows& operator=(const TableRows&) = delete;
    TableRows(TableRows&&) = default;
    ~TableRows() {
        for (auto& row : rows) {
            for (sqlite3_value* value : row) sqlite3_value_free(value);
        }
    }
};

TableRows read_table(sqlite3* db, const char* select_sql, const char* insert_sql) {
    TableRows table;
    table.insert_sql = insert_sql;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, select_sql, -1, &select, nullptr);
    table.columns = sqlite3_column_count(select);
    while (sqlite3_step(select) == SQLITE_ROW) {
        std::vector<sqlite3_value*> row;
        for (int column = 0; column < table.columns; ++column) {
            row.push_back(sqlite3_value_dup(sqlite3_column_value(select, column)));
        }
        table.rows.push_back(std::move(row));
    }
    sqlite3_finalize(select);
    return table;
}

void replay(sqlite3* db, const TableRows& table) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, table.insert_sql.c_str(), -1, &insert, nullptr);
    for (const auto& row : table.rows) {
        for (int column = 0; column < table.columns; ++column) {
            sqlite3_bind_value(insert, column + 1, row[static_cast<std::size_t>(column)]);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}

// The physical limit: the rows the import writes (items, their assignments and
// values, and the categories it creates), inserted in one transaction by
// prepared statements of the C API into a fresh document.
void run_limit(benchmark::State& state, Input input, int count) {
    ImportFixture fixture(input, count);
    std::vector<TableRows> tables;
    {
        auto reference = fixture.fresh_document(state);
        if (!reference) return;
        if (!reference->import_file(fixture.input(), bench_now())) {
            state.SkipWithError("reference import failed");
            return;
        }
        sqlite3* db = reference->connection().handle();
        tables.push_back(read_table(
            db,
            "SELECT id,name,parent_id,kind,match_text,exclusive,sort_order FROM categories "
            "WHERE id>8",  // the eight default categories come first
            "INSERT INTO categories(id,name,parent_id,kind,match_text,exclusive,sort_order) "
            "VALUES(?1,?2,?3,?4,?5,?6,?7)"));
        tables.push_back(read_table(
            db,
            "SELECT id,text,note,priority,when_at,done_at,alarm_at,created_at,updated_at,"
            "sort_order,discarded,recurrence FROM items ORDER BY id",
            "INSERT INTO items(id,text,note,priority,when_at,done_at,alarm_at,created_at,"
            "updated_at,sort_order,discarded,recurrence) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,"
            "?11,?12)"));
        tables.push_back(read_table(
            db, "SELECT item_id,category_id,assignment FROM item_categories ORDER BY rowid",
            "INSERT INTO item_categories(item_id,category_id,assignment) VALUES(?1,?2,?3)"));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto document = fixture.fresh_document(state);
        if (!document) break;
        sqlite3* db = document->connection().handle();
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& table : tables) replay(db, table);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ImportPlainTextLimit(benchmark::State& state) {
    run_limit(state, Input::PlainText, static_cast<int>(state.range(0)));
}

void BM_ImportIcalendarLimit(benchmark::State& state) {
    run_limit(state, Input::Calendar, static_cast<int>(state.range(0)));
}

BENCHMARK(BM_ImportPlainTextLimit)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ImportPlainText)
    ->Args({1'000, 0})
    ->Args({10'000, 0})
    ->Args({1'000, 1})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ImportPlainText)->Args({100'000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportIcalendarLimit)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ImportIcalendar)
    ->Args({1'000, 0})
    ->Args({10'000, 0})
    ->Args({1'000, 1})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ImportIcalendar)->Args({100'000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
