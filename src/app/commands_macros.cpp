// Starting and stopping macro runs, and starting a LEARN recording.

#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/saved_mode.hpp"

namespace zq {

Status App::start_macro(std::string_view name) {
    std::vector<std::string> sources;
    sources.reserve(macros.size());
    for (const StoredMacro& stored : macros) sources.push_back(stored.source);
    ZQ_TRY(MacroRunner run, MacroRunner::create(name, sources, macro_globals));
    macro_run = std::move(run);
    // The screen saved for the manager serves only the return from it; started
    // anywhere else the run must not bring back a screen closed since. Started
    // from a manager that no screen opened, the run types its keys into the
    // main screen, not into the manager.
    if (mode.is<Mode::MacroManager>()) mode = take_saved_mode(manager_saved_mode);
    manager_saved_mode.reset();
    macro_saved_mode.reset();
    key_hit = false;
    status = "Running macro " + std::string(name);
    return success();
}

Status App::end_macro_run() {
    if (!macro_run) return success();
    // The globals are taken out before the reset destroys the runner. They stay in `macro_globals`
    // for the next run and are also saved in the document.
    macro_globals = macro_run->take_globals();
    macro_run.reset();
    return document.save_macro_variables(macro_globals);
}

Status App::stop_macro(std::string_view status_text) {
    ZQ_TRY_STATUS(end_macro_run());
    // The screen saved before a macro prompt comes first. Failing that, a macro screen or input
    // box gives way to the main view, since no run is left to answer it; other screens stay.
    if (macro_saved_mode) {
        mode = take_saved_mode(macro_saved_mode);
    } else if (is_macro_screen(mode)) {
        mode = Mode::View{};
    } else if (const auto* editor = mode.get_if<Mode::Editor>();
               editor != nullptr && editor->purpose.is<EditorPurpose::MacroInput>()) {
        mode = Mode::View{};
    }
    key_hit = false;
    status = std::string(status_text);
    return success();
}

Status App::fail_macro_run(const Error& error) {
    mode = Mode::View{};
    macro_saved_mode.reset();
    key_hit = false;
    status = "Macro error: " + error.chain_text();
    return end_macro_run();
}

void App::start_learn(bool append) {
    if (macro_selection >= macros.size()) return;
    const StoredMacro& macro = macros[macro_selection];
    std::string source = append ? macro.source : "{" + macro.name + "}\n";
    learn = LearnRecorder{macro.name, std::move(source), macro.id};
    // Leaving the manager this way uses up the screen saved for it.
    mode = take_saved_mode(manager_saved_mode);
    status = "LEARN " + macro.name + " \u2014 Ctrl-G stops and saves";
}

}  // namespace zq
