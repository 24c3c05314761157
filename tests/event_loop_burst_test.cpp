// The event loop on a burst of input: every event already read is handled
// before the next frame, except where the order of frames and input matters.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "event_loop.hpp"
#include "support/app_fixture.hpp"
#include "tui/screen.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;

// Each scripted read hands out its first event on a wait and the rest as held
// events; `calls` logs the order of draws, waits and held events handed out.
class BurstTerminal final : public SessionTerminal {
public:
    Status draw(const std::function<void(tui::Frame&)>& draw_frame) override {
        calls.push_back("draw");
        screen.draw(draw_frame);
        return success();
    }
    Result<std::optional<tui::Event>> wait_event(std::chrono::milliseconds) override {
        calls.push_back("wait");
        if (reads.empty()) return Error("terminal input ended");
        held = std::move(reads.front());
        reads.pop_front();
        return next();
    }
    std::optional<tui::Event> held_event() override {
        std::optional<tui::Event> event = next();
        if (event) calls.push_back("held");
        return event;
    }

    std::deque<std::deque<tui::Event>> reads;
    std::vector<std::string> calls;
    tui::HeadlessScreen screen{80, 24};

private:
    std::optional<tui::Event> next() {
        if (held.empty()) return std::nullopt;
        tui::Event event = std::move(held.front());
        held.pop_front();
        return event;
    }
    std::deque<tui::Event> held;
};

tui::Event key(char32_t character) {
    return tui::KeyEvent::of_char(character);
}
tui::Event named(tui::KeyCode code) {
    return tui::KeyEvent::named(code);
}

TEST(EventLoopBurst, HandlesAWholeReadBeforeTheNextFrame) {
    AppFixture fixture;
    App& app = fixture.start();
    BurstTerminal terminal;
    // Capture an item by pasting its text, all in one read; then quit.
    terminal.reads.push_back(
        {key(U'n'), tui::PasteEvent{"Buy milk\nand bread"}, named(tui::KeyCode::Enter)});
    terminal.reads.push_back({key(U'q'), key(U'n')});
    ASSERT_TRUE(run_event_loop(app, terminal).ok());
    EXPECT_EQ(terminal.calls,
              (std::vector<std::string>{"draw", "wait", "held", "held", "draw", "wait", "draw"}));
    ASSERT_EQ(app.items.size(), 1u);
    EXPECT_EQ(app.items[0].text, "Buy milk and bread");
    // Nothing after the quit key was handled.
    EXPECT_TRUE(app.mode.is<Mode::View>());
}

TEST(EventLoopBurst, AMouseEventWaitsForTheNextFrame) {
    AppFixture fixture;
    fixture.add_item("One");
    App& app = fixture.start();
    BurstTerminal terminal;
    tui::MouseEvent scroll;
    scroll.kind = tui::MouseKind::ScrollDown;
    scroll.button = tui::MouseButton::None;
    terminal.reads.push_back({named(tui::KeyCode::Down), scroll, key(U'q')});
    ASSERT_TRUE(run_event_loop(app, terminal).ok());
    EXPECT_EQ(terminal.calls,
              (std::vector<std::string>{"draw", "wait", "held", "draw", "held", "draw"}));
}

}  // namespace
}  // namespace zq
