// Importing generated plain-text files: every line goes through capture, with
// date phrases to read and match phrases of the default categories to file by.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <fstream>
#include <string>

#include "db/document.hpp"
#include "util/rfc3339.hpp"

#include "../tests/support/temp_dir.hpp"

namespace {

// Lines like those people type: about half carry a date phrase, about half
// file into a default category (call, meet, buy, review, ...).
std::string generated_lines(int count) {
    static const char* const kPatterns[] = {
        "call Ann about invoice {} tomorrow at 3pm",
        "buy milk and bread {}",
        "meet the design team {} next friday",
        "review draft chapter {} in 3 days",
        "water the plants {}",
        "dentist appointment {} 2026-05-04 afternoon",
        "read article {} on sqlite internals",
        "send the quarterly numbers {} monday",
    };
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += fmt::format(fmt::runtime(kPatterns[i % std::size(kPatterns)]), i);
        text += i % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

// range(1) = 1 adds one enabled rule that does nothing, which sends every line
// through `add_item` and the rule engine one at a time.
void BM_ImportPlainText(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const bool with_rule = state.range(1) != 0;
    zq::testing_support::TempDir dir;
    const std::string input = dir.file("input.txt");
    std::ofstream(input, std::ios::binary) << generated_lines(lines);
    const zq::OffsetDateTime now = zq::parse_rfc3339("2026-01-05T10:00:00+00:00").value();

    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = zq::Document::open(dir.file(fmt::format("bench-{}.qdrl", run++)));
        if (!document) {
            state.SkipWithError(document.error().chain_text().c_str());
            break;
        }
        if (with_rule) {
            auto added = document->connection().execute(
                "INSERT INTO category_rules(category_id,condition_expr,action_kind) "
                "VALUES(5,'','none')");
            if (!added) {
                state.SkipWithError(added.error().chain_text().c_str());
                break;
            }
        }
        state.ResumeTiming();
        auto imported = document->import_file(input, now);
        if (!imported || *imported != static_cast<std::size_t>(lines)) {
            state.SkipWithError(imported ? "wrong count" : imported.error().chain_text().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

BENCHMARK(BM_ImportPlainText)
    ->Args({1'000, 0})
    ->Args({10'000, 0})
    ->Args({1'000, 1})
    ->Args({3'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ImportPlainText)->Args({100'000, 0})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
