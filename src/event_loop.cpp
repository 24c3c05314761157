/*
 * Runs the session by alternating redraws with input: each pass refreshes the App, draws it
 * through one screen cache kept for the whole loop, then feeds it events. Events flow from the
 * terminal through dispatch_event into the App's handlers, and what they change shows at the next
 * draw. A mouse event met while draining input is carried into the next pass in held_mouse.
 */
#include "event_loop.hpp"

#include <utility>
#include <variant>

#include "app/key_from_event.hpp"
#include "ui/draw_screen.hpp"
#include "ui/screen_cache.hpp"

namespace zq {

Status dispatch_event(App& app, const tui::Event& event) {
    if (const auto* key = std::get_if<tui::KeyEvent>(&event)) {
        if (key->kind != tui::KeyKind::Press) return success();
        return app.handle_key(key_from_event(*key));
    }
    if (const auto* mouse = std::get_if<tui::MouseEvent>(&event)) return app.handle_mouse(*mouse);
    if (const auto* paste = std::get_if<tui::PasteEvent>(&event)) app.handle_paste(paste->text);
    return success();
}

Status run_event_loop(App& app, SessionTerminal& terminal) {
    ui::ScreenCache cache;
    std::optional<tui::Event> held_mouse;
    for (;;) {
        ZQ_TRY_STATUS(app.follow_other_connections());
        ZQ_TRY_STATUS(app.tick());
        ZQ_TRY_STATUS(
            terminal.draw([&](tui::Frame& frame) { ui::draw_screen(frame, app, cache); }));
        if (app.quit) return app.document.close_maintenance();
        // Emptying the slot as it is read makes a carried-over mouse event dispatch once, and
        // without waiting for more input.
        std::optional<tui::Event> event = std::exchange(held_mouse, std::nullopt);
        if (!event) {
            ZQ_TRY(event, terminal.wait_event(kEventWait));
        }
        // A time-out starts a new pass, so timed work still runs and is drawn.
        if (!event) continue;
        ZQ_TRY_STATUS(dispatch_event(app, *event));
        while (!app.quit && !app.macro_run) {
            std::optional<tui::Event> next = terminal.held_event();
            if (!next) break;
            if (std::holds_alternative<tui::MouseEvent>(*next)) {
                held_mouse = std::move(next);
                break;
            }
            ZQ_TRY_STATUS(dispatch_event(app, *next));
        }
    }
}

}  // namespace zq
