// Times the session on one document of 1,000,000 items (and a date-sectioned
// view at 100,000): the start up to the first frame, the switch to Tasks and
// back, an item moved to the trash, the prerequisite picker opened, a search
// and its clearing (beside both listed by the statement), and a completion in
// a view whose sections are date filters. Each document is
// written once, straight into the file with SQL, and kept for the whole run.
// Run with --benchmark_filter to pick sizes; the 1M document takes a while.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "db/document.hpp"
#include "db/view_query.hpp"
#include "support/bench_session.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"

namespace {

using namespace zq;

using bench::check;
using bench::checked;
using bench::draw;
using bench::return_to_first_view;

// Runs one statement with its parameters.
template <typename... Args>
void run(sql::Connection& connection, const char* sql, const Args&... args) {
    auto statement = checked(connection.prepare_uncached(sql));
    statement.bind_all(args...);
    check(statement.run());
}

// Items "Item number N with a little more text": every third dated (some in
// the past), one in eight done; two in five in Tasks, Calls or Meetings, every
// item in People or Projects, one in five with a numeric value, every tenth
// waiting for the one before it. One rule with a condition (priority 1 files
// into Priority), settled before the session starts.
struct MillionDocument {
    bench::BenchFolder folder{"million-bench"};

    explicit MillionDocument(int item_count) {
        Document document = checked(Document::open(folder.document_path()));
        sql::Connection& connection = document.connection();
        check(connection.execute("BEGIN"));
        run(connection,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?1) "
            "INSERT INTO items(id,text,note,priority,when_at,done_at,created_at,updated_at,"
            "sort_order) SELECT i,'Item number '||i||' with a little more text',"
            "CASE WHEN i%9=0 THEN 'a note' ELSE '' END,1+(i*7919)%5,"
            "CASE WHEN i%3=0 THEN printf('20%02d-%02d-%02dT09:00:00+01:00',26+i%2,1+i%12,1+i%28) "
            "END,CASE WHEN i%8=0 THEN strftime('%Y-%m-%dT09:00:00+00:00','now','-3 days') END,"
            "'2026-06-01T09:00:00+01:00','2026-06-01T09:00:00+01:00',i FROM n",
            item_count);
        run(connection,
            "INSERT INTO item_categories(item_id,category_id,assignment) SELECT i.id,c.id,"
            "'explicit' FROM items i JOIN categories c ON c.name=CASE i.id%3 WHEN 0 THEN 'Tasks' "
            "WHEN 1 THEN 'Calls' ELSE 'Meetings' END WHERE i.id%5<2");
        run(connection,
            "INSERT INTO item_categories(item_id,category_id,assignment) SELECT i.id,c.id,"
            "'explicit' FROM items i JOIN categories c ON c.name=CASE WHEN i.id%2=0 THEN "
            "'People' ELSE 'Projects' END");
        run(connection,
            "INSERT INTO item_categories(item_id,category_id,assignment) SELECT i.id,c.id,"
            "'explicit' FROM items i JOIN categories c ON c.name='Value' WHERE i.id%5=4");
        run(connection,
            "INSERT INTO item_values(item_id,category_id,numeric_value) SELECT i.id,c.id,i.id%100 "
            "FROM items i JOIN categories c ON c.name='Value' WHERE i.id%5=4");
        run(connection,
            "INSERT INTO dependencies(item_id,prerequisite_id) SELECT id,id-1 FROM items "
            "WHERE id%10=0");
        check(connection.execute("COMMIT"));
        const std::int64_t priority = *checked(document.resolve_category(0, "Priority"));
        check(document.save_category_rules(priority, "priority <= 1", ""));
        checked(document.save_view(std::nullopt, "By Date", "list", "", "manual", true, "",
                                   "item:40:Item,when:20:When,priority:5:P",
                                   "Overdue|overdue;This week|due 7;Undated|undated"));
        check(document.apply_rules_to_all());
    }
};

MillionDocument& document_of(int item_count) {
    static std::map<int, std::unique_ptr<MillionDocument>> documents;
    auto& slot = documents[item_count];
    if (!slot) slot = std::make_unique<MillionDocument>(item_count);
    setenv("HOME", slot->folder.path().c_str(), 1);
    return *slot;
}

App start(const MillionDocument& bench) {
    const std::string path = bench.folder.document_path();
    return checked(App::create(checked(Document::open(path)), path));
}

std::size_t view_named(const App& app, std::string_view name) {
    for (std::size_t i = 0; i < app.views.size(); ++i)
        if (app.views[i].name == name) return i;
    throw std::runtime_error("no such view");
}

// Opening the document, the rule run, the listing and the first frame drawn.
void BM_FirstFrame(benchmark::State& state) {
    MillionDocument& bench = document_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::optional<App> app;
        app.emplace(start(bench));
        ui::ScreenCache cache;
        tui::HeadlessScreen screen(80, 24);
        draw(*app, cache, screen);
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}

// The pages of this process in memory (including what the allocator keeps
// free), from /proc.
double resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    double size = 0;
    double resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The heap a session holds at rest beside the document's size: started, its
// first frame drawn, Tasks shown and the first view shown again, so a kept
// listing is held too. Counted from the allocator (what is in use, not what
// it keeps free) plus SQLite's own memory.
void BM_SessionMemory(benchmark::State& state) {
    MillionDocument& bench = document_of(static_cast<int>(state.range(0)));
    const auto in_use = [] {
        const struct mallinfo2 heap = mallinfo2();
        return static_cast<double>(heap.uordblks + heap.hblkhd);
    };
    for (auto _ : state) {
        const double before = in_use();
        std::optional<App> app;
        app.emplace(start(bench));
        state.counters["started_MB"] = (in_use() - before) / 1e6;
        ui::ScreenCache cache;
        tui::HeadlessScreen screen(80, 24);
        draw(*app, cache, screen);
        state.counters["drawn_MB"] = (in_use() - before) / 1e6;
        state.counters["drawn_resident_MB"] = resident_bytes() / 1e6;
        check(app->handle_key(KeyPress::character_key(U']')));
        draw(*app, cache, screen);
        state.counters["tasks_MB"] = (in_use() - before) / 1e6;
        check(app->handle_key(KeyPress::character_key(U'[')));
        draw(*app, cache, screen);
        state.counters["session_MB"] = (in_use() - before) / 1e6;
        state.counters["resident_MB"] = resident_bytes() / 1e6;
        state.counters["sqlite_MB"] = static_cast<double>(sqlite3_memory_used()) / 1e6;
        state.counters["document_MB"] =
            static_cast<double>(std::filesystem::file_size(bench.folder.document_path())) / 1e6;
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}

// The rule run of the start alone, on the settled document.
void BM_RuleRunAtStart(benchmark::State& state) {
    MillionDocument& bench = document_of(static_cast<int>(state.range(0)));
    Document document = checked(Document::open(bench.folder.document_path()));
    for (auto _ : state) check(document.apply_rules_to_all());
}

// One session per size, kept across the benchmarks below.
App& session_of(const benchmark::State& state) {
    static std::map<int, std::unique_ptr<App>> sessions;
    const int item_count = static_cast<int>(state.range(0));
    auto& slot = sessions[item_count];
    if (!slot) slot = std::make_unique<App>(start(document_of(item_count)));
    App& app = *slot;
    return_to_first_view(app);
    app.selected_row = app.items.size() / 2;
    return app;
}

// Steps a statement through the C API, reading every column of every row and
// building nothing: what its rows cost at the least.
void step_bare(sqlite3* db, const std::string& sql, const std::vector<std::string>& parameters) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        sqlite3_bind_text(statement, static_cast<int>(index + 1), parameters[index].data(),
                          static_cast<int>(parameters[index].size()), SQLITE_STATIC);
    }
    std::int64_t sum = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                sqlite3_column_text(statement, column);
                sum += sqlite3_column_bytes(statement, column);
            } else {
                sum += sqlite3_column_int64(statement, column);
            }
        }
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
}

// A view's statement stepped bare between timed rounds (with the timing
// paused), and the mean of those steps reported beside the benchmark.
class BareRows {
public:
    explicit BareRows(ViewItemStatement statement) : statement_(std::move(statement)) {}

    void step(sqlite3* db) {
        const auto start = Clock::now();
        step_bare(db, statement_.sql, statement_.parameters);
        total_ += Clock::now() - start;
    }

    void report(benchmark::State& state) const {
        state.counters["statement_rows_ms"] =
            std::chrono::duration<double, std::milli>(total_).count() /
            static_cast<double>(state.iterations());
    }

private:
    using Clock = std::chrono::steady_clock;
    ViewItemStatement statement_;
    Clock::duration total_{};
};

// A switch to Tasks with its listing read afresh (the listing it replaces
// freed), and beside it in the same run the physical limit: the Tasks
// statement's rows stepped on one connection with nothing built.
void BM_SwitchToTasks(benchmark::State& state) {
    App& app = session_of(state);
    const std::size_t tasks = view_named(app, "Tasks");
    BareRows bare(build_view_item_statement(app.views[tasks], "", app.clock().now().instant()));
    std::size_t rows = 0;
    for (auto _ : state) {
        app.view_index = tasks;
        check(app.reload());
        state.PauseTiming();
        rows = app.items.size();
        app.view_index = 0;
        check(app.reload());
        bare.step(app.document.connection().handle());
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    bare.report(state);
}

// The first switch to Tasks by key, with its frame, as a session makes it:
// All Items is kept, Tasks is listed. Between rounds, what is kept is made
// stale and freed by a switch through the empty Trash, which is what is kept
// when the round begins.
void BM_FirstSwitchToTasksByKey(benchmark::State& state) {
    App& app = session_of(state);
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(80, 24);
    const std::size_t tasks = view_named(app, "Tasks");
    const std::size_t trash = view_named(app, "Trash");
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.mark_content_changed();
        check(app.show_view(trash));
        // All Items, kept when Trash was shown, goes stale and is listed anew.
        app.mark_content_changed();
        check(app.show_view(0));
        draw(app, cache, screen);
        state.ResumeTiming();
        check(app.handle_key(KeyPress::character_key(U']')));
        draw(app, cache, screen);
        state.PauseTiming();
        if (app.view_index != tasks) throw std::runtime_error("Tasks is not the next view");
        rows = app.items.size();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// A switch to Tasks and back by key, each with its frame, once both views were
// shown: nothing changed since, so neither is listed again.
void BM_SwitchToTasksAndBack(benchmark::State& state) {
    App& app = session_of(state);
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(80, 24);
    auto switch_by = [&](char32_t key) {
        check(app.handle_key(KeyPress::character_key(key)));
        draw(app, cache, screen);
    };
    switch_by(U']');
    if (app.current_view().name != "Tasks") throw std::runtime_error("Tasks is not the next view");
    switch_by(U'[');
    for (auto _ : state) {
        switch_by(U']');
        switch_by(U'[');
    }
}

// A completion in Tasks (undone in the next round) and the way back to All
// Items, each with its frame: the listing kept of All Items takes in the
// change, so it is not listed again.
void BM_DoneInTasksThenBack(benchmark::State& state) {
    App& app = session_of(state);
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(80, 24);
    auto act = [&](const std::function<Status()>& command) {
        check(command());
        draw(app, cache, screen);
    };
    const auto switch_by = [&](char32_t key) {
        return [&app, key] { return app.handle_key(KeyPress::character_key(key)); };
    };
    act(switch_by(U']'));
    if (app.current_view().name != "Tasks") throw std::runtime_error("Tasks is not the next view");
    app.selected_row = app.items.size() / 2;
    app.settle_drawn_row();
    const std::int64_t id = app.current_item()->id;
    for (auto _ : state) {
        act([&] { return app.toggle_done_targets(); });
        act(switch_by(U'['));
        state.PauseTiming();
        act(switch_by(U']'));
        app.selected_row = *app.position_of(id);
        app.settle_drawn_row();
        state.ResumeTiming();
    }
}

// Every default view listed once; its listing alone, as the switch reads it.
// Beside it in the same run, the statement's bare rows (see BM_SwitchToTasks).
void BM_ListView(benchmark::State& state, std::string_view name) {
    App& app = session_of(state);
    const View view = app.views[view_named(app, name)];
    BareRows bare(build_view_item_statement(view, "", app.clock().now().instant()));
    std::size_t rows = 0;
    for (auto _ : state) {
        auto items = checked(app.document.list_view_items(view, "", app.clock().now()));
        rows = items.size();
        benchmark::DoNotOptimize(items.data());
        state.PauseTiming();
        bare.step(app.document.connection().handle());
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    bare.report(state);
}

// The item in the middle of All Items moved to the trash (it is put back
// between runs).
void BM_DeleteToTrash(benchmark::State& state) {
    App& app = session_of(state);
    for (auto _ : state) {
        const std::vector<std::int64_t> ids = {app.current_item()->id};
        check(app.discard_items(ids, false));
        state.PauseTiming();
        check(app.discard_items(ids, true));
        app.selected_row = app.items.size() / 2;
        state.ResumeTiming();
    }
}

// The picker opened on All Items, with its first frame.
void BM_OpenPrerequisitePicker(benchmark::State& state) {
    App& app = session_of(state);
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(80, 24);
    draw(app, cache, screen);
    for (auto _ : state) {
        check(app.open_prerequisites());
        draw(app, cache, screen);
        state.PauseTiming();
        app.mode = Mode::View{};
        state.ResumeTiming();
    }
}

// A search typed on All Items, and its clearing (each timed on its own).
void BM_Search(benchmark::State& state, bool clearing) {
    App& app = session_of(state);
    std::size_t found = 0;
    for (auto _ : state) {
        if (clearing) state.PauseTiming();
        check(app.set_search("number 12"));
        found = app.items.size();
        if (clearing) {
            state.ResumeTiming();
            check(app.set_search(""));
        } else {
            state.PauseTiming();
            check(app.set_search(""));
            state.ResumeTiming();
        }
    }
    state.counters["found"] = static_cast<double>(found);
}

// Beside it, the same search and clearing each listed by the statement.
void BM_SearchByStatement(benchmark::State& state) {
    App& app = session_of(state);
    for (auto _ : state) {
        app.search = "number 12";
        check(app.reload());
        app.search.clear();
        check(app.reload());
    }
}

// The current item of the date-sectioned view completed and reopened, each
// with the frame after it.
void BM_DateSectionsDone(benchmark::State& state) {
    App& app = session_of(state);
    app.view_index = view_named(app, "By Date");
    check(app.reload());
    app.selected_row = app.items.size() / 2;
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(80, 24);
    draw(app, cache, screen);
    for (auto _ : state) {
        check(app.toggle_done_targets());
        draw(app, cache, screen);
    }
}

#define ZQ_MILLION Arg(1'000'000)->Unit(benchmark::kMillisecond)
#define ZQ_BOTH_SIZES Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FirstFrame)->ZQ_MILLION->Iterations(3);
BENCHMARK(BM_SessionMemory)->ZQ_MILLION->Iterations(1);
BENCHMARK(BM_RuleRunAtStart)->ZQ_MILLION->Iterations(3);
BENCHMARK(BM_SwitchToTasks)->ZQ_MILLION->Iterations(3);
BENCHMARK(BM_SwitchToTasks)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstSwitchToTasksByKey)->ZQ_MILLION->Iterations(3);
BENCHMARK(BM_SwitchToTasksAndBack)->ZQ_MILLION->Iterations(5);
BENCHMARK(BM_DoneInTasksThenBack)->ZQ_MILLION->Iterations(6);
BENCHMARK_CAPTURE(BM_ListView, all_items, "All Items")->ZQ_BOTH_SIZES->Iterations(2);
BENCHMARK_CAPTURE(BM_ListView, tasks, "Tasks")->ZQ_BOTH_SIZES->Iterations(2);
BENCHMARK_CAPTURE(BM_ListView, upcoming, "Upcoming")->ZQ_BOTH_SIZES->Iterations(2);
BENCHMARK_CAPTURE(BM_ListView, recently_done, "Recently Done")->ZQ_BOTH_SIZES->Iterations(2);
BENCHMARK_CAPTURE(BM_ListView, datebook, "Datebook")->ZQ_BOTH_SIZES->Iterations(2);
BENCHMARK_CAPTURE(BM_ListView, trash, "Trash")->ZQ_BOTH_SIZES->Iterations(2);
BENCHMARK(BM_DeleteToTrash)->ZQ_MILLION->Iterations(10);
BENCHMARK(BM_OpenPrerequisitePicker)->ZQ_MILLION->Iterations(10);
BENCHMARK_CAPTURE(BM_Search, typed, false)->ZQ_BOTH_SIZES->Iterations(5);
BENCHMARK_CAPTURE(BM_Search, cleared, true)->ZQ_BOTH_SIZES->Iterations(5);
BENCHMARK(BM_SearchByStatement)->ZQ_BOTH_SIZES->Iterations(3);
BENCHMARK(BM_DateSectionsDone)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
