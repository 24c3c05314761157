// The event loop driven by a scripted terminal: the order of its steps, which
// events reach the App, how it ends.

#include "event_loop.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "support/app_fixture.hpp"
#include "tui/screen.hpp"

namespace zq {
namespace {

using testing_support::AppFixture;

// Draws into the headless screen and hands out the scripted events, one per
// wait; when the script is used up, input has ended.
class ScriptedTerminal final : public SessionTerminal {
public:
    // Counts the frame before looking at draw_error, so a failed draw is counted too.
    Status draw(const std::function<void(tui::Frame&)>& draw_frame) override {
        ++frames;
        if (draw_error) return *draw_error;
        screen.draw(draw_frame);
        return success();
    }
    Result<std::optional<tui::Event>> wait_event(std::chrono::milliseconds timeout) override {
        waits.push_back(timeout);
        if (script.empty()) return Error("terminal input ended");
        // Moved out before pop_front, which destroys the element.
        Result<std::optional<tui::Event>> next = std::move(script.front());
        script.pop_front();
        return next;
    }

    void then(tui::Event event) {
        script.emplace_back(std::optional<tui::Event>(std::move(event)));
    }
    // A wait that succeeds without an event, as when the timeout passes. Unlike an empty script,
    // it lets the loop go on.
    void then_nothing() { script.emplace_back(std::optional<tui::Event>()); }

    std::deque<Result<std::optional<tui::Event>>> script;
    std::optional<Error> draw_error;
    tui::HeadlessScreen screen{80, 24};
    int frames = 0;
    std::vector<std::chrono::milliseconds> waits;
};

// The three kinds share the same character, so a test that sends them differs only in whether the
// key is pressed, repeated or released.
tui::KeyEvent key_q(tui::KeyKind kind) {
    tui::KeyEvent key = tui::KeyEvent::of_char(U'q');
    key.kind = kind;
    return key;
}

// A document whose trash empties itself when the session closes, with one item
// in the trash.
class EventLoop : public ::testing::Test {
protected:
    void SetUp() override {
        const std::int64_t id = fixture.add_item("Old news");
        ASSERT_TRUE(fixture.document().discard_items({id}, true).ok());
        // Sets the policy straight in the meta table. It makes the trash count a marker: 0 means
        // the close-time work ran, 1 means it did not.
        ASSERT_TRUE(fixture.document()
                        .connection()
                        .execute("INSERT OR REPLACE INTO meta(key, value) "
                                 "VALUES('document.trash_policy', 'on-close')")
                        .ok());
        fixture.add_item("Fresh");
    }
    std::int64_t trashed() {
        auto statement = fixture.app().document.connection().prepare(
            "SELECT COUNT(*) FROM items WHERE discarded = 1");
        EXPECT_TRUE(statement.ok() && statement->step_row().ok());
        return *statement->column_int64(0);
    }

    AppFixture fixture;
    ScriptedTerminal terminal;
};

TEST_F(EventLoop, QuitDrawsOneLastFrameThenRunsTheCloseTimeWork) {
    App& app = fixture.start();
    terminal.then_nothing();
    terminal.then(key_q(tui::KeyKind::Press));
    terminal.then(key_q(tui::KeyKind::Press));  // never read
    ASSERT_TRUE(run_event_loop(app, terminal).ok());
    EXPECT_TRUE(app.quit);
    // Each pass draws and then waits: frame 1 and no event, frame 2 and the "q", then frame 3
    // after quitting. That makes two waits, and the second "q" is left in the script.
    EXPECT_EQ(terminal.frames, 3);
    EXPECT_EQ(terminal.waits, (std::vector<std::chrono::milliseconds>(2, kEventWait)));
    EXPECT_EQ(kEventWait, std::chrono::milliseconds(250));
    EXPECT_EQ(terminal.script.size(), 1u);
    EXPECT_EQ(trashed(), 0);
    EXPECT_NE(terminal.screen.lines()[4].find("Fresh"), std::string::npos);
}

TEST_F(EventLoop, OnlyKeyPressesAndMouseReportsReachTheApp) {
    App& app = fixture.start();
    // Repeat and release of "q", and a paste holding the same letter, would each quit the App if
    // they were passed on as a key press.
    terminal.then(key_q(tui::KeyKind::Repeat));
    terminal.then(key_q(tui::KeyKind::Release));
    terminal.then(tui::PasteEvent{"q"});
    terminal.then(tui::FocusEvent{true});
    terminal.then(tui::ResizeEvent{30, 5});
    terminal.then(tui::MouseEvent{});
    terminal.then(tui::KeyEvent::of_char(U'x'));
    // Then input ends: an error, handed back as it is, with no close-time work.
    auto ended = run_event_loop(app, terminal);
    ASSERT_FALSE(ended.ok());
    EXPECT_EQ(ended.error(), Error("terminal input ended"));
    EXPECT_FALSE(app.quit);
    // Seven events make seven frames, and an eighth is drawn before the wait that reports the end
    // of input.
    EXPECT_EQ(terminal.frames, 8);
    EXPECT_EQ(trashed(), 1);

    // Calls the dispatcher without the loop: the release is swallowed without an error, while the
    // press quits. This shows that the same key does have an effect once it gets through.
    EXPECT_TRUE(dispatch_event(app, tui::Event(key_q(tui::KeyKind::Release))).ok());
    EXPECT_FALSE(app.quit);
    EXPECT_TRUE(dispatch_event(app, tui::Event(key_q(tui::KeyKind::Press))).ok());
    EXPECT_TRUE(app.quit);
}

TEST_F(EventLoop, AFailingStepEndsTheLoopAtOnce) {
    App& app = fixture.start();
    terminal.script.emplace_back(Error("could not wait for terminal input").with_cause("EBADF"));
    auto waited = run_event_loop(app, terminal);
    ASSERT_FALSE(waited.ok());
    EXPECT_EQ(waited.error().chain_text(), "could not wait for terminal input: EBADF");
    // The frame was drawn before the wait failed, and no last frame follows an error.
    EXPECT_EQ(terminal.frames, 1);

    terminal.draw_error = Error("could not write to the terminal");
    terminal.then(key_q(tui::KeyKind::Press));
    auto drawn = run_event_loop(app, terminal);
    ASSERT_FALSE(drawn.ok());
    EXPECT_EQ(drawn.error().message(), "could not write to the terminal");
    // Drawing comes before waiting, so the failed draw leaves the key press unread in the script.
    EXPECT_EQ(terminal.script.size(), 1u);
    EXPECT_EQ(trashed(), 1);
}

}  // namespace
}  // namespace zq
