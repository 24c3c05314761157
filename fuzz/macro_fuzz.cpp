// Reads a macro source and, when it declares a macro, runs it against a host
// that answers every request at once, to its end or a step limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "macro_lang/macro_runner.hpp"
#include "macro_lang/macro_source.hpp"

namespace {

// Enough steps for loops and calls to run; the runner's own instruction limit
// ends longer runs.
constexpr int kMaxHostSteps = 20'000;

void answer(zq::MacroRunner& runner, const zq::MacroRequest& request) {
    using zq::MacroRequest;
    if (const auto* input = request.get_if<MacroRequest::Input>()) {
        (void)runner.set_variable(input->variable, "7");
    } else if (const auto* menu = request.get_if<MacroRequest::Menu>()) {
        if (!menu->choices.empty()) (void)runner.goto_label(menu->choices.front().target);
    } else if (const auto* get_key = request.get_if<MacroRequest::GetKey>()) {
        (void)runner.set_variable(get_key->variable, "{ENTER}");
    } else if (const auto* if_key = request.get_if<MacroRequest::IfKey>()) {
        (void)runner.goto_label(if_key->label);
    }
    runner.set_waiting(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    auto program = zq::parse_macro_source(source);
    auto name = zq::macro_source_name(source);
    if (!program || !name) return 0;

    // A second, fixed macro gives calls and GOTOs a target outside the input.
    const std::vector<std::string> sources{source, "{sub}{LET;%%R;%1}{RETURN}"};
    auto runner = zq::MacroRunner::create(*name, sources, {{"%%G", "3"}});
    if (!runner) return 0;

    zq::MacroHostContext context;
    context.date = "2026-03-29";
    context.time = "12:00:00";
    context.view_name = "Main";
    context.mode = "VIEW";
    context.key_hit = (size % 2) == 0;
    for (int step = 0; step < kMaxHostSteps; ++step) {
        auto request = runner->step(context);
        if (!request || !request->has_value()) break;
        if ((*request)->get_if<zq::MacroRequest::Finished>()) break;
        answer(*runner, **request);
    }
    (void)runner->run_break_handler();
    return 0;
}
