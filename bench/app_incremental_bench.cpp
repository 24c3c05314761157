// Times the session's answer to one keystroke that changes one item, on
// documents of 10,000 and 100,000 items with categories and values: a capture,
// completing the current item (and reopening it), an edit of its text, a move
// of the selection, and the first item moved to the trash and back, each as the
// session runs it after the key; beside them a full reload of the view and the
// start of a session (open, rules, listing).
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
#include "util/local_time.hpp"

namespace {

using namespace zq;

using bench::check;
using bench::checked;

// A document of `item_count` items written straight into the file: forty
// categories more than the defaults (every fourth numeric), one to three
// assignments per item with a value on the numeric ones, a when date on every
// third item. HOME points into the folder, so no user preferences are read.
struct LargeDocument {
    std::filesystem::path folder;
    std::string path;

    explicit LargeDocument(int item_count) {
        folder = std::filesystem::temp_directory_path() /
                 ("zq-incremental-" + std::to_string(item_count) + "-" +
                  std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        setenv("HOME", folder.string().c_str(), 1);
        path = (folder / "bench.qdrl").string();
        Document document = checked(Document::open(path));
        sql::Connection& connection = document.connection();

        std::mt19937 random(42);
        auto pick = [&](int size) {
            return std::uniform_int_distribution<int>(0, size - 1)(random);
        };
        check(connection.execute("BEGIN"));
        const auto [categories, numeric] = bench::add_bench_categories(connection, 40);
        const std::string now = "2024-06-01T09:00:00+00:00";
        for (int index = 0; index < item_count; ++index) {
            auto insert = checked(connection.prepare(
                "INSERT INTO items(text,note,priority,when_at,created_at,updated_at,sort_order) "
                "VALUES(?1,'',?2,?3,?4,?4,?5)"));
            insert.bind_all(
                "Item number " + std::to_string(index), 1 + pick(5),
                index % 3 ? std::optional<std::string>{} : std::optional<std::string>{now}, now,
                index + 1);
            check(insert.run());
            const std::int64_t item = connection.last_insert_rowid();
            for (int assignment = 1 + pick(3); assignment > 0; --assignment) {
                const auto which =
                    static_cast<std::size_t>(pick(static_cast<int>(categories.size())));
                auto assign = checked(connection.prepare(
                    "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                    "VALUES(?1,?2,'explicit')"));
                assign.bind_all(item, categories[which]);
                check(assign.run());
                if (!numeric[which]) continue;
                auto value = checked(connection.prepare(
                    "INSERT OR IGNORE INTO item_values(item_id,category_id,numeric_value) "
                    "VALUES(?1,?2,?3)"));
                value.bind_all(item, categories[which], static_cast<double>(pick(100)));
                check(value.run());
            }
        }
        check(connection.execute("COMMIT"));
    }

    ~LargeDocument() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// One session per document size, on the All Items view, with the selection in
// the middle of the list.
struct Session {
    std::unique_ptr<LargeDocument> file;
    std::optional<App> app;
};

Session& session_of(int item_count) {
    static std::map<int, Session> sessions;
    Session& session = sessions[item_count];
    if (!session.app) {
        session.file = std::make_unique<LargeDocument>(item_count);
        session.app.emplace(
            checked(App::create(checked(Document::open(session.file->path)), session.file->path)));
        session.app->selected_row = session.app->items.size() / 2;
    }
    return session;
}

App& app_of(const benchmark::State& state) {
    return *session_of(static_cast<int>(state.range(0))).app;
}

void BM_Capture(benchmark::State& state) {
    App& app = app_of(state);
    int count = 0;
    for (auto _ : state) {
        check(app.submit_editor("New item", "Bench capture " + std::to_string(++count),
                                EditorPurpose{EditorPurpose::NewItem{}}));
    }
}

void BM_DoneAndReopen(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) check(app.toggle_done_targets());
}

void BM_EditText(benchmark::State& state) {
    App& app = app_of(state);
    int count = 0;
    for (auto _ : state) {
        const std::int64_t id = app.current_item()->id;
        check(app.submit_editor("Edit item", "Edited item " + std::to_string(++count),
                                EditorPurpose{EditorPurpose::EditText{id}}));
    }
}

void BM_MoveSelection(benchmark::State& state) {
    App& app = app_of(state);
    bool down = true;
    for (auto _ : state) {
        check(app.handle_key(KeyPress::named(down ? KeyCode::Down : KeyCode::Up)));
        down = !down;
    }
}

// The worst place for a list held in one array: the first item leaves the view
// and comes back, so every item after it moves twice.
void BM_DiscardAndRestoreFirst(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) {
        const std::vector<std::int64_t> first = {app.items.front().id};
        check(app.discard_items(first, false));
        check(app.discard_items(first, true));
    }
}

void BM_FullReload(benchmark::State& state) {
    App& app = app_of(state);
    for (auto _ : state) check(app.reload());
}

void BM_StartUp(benchmark::State& state) {
    Session& session = session_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        App started =
            checked(App::create(checked(Document::open(session.file->path)), session.file->path));
        benchmark::DoNotOptimize(started.items.data());
    }
}

#define ZQ_SIZES ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Capture) ZQ_SIZES;
BENCHMARK(BM_DoneAndReopen) ZQ_SIZES;
BENCHMARK(BM_EditText) ZQ_SIZES;
BENCHMARK(BM_MoveSelection)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscardAndRestoreFirst) ZQ_SIZES;
BENCHMARK(BM_FullReload) ZQ_SIZES->Iterations(5);
BENCHMARK(BM_StartUp) ZQ_SIZES->Iterations(2);

}  // namespace
