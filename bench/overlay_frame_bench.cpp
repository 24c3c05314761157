// Times one overlay frame over a document of 100,000 items: a view form with
// its live preview (counted once, then reused while nothing changes), the same
// form when its filter changes on every frame, and the prerequisite picker over
// every other item with the selection far down the list. Each frame is drawn
// into an 80×24 headless screen, the bytes for the terminal included: the
// overlay alone, and the whole frame with the main screen below it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "app/app.hpp"
#include "app/prerequisite_candidates.hpp"
#include "db/document.hpp"
#include "support/bench_session.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"

namespace {

using namespace zq;

constexpr int kItemCount = 100'000;

using bench::check;

struct BenchSession {
    std::filesystem::path folder;
    std::optional<App> app;

    ~BenchSession() {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

std::unique_ptr<BenchSession> build_session() {
    auto bench = std::make_unique<BenchSession>();
    bench->folder = std::filesystem::temp_directory_path() /
                    ("zq-overlay-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(bench->folder);
    setenv("HOME", bench->folder.c_str(), 1);
    auto opened = Document::open((bench->folder / "bench.qdrl").string());
    if (!opened.ok()) throw std::runtime_error(opened.error().chain_text());
    Document document = std::move(opened).value();
    sql::Connection& connection = document.connection();

    check(connection.execute("BEGIN"));
    const std::string now = "2024-06-01T09:00:00+00:00";
    for (int index = 0; index < kItemCount; ++index) {
        auto insert = connection.prepare(
            "INSERT INTO items(text,note,priority,created_at,updated_at,sort_order) "
            "VALUES(?1,'',?2,?3,?3,?4)");
        if (!insert.ok()) throw std::runtime_error(insert.error().chain_text());
        insert->bind_all("Item number " + std::to_string(index), 1 + index % 5, now, index);
        check(insert->run());
    }
    check(connection.execute("COMMIT"));

    auto app = App::create(std::move(document), (bench->folder / "bench.qdrl").string());
    if (!app.ok()) throw std::runtime_error(app.error().chain_text());
    bench->app.emplace(std::move(app).value());
    if (bench->app->items.size() != static_cast<std::size_t>(kItemCount))
        throw std::runtime_error("the current view does not list every item");
    return bench;
}

BenchSession& session() {
    static std::unique_ptr<BenchSession> built = build_session();
    return *built;
}

// The overlay alone.
void draw_frame(tui::HeadlessScreen& screen, App& app, ui::OverlayCache& cache) {
    screen.draw([&](tui::Frame& frame) {
        ui::draw_overlays(frame, app, theme_palette(app.preferences.theme), cache);
    });
}

// The whole frame: the main screen over the 100,000 listed items, then the overlay.
void draw_frame(tui::HeadlessScreen& screen, App& app, ui::ScreenCache& cache) {
    screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, app, cache); });
}

void open_view_form(App& app) {
    app.open_view_form(nullptr);
    app.mode.get_if<Mode::SettingsForm>()->form.fields[3] = "priority<=2";
}

void open_picker(App& app) {
    Mode::Prerequisites picker;
    picker.item_id = app.items.front().id;
    picker.candidates = prerequisite_candidates(app.items, picker.item_id);
    picker.selected = picker.candidates.size() / 2;
    app.mode = std::move(picker);
}

// Opens the screen, draws it once (the view form's first frame counts the
// matches), then times a frame per iteration: the overlay alone with an
// `ui::OverlayCache`, the whole frame with an `ui::ScreenCache`.
template <typename Cache>
void time_frames(benchmark::State& state, void (*open)(App&)) {
    App& app = *session().app;
    open(app);
    tui::HeadlessScreen screen(80, 24);
    Cache cache;
    draw_frame(screen, app, cache);
    for (auto _ : state) {
        draw_frame(screen, app, cache);
        benchmark::DoNotOptimize(screen.last_output());
    }
}

void BM_ViewFormFrame(benchmark::State& state) {
    time_frames<ui::OverlayCache>(state, open_view_form);
}

void BM_ViewFormFrameWithNewFilter(benchmark::State& state) {
    App& app = *session().app;
    app.open_view_form(nullptr);
    tui::HeadlessScreen screen(80, 24);
    ui::OverlayCache cache;
    int round = 0;
    for (auto _ : state) {
        app.mode.get_if<Mode::SettingsForm>()->form.fields[3] =
            "priority<=" + std::to_string(1 + round++ % 5);
        draw_frame(screen, app, cache);
        benchmark::DoNotOptimize(screen.last_output());
    }
}

void BM_PrerequisitePickerFrame(benchmark::State& state) {
    time_frames<ui::OverlayCache>(state, open_picker);
}

void BM_ViewFormWholeFrame(benchmark::State& state) {
    time_frames<ui::ScreenCache>(state, open_view_form);
}

void BM_PrerequisitePickerWholeFrame(benchmark::State& state) {
    time_frames<ui::ScreenCache>(state, open_picker);
}

BENCHMARK(BM_ViewFormFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewFormFrameWithNewFilter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrerequisitePickerFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewFormWholeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrerequisitePickerWholeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
