/*
 * Opens the editor box by replacing the mode, and starts a macro run from the sources of the
 * stored macros. Starting a run also puts back the screen held in `manager_saved_mode`, if there
 * is one. The other commands here change nothing and report success.
 */
#include "app/app.hpp"

namespace zq {

void App::open_editor(EditorPurpose purpose, std::string title, std::string text, bool multiline) {
    mode = Mode::Editor{std::move(purpose), std::move(title), EditBuffer(std::move(text)), multiline};
}

void App::open_note_editor() {}

Status App::submit_editor(const std::string&, const std::string&, const EditorPurpose&) { return success(); }

Status App::toggle_done_targets() { return success(); }

void App::toggle_mark() {}

Status App::discard_items(const std::vector<std::int64_t>&, bool) { return success(); }

Status App::empty_trash() { return success(); }

Status App::switch_view(int) { return success(); }

Status App::delete_view(std::int64_t) { return success(); }

Status App::delete_category(std::int64_t) { return success(); }

Status App::delete_macro(std::int64_t) { return success(); }

Status App::open_prerequisites() { return success(); }

Status App::start_macro(std::string_view name) {
    std::vector<std::string> sources;
    for (const StoredMacro& stored : macros) sources.push_back(stored.source);
    // The runner is built before any member changes, so a failed create leaves the current run,
    // mode and status as they were.
    ZQ_TRY(MacroRunner run, MacroRunner::create(name, sources, macro_globals));
    macro_run = std::move(run);
    if (manager_saved_mode) {
        mode = std::move(*manager_saved_mode);
        // Moving out of an optional leaves it engaged; the reset marks the saved screen as used.
        manager_saved_mode.reset();
    }
    macro_saved_mode.reset();
    key_hit = false;
    status = "Running macro " + std::string(name);
    return success();
}

Status App::stop_macro(std::string_view) { return success(); }

void App::start_learn(bool) {}

}  // namespace zq
