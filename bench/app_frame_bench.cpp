// Times the start of a session (`App::create`) and the drawing of one frame of
// the main screen, on documents of 10,000 and 100,000 items with categories,
// values and prerequisites: a frame after a change (the display rows rebuilt),
// an idle frame (everything kept), and both for a view with sections and
// footers.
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
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"

namespace {

using namespace zq;

using bench::check;
using bench::checked;

// Owns the folder on disk, not an open document: each benchmark opens the file at the path for
// itself. It is kept behind a unique_ptr, since a destroyed copy would delete the folder under the
// others.
struct BenchDocument {
    std::filesystem::path folder;
    std::string path;

    ~BenchDocument() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(folder, ignored);
    }
};

std::unique_ptr<BenchDocument> build_document(int item_count) {
    auto bench = std::make_unique<BenchDocument>();
    // The random number keeps two runs at the same time out of each other's folder.
    bench->folder =
        std::filesystem::temp_directory_path() / ("zq-frame-bench-" + std::to_string(item_count) +
                                                  "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(bench->folder);
    bench->path = (bench->folder / "bench.qdrl").string();
    // The preferences are looked for below HOME; none there gives the defaults.
    setenv("HOME", bench->folder.c_str(), 1);

    Document document = checked(Document::open(bench->path));
    sql::Connection& connection = document.connection();
    std::mt19937 random(7);
    auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };

    check(connection.execute("BEGIN"));
    // Two parallel lists: numeric at an index tells whether the category at that index takes a
    // value.
    const auto [categories, numeric] = bench::add_bench_categories(connection, 20);
    const std::string now = "2026-06-01T09:00:00+00:00";
    for (int index = 0; index < item_count; ++index) {
        auto insert = checked(connection.prepare(
            "INSERT INTO "
            "items(text,note,priority,when_at,alarm_at,created_at,updated_at,sort_order)"
            " VALUES(?1,'',?2,?3,?4,?5,?5,?6)"));
        // Items 0, 3, 6 and so on get a when date, and items 0, 50, 100 and so on an alarm; item
        // 150 has both, item 50 only the alarm.
        insert.bind_all("Item number " + std::to_string(index) + " with a little more text",
                        1 + pick(5),
                        index % 3 ? std::optional<std::string>{} : std::optional<std::string>{now},
                        index % 50 ? std::optional<std::string>{} : std::optional<std::string>{now},
                        now, index);
        check(insert.run());
        const std::int64_t item = connection.last_insert_rowid();
        // The limit is drawn again on every pass. The first pass always runs, the second with a
        // chance of two in three and the third, once reached, of one in three, so about 1/3 of the
        // items get one draw, 4/9 two and 2/9 three.
        for (int a = 0; a < 1 + pick(3); ++a) {
            const auto which = static_cast<std::size_t>(pick(static_cast<int>(categories.size())));
            auto assign = checked(connection.prepare(
                "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                "VALUES(?1,?2,'explicit')"));
            assign.bind_all(item, categories[which]);
            check(assign.run());
            if (numeric[which]) {
                auto value = checked(connection.prepare(
                    "INSERT OR IGNORE INTO item_values(item_id,category_id,numeric_value) "
                    "VALUES(?1,?2,?3)"));
                value.bind_all(item, categories[which], static_cast<double>(pick(100)));
                check(value.run());
            }
        }
        // Items at index 10, 20, 30 and so on depend on the item inserted just before them, which
        // gives 999 links for 10,000 items. Taking item - 1 relies on the ids being consecutive.
        if (index > 0 && index % 10 == 0) {
            auto link = checked(connection.prepare(
                "INSERT OR IGNORE INTO dependencies(item_id,prerequisite_id) VALUES(?1,?2)"));
            link.bind_all(item, item - 1);
            check(link.run());
        }
    }
    check(connection.execute("COMMIT"));
    // The priorities run from 1 to 5, so the three conditions put every generated item in exactly
    // one section. The sum and avg columns give the view footers to compute.
    checked(document.save_view(std::nullopt, "Sections", "list", "", "manual", true, "",
                               "item:40:Item,categories:20:Categories,value:10:Value:sum,"
                               "priority:5:P:avg",
                               "Urgent|priority <= 2;Normal|priority = 3;Later|priority >= 4"));
    return bench;
}

BenchDocument& document_of(int item_count) {
    static std::map<int, std::unique_ptr<BenchDocument>> documents;
    auto& slot = documents[item_count];
    if (!slot) slot = build_document(item_count);
    // Set on every call, not just when building: after the 100,000 document is built, HOME would
    // otherwise still point to its folder when the 10,000 one is used again.
    setenv("HOME", slot->folder.c_str(), 1);
    return *slot;
}

// Opens the file anew for each caller, so benchmarks share the document on disk but no session
// state. The static map in document_of keeps the folder alive meanwhile.
App start_app(const BenchDocument& bench) {
    return checked(App::create(checked(Document::open(bench.path)), "bench.qdrl"));
}

// With no view of that name the index stays as it was, and with several the last one wins; the
// reload runs in either case.
void show_view(App& app, std::string_view name) {
    for (std::size_t i = 0; i < app.views.size(); ++i)
        if (app.views[i].name == name) app.view_index = i;
    check(app.reload());
}

void BM_AppCreate(benchmark::State& state) {
    BenchDocument& bench = document_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opening the file is left out of the time, so only App::create is measured.
        state.PauseTiming();
        Document document = checked(Document::open(bench.path));
        state.ResumeTiming();
        App app = checked(App::create(std::move(document), "bench.qdrl"));
        benchmark::DoNotOptimize(app.items.data());
        // The app is moved into an inner scope that ends while the clock is stopped, so freeing
        // its items is not timed. Only the moved-from shell is destroyed after the clock resumes.
        state.PauseTiming();
        { App dropped = std::move(app); }
        state.ResumeTiming();
    }
}

// One frame at 80x24; `changed` marks the content changed before each, so the
// display rows, footers and counts are rebuilt as after a command.
void run_frames(benchmark::State& state, std::string_view view, bool changed) {
    BenchDocument& bench = document_of(static_cast<int>(state.range(0)));
    App app = start_app(bench);
    show_view(app, view);
    app.selected_row = app.items.size() / 2;
    // Kept across all the frames of a run: it is what lets an idle frame reuse the rows built
    // earlier. A cache made inside the loop would turn each frame into a first one.
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(80, 24);
    auto draw = [&] {
        screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, app, cache); });
    };
    // The first frame fills the cache outside the timed loop, so an idle run measures only frames
    // that find everything kept.
    draw();
    for (auto _ : state) {
        if (changed) app.mark_content_changed();
        draw();
        benchmark::DoNotOptimize(screen.last_output().data());
    }
}

void BM_FrameAfterChange(benchmark::State& state) {
    run_frames(state, "All Items", true);
}
void BM_IdleFrame(benchmark::State& state) {
    run_frames(state, "All Items", false);
}
void BM_SectionsFrameAfterChange(benchmark::State& state) {
    run_frames(state, "Sections", true);
}
void BM_SectionsIdleFrame(benchmark::State& state) {
    run_frames(state, "Sections", false);
}

// The fixed five iterations keep the library from searching for a count, which would repeat the
// costly untimed opening many times.
BENCHMARK(BM_AppCreate)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FrameAfterChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SectionsFrameAfterChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionsIdleFrame)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
