// Times the macro host on large documents: one pass of 512 main-screen keys that
// change nothing, and a whole 1,000-key macro (two passes).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "app/app.hpp"
#include "db/document.hpp"

namespace {

using namespace zq;

void check(const Status& status) {
    if (!status.ok()) throw std::runtime_error(status.error().chain_text());
}

// A document of `item_count` plain items and one macro `keys` that types
// `key_count` keys meaning nothing on the main screen.
struct BenchSession {
    std::filesystem::path folder;
    std::optional<App> app;

    BenchSession(int item_count, int key_count) {
        folder = std::filesystem::temp_directory_path() /
                 ("zq-macro-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        setenv("HOME", folder.c_str(), 1);
        auto opened = Document::open((folder / "bench.qdrl").string());
        if (!opened) throw std::runtime_error(opened.error().chain_text());
        Document document = std::move(*opened);
        auto& connection = document.connection();
        check(connection.execute("BEGIN"));
        const std::string now = "2026-12-26T09:00:00+00:00";
        for (int index = 0; index < item_count; ++index) {
            auto insert = connection.prepare(
                "INSERT INTO items(text,note,priority,created_at,updated_at,sort_order) "
                "VALUES(?1,'',3,?2,?2,?3)");
            insert->bind_all("Item number " + std::to_string(index), now, index);
            check(insert->run());
        }
        check(connection.execute("COMMIT"));
        auto macro =
            document.save_macro(std::nullopt, "keys", "{keys}" + std::string(key_count, 'x'), "");
        if (!macro) throw std::runtime_error(macro.error().chain_text());
        auto created = App::create(std::move(document), (folder / "bench.qdrl").string());
        if (!created) throw std::runtime_error(created.error().chain_text());
        app.emplace(std::move(*created));
    }
    ~BenchSession() {
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void BM_OnePassOf512Keys(benchmark::State& state) {
    BenchSession session(static_cast<int>(state.range(0)), 512);
    for (auto _ : state) {
        check(session.app->start_macro("keys"));
        check(session.app->tick());
    }
}
BENCHMARK(BM_OnePassOf512Keys)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ThousandKeyMacro(benchmark::State& state) {
    BenchSession session(static_cast<int>(state.range(0)), 1000);
    for (auto _ : state) {
        check(session.app->start_macro("keys"));
        while (session.app->macro_run) check(session.app->tick());
    }
}
BENCHMARK(BM_ThousandKeyMacro)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
