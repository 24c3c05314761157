#include "session.hpp"

#include <unistd.h>

#include <optional>
#include <utility>

#include "app/app.hpp"
#include "event_loop.hpp"
#include "tui/screen.hpp"
#include "tui/terminal_session.hpp"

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
        // Continued after a stop: the full screen was taken back blank, so every
        // cell is drawn again.
        if (tui::RestoreOnSignal::take_redraw_request()) ZQ_TRY_STATUS(screen_.clear());
        return screen_.draw(draw_frame);
    }
    Result<std::optional<tui::Event>> wait_event(std::chrono::milliseconds timeout) override {
        return reader_.read_event(timeout);
    }
    std::optional<tui::Event> held_event() override { return reader_.held_event(); }

private:
    tui::TerminalScreen screen_;
    tui::EventReader reader_;
};

}  // namespace

Status run_session(Document document, const std::string& path) {
    // Screen codes written into a file or pipe would only spoil it: both ends
    // must be terminals before anything is built or written.
    if (isatty(STDOUT_FILENO) == 0) return Error("standard output is not a terminal");
    if (isatty(STDIN_FILENO) == 0) return Error("standard input is not a terminal");
    // Declared first, so the App (and its document) goes last, after the
    // terminal has been given back.
    ZQ_TRY(App app, App::create(std::move(document), path));
    // Raw mode, the program's signal handler and the full screen; a failure
    // there has restored what was changed.
    ZQ_TRY(tui::TerminalSession terminal_session,
           tui::TerminalSession::enter(STDIN_FILENO, STDOUT_FILENO));

    std::optional<ProcessTerminal> terminal;
    terminal.emplace();
    if (Status cleared = terminal->screen().clear(); !cleared) {
        terminal.reset();
        terminal_session.restore();
        return cleared;
    }

    Status loop = run_event_loop(app, *terminal);
    Status result = terminal->screen().show_cursor();
    if (result && !loop) result = std::move(loop).error().context(kSessionEnded);

    terminal.reset();
    terminal_session.restore();
    return result;
}

}  // namespace zq
