// Times bursts of terminal input through the real event loop, fed from memory
// in reads of 4096 bytes as the terminal hands them over: a bracketed paste of
// 50,000 characters into the editor box (one line, and lines of 80), and a
// flood of 100,000 bytes of movement keys on a view of 100,000 items; and one
// frame of the box holding such a paste. Each burst iteration is the whole
// burst, from its first byte until the session has handled all of it and drawn
// its last frame, so the time is how long after the burst's end the session
// answers again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/app.hpp"
#include "db/document.hpp"
#include "event_loop.hpp"
#include "support/bench_session.hpp"
#include "tui/input_decoder.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"
#include "ui/screen_cache.hpp"

namespace {

using namespace zq;

// The terminal of the loop: the bytes in reads of 4096, frames drawn headless;
// when every byte has been handed out, input ends (the loop's error ends the
// burst).
class BurstTerminal final : public SessionTerminal {
public:
    explicit BurstTerminal(std::string bytes) : bytes_(std::move(bytes)) {}

    Status draw(const std::function<void(tui::Frame&)>& draw_frame) override {
        ++frames;
        screen_.draw(draw_frame);
        return success();
    }
    Result<std::optional<tui::Event>> wait_event(std::chrono::milliseconds) override {
        for (;;) {
            if (auto event = decoder_.next()) return std::optional<tui::Event>(std::move(*event));
            if (offset_ >= bytes_.size()) return Error("burst over");
            const std::size_t count = std::min<std::size_t>(4096, bytes_.size() - offset_);
            decoder_.feed(std::string_view(bytes_).substr(offset_, count));
            offset_ += count;
        }
    }
    std::optional<tui::Event> held_event() override { return decoder_.next(); }

    int frames = 0;

private:
    std::string bytes_;
    std::size_t offset_ = 0;
    tui::InputDecoder decoder_;
    tui::HeadlessScreen screen_{120, 40};
};

// A session on `item_count` plain items on the All Items view.
struct BenchSession {
    bench::BenchFolder folder{"input-burst-bench"};
    std::optional<App> app;

    explicit BenchSession(int item_count) {
        app.emplace(bench::start_session(
            folder, [&](Document& document) { bench::add_plain_items(document, item_count); }));
    }
};

BenchSession& session_of(int item_count) {
    static std::map<int, std::unique_ptr<BenchSession>> sessions;
    auto& slot = sessions[item_count];
    if (!slot) slot = std::make_unique<BenchSession>(item_count);
    return *slot;
}

// Runs the loop over the bytes until they are used up; returns the frames drawn.
int run_burst(App& app, std::string bytes) {
    BurstTerminal terminal(std::move(bytes));
    Status ended = run_event_loop(app, terminal);
    if (ended.ok() || ended.error().message() != "burst over")
        throw std::runtime_error("the burst did not run to its end");
    return terminal.frames;
}

// 50,000 characters: the letters a to z over and over, with `line_break` after
// every `line` letters unless `line` is 0.
std::string text_of_50000(std::size_t line, char line_break) {
    std::string text;
    for (std::size_t index = 0; text.size() < 50'000; ++index) {
        text += static_cast<char>('a' + index % 26);
        if (line > 0 && index % line == line - 1) text += line_break;
    }
    return text;
}

// Argument: 0 for one line in a one-line box, else the line length in a note.
void BM_Paste50000Characters(benchmark::State& state) {
    App& app = *session_of(1000).app;
    const std::size_t line = static_cast<std::size_t>(state.range(0));
    // A pasted line ends with the Enter key's byte.
    const std::string text = text_of_50000(line, '\r');
    const std::string bytes = "\x1b[200~" + text + "\x1b[201~";
    int frames = 0;
    for (auto _ : state) {
        if (line == 0) {
            app.open_editor({EditorPurpose::NewItem{}}, "New item", "", false);
        } else {
            app.open_editor({EditorPurpose::Note{1}}, "Note", "", true);
        }
        frames = run_burst(app, bytes);
        const auto* editor = app.mode.get_if<Mode::Editor>();
        if (editor == nullptr || editor->buffer.text().size() != text.size())
            throw std::runtime_error("the paste did not land in the box");
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_Paste50000Characters)->Arg(0)->Arg(80)->Unit(benchmark::kMillisecond);

// One frame of the editor box holding 50,000 characters, the cursor at the
// end, as each key typed after the paste draws it. Argument as above.
void BM_EditorFrameWith50000Characters(benchmark::State& state) {
    App& app = *session_of(1000).app;
    const std::size_t line = static_cast<std::size_t>(state.range(0));
    const std::string text = text_of_50000(line, '\n');
    app.open_editor({EditorPurpose::Note{1}}, "Note", text, line > 0);
    ui::ScreenCache cache;
    tui::HeadlessScreen screen(120, 40);
    for (auto _ : state) {
        screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, app, cache); });
        benchmark::DoNotOptimize(screen.last_output());
    }
}
BENCHMARK(BM_EditorFrameWith50000Characters)->Arg(0)->Arg(80)->Unit(benchmark::kMicrosecond);

// Down, PageDown, Up, End, Home and PageUp arrows, 100,000 bytes of them.
void BM_KeyFlood100000BytesOn100000Items(benchmark::State& state) {
    App& app = *session_of(100'000).app;
    const std::string keys[] = {"\x1b[B", "\x1b[6~", "\x1b[B",  "\x1b[A",
                                "\x1b[F", "\x1b[H",  "\x1b[5~", "\x1b[B"};
    std::string bytes;
    for (std::size_t index = 0; bytes.size() < 100'000; ++index) bytes += keys[index % 8];
    int frames = 0;
    for (auto _ : state) {
        app.mode = Mode::View{};
        frames = run_burst(app, bytes);
        if (!app.mode.is<Mode::View>()) throw std::runtime_error("the keys left the main screen");
    }
    state.counters["frames"] = frames;
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_KeyFlood100000BytesOn100000Items)->Unit(benchmark::kMillisecond);

}  // namespace
