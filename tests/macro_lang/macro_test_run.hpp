#pragma once

#include <deque>
#include <string>
#include <vector>

#include "macro_lang/macro_runner.hpp"
#include "scripted_host.hpp"

namespace zq::testing {

// Starts the macro declared by the first source, runs it against a scripted
// host and gives the transcript joined with " / ", or the start error.
inline std::string run_macro(const std::vector<std::string>& sources,
                             std::deque<std::string> answers = {},
                             MacroHostContext context = {}, MacroVariables globals = {}) {
    auto name = macro_source_name(sources.front());
    if (!name.ok()) return "start error: " + name.error().message();
    auto runner = MacroRunner::create(*name, sources, std::move(globals));
    if (!runner.ok()) return "start error: " + runner.error().message();
    ScriptedHost host;
    host.context = std::move(context);
    host.answers = std::move(answers);
    host.run(*runner);
    std::string joined;
    for (const auto& line : host.transcript) {
        if (!joined.empty()) joined += " / ";
        joined += line;
    }
    return joined;
}

}  // namespace zq::testing
