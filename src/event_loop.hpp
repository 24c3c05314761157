#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "app/app.hpp"
#include "tui/event.hpp"
#include "tui/frame.hpp"
#include "util/error.hpp"

namespace zq {

// What the event loop needs of the terminal: one whole frame drawn at the
// current size, and one input event waited for at most a time-out.
class SessionTerminal {
public:
    virtual ~SessionTerminal() = default;
    virtual Status draw(const std::function<void(tui::Frame&)>& draw_frame) = 0;
    // Nothing when no event came in time.
    virtual Result<std::optional<tui::Event>> wait_event(std::chrono::milliseconds timeout) = 0;
    // The next event of the input already read, without waiting or reading more;
    // nothing when all of it has been handed out.
    virtual std::optional<tui::Event> held_event() { return std::nullopt; }
};

// How long one pass waits for input, which bounds how late the timed work runs
// while the user is idle.
inline constexpr std::chrono::milliseconds kEventWait{250};

// Passes of tick, draw, quit test, wait and dispatch until the quit flag ends
// the session (after one last frame and the document's close-time work) or any
// step fails; the first error is returned as it is. After the event waited for,
// the pass dispatches every event already read before it draws again, so a
// burst of input costs a frame per read, not per key; it stops early at the
// quit flag, while a macro runs (its steps come between keys), and before a
// mouse event, which waits for the next pass so that a click meets the frame
// the user saw.
Status run_event_loop(App& app, SessionTerminal& terminal);

// Hands one event to the App: key presses to the key handler, every mouse report
// to the click handler, a paste to the paste handler. Key repeats and releases,
// focus changes and resizes are dropped (the next frame is drawn at the current
// size anyway).
Status dispatch_event(App& app, const tui::Event& event);

}  // namespace zq
