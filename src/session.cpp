#include "session.hpp"

#include <unistd.h>

#include <optional>
#include <utility>

#include "app/app.hpp"
#include "event_loop.hpp"
#include "tui/screen.hpp"

namespace zq {

namespace {

constexpr const char* kSessionEnded = "Zelvor Quandrel session ended unexpectedly";

// The process's own terminal: frames to standard output, events from standard
// input (the size is asked of standard output).
class ProcessTerminal final : public SessionTerminal {
public:
    ProcessTerminal() : screen_(STDOUT_FILENO), reader_(STDIN_FILENO, STDOUT_FILENO) {}

    tui::TerminalScreen& screen() { return screen_; }

    Status draw(const std::function<void(tui::Frame&)>& draw_frame) override {
        return screen_.draw(draw_frame);
    }
    Result<std::optional<tui::Event>> wait_event(std::chrono::milliseconds timeout) override {
        return reader_.read_event(timeout);
    }

private:
    tui::TerminalScreen screen_;
    tui::EventReader reader_;
};

}  // namespace

void restore_terminal(tui::RawMode& raw_mode) {
    (void)raw_mode.disable();
    (void)tui::leave_full_screen(STDOUT_FILENO);
}

Status run_session(Document document, const std::string& path) {
    // Declared first, so the App (and its document) goes last, after the
    // terminal has been given back.
    ZQ_TRY(App app, App::create(std::move(document), path));
    ZQ_TRY(tui::RawMode raw_mode, tui::RawMode::enable(STDIN_FILENO));

    if (Status entered = tui::enter_full_screen(STDOUT_FILENO); !entered) {
        restore_terminal(raw_mode);
        return entered;
    }
    std::optional<ProcessTerminal> terminal;
    terminal.emplace();
    if (Status cleared = terminal->screen().clear(); !cleared) {
        terminal.reset();
        restore_terminal(raw_mode);
        return cleared;
    }

    Status loop = run_event_loop(app, *terminal);
    Status result = terminal->screen().show_cursor();
    if (result && !loop) result = std::move(loop).error().context(kSessionEnded);

    terminal.reset();
    restore_terminal(raw_mode);
    return result;
}

}  // namespace zq
