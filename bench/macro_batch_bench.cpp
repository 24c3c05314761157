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
#include "support/bench_session.hpp"

namespace {

using namespace zq;

using bench::check;

// A document of `item_count` plain items and one macro `keys` that types
// `key_count` keys meaning nothing on the main screen.
struct BenchSession {
    bench::BenchFolder folder{"macro-bench"};
    std::optional<App> app;

    BenchSession(int item_count, int key_count) {
        app.emplace(bench::start_session(folder, [&](Document& document) {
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
            bench::checked(document.save_macro(std::nullopt, "keys",
                                               "{keys}" + std::string(key_count, 'x'), ""));
        }));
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
