// Times the session's keys and commands on documents of 10,000 and 100,000
// items: moving, marking and opening a screen (no reload, no pass over the
// view), capture and completion (one reload each), each next to one listing of
// the view it reloads, and a switch to Tasks and back: to views listed before
// with nothing changed since (with and without the frames after), and to views
// listed again after a change.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "app/app.hpp"
#include "db/document.hpp"
#include "support/bench_session.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"

namespace {

using namespace zq;

using bench::check;
using bench::draw;
using bench::return_to_first_view;

// Items with one to three categories each (a third of them in Calls, so the
// Tasks view lists them), some with a when date and a numeric value.
struct BenchSession {
    // Members are destroyed in reverse order, so the app and its document are gone before the
    // folder's destructor runs. Keep the folder declared first.
    bench::BenchFolder folder{"commands-bench"};
    std::optional<App> app;

    explicit BenchSession(int item_count) {
        app.emplace(
            bench::start_session(folder, [&](Document& document) { fill(document, item_count); }));
    }

    // Writes the rows straight through SQL rather than through the session's commands, so building
    // 100,000 items costs no reloads. It runs as the callback of start_session, on the document
    // that the session then uses.
    static void fill(Document& document, int item_count) {
        sql::Connection& connection = document.connection();
        std::vector<std::int64_t> categories;
        {
            auto select = connection.prepare("SELECT id FROM categories ORDER BY id");
            for (;;) {
                auto row = select->step();
                // The step's value turns false after the last row, which ends the loop. The
                // enclosing block also ends the statement before the transaction below begins.
                if (!*row) break;
                categories.push_back(*select->column_int64(0));
            }
        }
        // Each result holds an optional id: the outer test catches a failed lookup, the inner one
        // a name that does not exist. That is why the id is read below with two stars.
        auto calls = document.resolve_category(0, "Calls");
        auto value = document.resolve_category(0, "Value");
        if (!calls || !*calls || !value || !*value)
            throw std::runtime_error("no default categories");
        // The fixed seed repeats the same draws on each run with the same standard library, so
        // timings of different runs compare like documents.
        std::mt19937 random(7);
        // Gives a number from 0 to size - 1, so 1 + pick(5) is a priority from 1 to 5. The size
        // must be at least 1.
        auto pick = [&](int size) {
            return std::uniform_int_distribution<int>(0, size - 1)(random);
        };
        const std::string now = "2026-12-26T09:00:00+00:00";
        // One transaction holds all the inserts; without it SQLite would commit after each
        // statement and the build would be far slower.
        check(connection.execute("BEGIN"));
        for (int index = 0; index < item_count; ++index) {
            auto insert = connection.prepare(
                "INSERT INTO items(text,note,priority,when_at,created_at,updated_at,sort_order) "
                "VALUES(?1,'',?2,?3,?4,?4,?5)");
            // A nonzero remainder binds null, so items 0, 4, 8 and so on get the date. The fourth
            // parameter fills both created_at and updated_at.
            insert->bind_all("Item number " + std::to_string(index), 1 + pick(5),
                             index % 4 ? std::optional<std::string>{}
                                       : std::optional<std::string>{"2026-12-28T09:00:00+00:00"},
                             now, index);
            check(insert->run());
            // Must be read before the inserts below, since each successful one can change the
            // connection's last row id.
            const std::int64_t item = connection.last_insert_rowid();
            auto assign = [&](std::int64_t category) {
                auto row = connection.prepare(
                    "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                    "VALUES(?1,?2,'explicit')");
                row->bind_all(item, category);
                check(row->run());
            };
            // Calls goes to items 0, 3, 6 and so on, then zero to two random draws follow. Item 15
            // gets Calls, Value and up to two more, while item 1 may get none. OR IGNORE drops a
            // repeated draw that would break a uniqueness constraint.
            if (index % 3 == 0) assign(**calls);
            for (int extra = pick(3); extra > 0; --extra)
                assign(categories[static_cast<std::size_t>(
                    pick(static_cast<int>(categories.size())))]);
            if (index % 5 == 0) {
                assign(**value);
                auto number = connection.prepare(
                    "INSERT OR IGNORE INTO item_values(item_id,category_id,numeric_value) "
                    "VALUES(?1,?2,?3)");
                number->bind_all(item, **value, static_cast<double>(pick(100)));
                check(number->run());
            }
        }
        check(connection.execute("COMMIT"));
    }
};

BenchSession& session_of(int item_count) {
    static std::map<int, std::unique_ptr<BenchSession>> sessions;
    auto& slot = sessions[item_count];
    if (!slot) slot = std::make_unique<BenchSession>(item_count);
    App& app = *slot->app;
    return_to_first_view(app);
    return *slot;
}

App& app_of(const benchmark::State& state) {
    return *session_of(static_cast<int>(state.range(0))).app;
}

// The baselines: one listing of All Items, and of All Items and Tasks.
void BM_ListAllItems(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) {
        auto items =
            bench::checked(app.document.list_view_items(app.views[0], "", app.clock().now()));
        benchmark::DoNotOptimize(items);
    }
}

void BM_ListAllItemsAndTasks(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) {
        // Two listings in each iteration, to set beside the two reloads of
        // BM_SwitchToTasksAndBack.
        for (std::size_t view : {std::size_t{0}, std::size_t{1}}) {
            auto items = bench::checked(
                app.document.list_view_items(app.views[view], "", app.clock().now()));
            benchmark::DoNotOptimize(items);
        }
    }
}

// Keys that do no reload: a move down and back, a mark and its removal, and
// the menu opened (and closed by hand).
void BM_MoveDownAndUp(benchmark::State& state) {
    App& app = app_of(state);
    // The middle row leaves room on both sides, so neither key stops at an end of the list. Down
    // then Up also ends where it began, however many iterations run.
    app.selected_row = app.items.size() / 2;
    for (auto _ : state) {
        check(app.handle_key(KeyPress::named(KeyCode::Down)));
        check(app.handle_key(KeyPress::named(KeyCode::Up)));
    }
}

void BM_MarkAndUnmark(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) {
        check(app.handle_key(KeyPress::character_key(U' ')));
        check(app.handle_key(KeyPress::character_key(U' ')));
    }
}

void BM_OpenMenuAndEditor(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) {
        check(app.handle_key(KeyPress::function(10)));
        // Setting the mode directly puts the main screen back without a closing key, so the next
        // key is pressed there again and not inside the opened screen.
        app.mode = Mode::View{};
        check(app.handle_key(KeyPress::character_key(U'e')));
        app.mode = Mode::View{};
    }
}

// Data commands: one document change and one reload each.
void BM_Capture(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) {
        // Each iteration adds an item, so the document grows during the run and the benchmark's
        // argument is only its starting size.
        check(app.submit_editor("New item", "Bench capture call",
                                EditorPurpose{EditorPurpose::NewItem{}}));
    }
}

void BM_Done(benchmark::State& state) {
    App& app = app_of(state);
    app.selected_row = 0;
    for (auto _ : state) check(app.handle_key(KeyPress::character_key(U'd')));
}

void switch_to_tasks_and_back(App& app) {
    check(app.handle_key(KeyPress::character_key(U']')));
    check(app.handle_key(KeyPress::character_key(U'[')));
}

// Both views shown once before the timing: each switch goes to a view listed
// before, with nothing changed since.
void BM_SwitchToTasksAndBack(benchmark::State& state) {
    App& app = app_of(state);
    switch_to_tasks_and_back(app);
    for (auto _ : state) switch_to_tasks_and_back(app);
}

// The same with the frame drawn after each switch, as the screen follows it.
void BM_SwitchToTasksAndBackDrawn(benchmark::State& state) {
    App& app = app_of(state);
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(80, 24);
    switch_to_tasks_and_back(app);
    draw(app, cache, screen);
    for (auto _ : state) {
        check(app.handle_key(KeyPress::character_key(U']')));
        draw(app, cache, screen);
        check(app.handle_key(KeyPress::character_key(U'[')));
        draw(app, cache, screen);
    }
}

// After a change of the content each switch lists its view again.
void BM_SwitchToTasksAndBackAfterChange(benchmark::State& state) {
    App& app = app_of(state);
    switch_to_tasks_and_back(app);
    for (auto _ : state) {
        state.PauseTiming();
        app.mark_content_changed();
        state.ResumeTiming();
        check(app.handle_key(KeyPress::character_key(U']')));
        state.PauseTiming();
        app.mark_content_changed();
        state.ResumeTiming();
        check(app.handle_key(KeyPress::character_key(U'[')));
    }
}

#define ZQ_SIZES Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ListAllItems)->ZQ_SIZES;
BENCHMARK(BM_Capture)->ZQ_SIZES;
BENCHMARK(BM_Done)->ZQ_SIZES;
BENCHMARK(BM_ListAllItemsAndTasks)->ZQ_SIZES;
BENCHMARK(BM_SwitchToTasksAndBack)->ZQ_SIZES;
BENCHMARK(BM_SwitchToTasksAndBackDrawn)->ZQ_SIZES;
BENCHMARK(BM_SwitchToTasksAndBackAfterChange)->ZQ_SIZES;
BENCHMARK(BM_MoveDownAndUp)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkAndUnmark)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenMenuAndEditor)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
