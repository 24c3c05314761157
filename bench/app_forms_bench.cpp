// Times the input screens on large documents: opening the prerequisite picker
// from the main screen, running the rules of the whole document from the
// rule-execution screen, and typing into the editor box and a form (which must
// do no document work).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "app/app.hpp"
#include "db/document.hpp"
#include "support/bench_session.hpp"

namespace {

using namespace zq;

using bench::check;

// A session over `item_count` items on the All Items view: a third of them
// dated, each filed into one or two of the default categories, and one rule
// (a condition and an action) for the rule runs to evaluate.
struct BenchSession {
    bench::BenchFolder folder{"forms-bench"};
    std::optional<App> app;

    explicit BenchSession(int item_count) {
        app.emplace(
            bench::start_session(folder, [&](Document& document) { fill(document, item_count); }));
        app->selected_row = app->items.size() / 2;
    }

    static void fill(Document& document, int item_count) {
        auto categories = document.list_categories();
        if (!categories) throw std::runtime_error(categories.error().chain_text());

        auto& connection = document.connection();
        std::mt19937 random(7);
        auto pick = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };
        check(connection.execute("BEGIN"));
        const std::string now = "2026-12-26T09:00:00+00:00";
        for (int index = 0; index < item_count; ++index) {
            auto insert = connection.prepare(
                "INSERT INTO items(text,note,priority,when_at,created_at,updated_at,sort_order) "
                "VALUES(?1,'',?2,?3,?4,?4,?5)");
            insert->bind_all(
                "Item number " + std::to_string(index), static_cast<int>(1 + pick(5)),
                index % 3 ? std::optional<std::string>{} : std::optional<std::string>{now}, now,
                index);
            check(insert->run());
            const std::int64_t item = connection.last_insert_rowid();
            for (std::size_t a = 0, n = 1 + pick(2); a < n; ++a) {
                auto assign = connection.prepare(
                    "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                    "VALUES(?1,?2,'explicit')");
                assign->bind_all(item, (*categories)[pick(categories->size())].id);
                check(assign->run());
            }
        }
        check(connection.execute("COMMIT"));
        const Category* people = find_category_by_name(*categories, "People");
        check(document.save_category_rules(people->id, "priority>=4", "priority:5"));
    }
};

BenchSession& session_of(int item_count) {
    static std::map<int, std::unique_ptr<BenchSession>> sessions;
    auto& slot = sessions[item_count];
    if (!slot) slot = std::make_unique<BenchSession>(item_count);
    return *slot;
}

// Opens the picker from the main screen in each iteration; the counter gives
// how many candidates it holds.
void time_opening_the_picker(benchmark::State& state, App& app) {
    for (auto _ : state) {
        app.mode = Mode::View{};
        check(app.open_prerequisites());
        benchmark::DoNotOptimize(app.mode);
    }
    state.counters["candidates"] =
        app.mode.is<Mode::Prerequisites>()
            ? static_cast<double>(app.mode.get_if<Mode::Prerequisites>()->candidates.size())
            : 0.0;
}

// The r key on the main screen: the candidates of the first list view, less
// the current item.
void BM_OpenPrerequisitePicker(benchmark::State& state) {
    time_opening_the_picker(state, *session_of(static_cast<int>(state.range(0))).app);
}
BENCHMARK(BM_OpenPrerequisitePicker)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same key on the Tasks view: the first list view is not the one on screen.
void BM_OpenPrerequisitePickerOnAnotherView(benchmark::State& state) {
    App& app = *session_of(static_cast<int>(state.range(0))).app;
    const std::size_t row = app.selected_row;
    check(app.switch_view(1));
    app.selected_row = app.items.size() / 2;
    time_opening_the_picker(state, app);
    app.mode = Mode::View{};
    check(app.switch_view(-1));
    app.selected_row = row;
}
BENCHMARK(BM_OpenPrerequisitePickerOnAnotherView)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// Enter on the Whole document scope: every live item's rules run again, then
// the view is listed again.
void BM_UtilitiesWholeDocument(benchmark::State& state) {
    App& app = *session_of(static_cast<int>(state.range(0))).app;
    for (auto _ : state) {
        app.mode = Mode::Utilities{4};
        check(app.handle_mode_key(KeyPress::named(KeyCode::Enter)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UtilitiesWholeDocument)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The document's part of the same run, for comparison: the rules of every
// live item, without the scope's ids and the listing that follows.
void BM_ExecuteRulesOnly(benchmark::State& state) {
    App& app = *session_of(static_cast<int>(state.range(0))).app;
    const auto ids = bench::checked(app.document.live_item_ids());
    for (auto _ : state) {
        auto run = bench::checked(app.document.execute_rules(ids, app.clock().now()));
        benchmark::DoNotOptimize(run);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExecuteRulesOnly)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One character typed into, and one removed from, the new-item box.
void BM_TypeIntoEditor(benchmark::State& state) {
    App& app = *session_of(static_cast<int>(state.range(0))).app;
    app.open_editor(EditorPurpose{EditorPurpose::NewItem{}}, "New item", "Call the bank", false);
    for (auto _ : state) {
        check(app.handle_mode_key(KeyPress::character_key(U'x')));
        check(app.handle_mode_key(KeyPress::named(KeyCode::Backspace)));
    }
    app.mode = Mode::View{};
}
BENCHMARK(BM_TypeIntoEditor)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One character typed into, and one removed from, the view form's filter row.
void BM_TypeIntoViewForm(benchmark::State& state) {
    App& app = *session_of(static_cast<int>(state.range(0))).app;
    app.open_view_form(&app.views.front());
    check(app.handle_mode_key(KeyPress::named(KeyCode::Down)));
    check(app.handle_mode_key(KeyPress::named(KeyCode::Down)));
    check(app.handle_mode_key(KeyPress::named(KeyCode::Down)));
    for (auto _ : state) {
        check(app.handle_mode_key(KeyPress::character_key(U'x')));
        check(app.handle_mode_key(KeyPress::named(KeyCode::Backspace)));
    }
    app.mode = Mode::View{};
}
BENCHMARK(BM_TypeIntoViewForm)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
