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
            bench::add_plain_items(document, item_count);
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
