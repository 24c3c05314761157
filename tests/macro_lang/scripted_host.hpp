#pragma once

#include <deque>
#include <string>
#include <vector>

#include "macro_lang/key_names.hpp"
#include "macro_lang/macro_runner.hpp"

namespace zq::testing {

// A host that steps a macro run to its end and answers every request from a
// script, writing down one line per request:
//   a typed key as its macro text ("a", "{DOWN}"), "input <prompt>|<var>|<kind>",
//   "menu <title>|<prompt>|<label>><target>,...", "box <title>|<message>",
//   "getkey <var>", "ifkey <label>", "select <name>", "finished", "error: <message>".
// Answers are taken in order: the text of an input or get-key, the label chosen
// in a menu. IFKEY jumps when the context says a key was hit.
class ScriptedHost {
public:
    MacroHostContext context;
    std::deque<std::string> answers;
    std::vector<std::string> transcript;

    void run(MacroRunner& runner, std::size_t max_steps = 1'000'000) {
        for (std::size_t i = 0; i < max_steps; ++i) {
            auto outcome = runner.step(context);
            if (!outcome.ok()) {
                transcript.push_back("error: " + outcome.error().message());
                return;
            }
            if (!outcome->has_value()) {
                transcript.push_back("nothing");
                return;
            }
            if (!answer(runner, **outcome)) return;
        }
        transcript.push_back("too many steps");
    }

private:
    std::string next_answer() {
        if (answers.empty()) return "";
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void record_failure(const Status& status) {
        if (!status.ok()) transcript.push_back("host error: " + status.error().message());
    }

    // Carries out one request; false when the run has ended.
    bool answer(MacroRunner& runner, const MacroRequest& request) {
        if (const auto* key = request.get_if<MacroRequest::Key>()) {
            transcript.push_back(key_event_to_macro_text(key->key));
        } else if (const auto* input = request.get_if<MacroRequest::Input>()) {
            transcript.push_back("input " + input->prompt + "|" + input->variable + "|" +
                                 std::to_string(static_cast<int>(input->kind)));
            record_failure(runner.set_variable(input->variable, next_answer()));
            runner.set_waiting(false);
        } else if (const auto* menu = request.get_if<MacroRequest::Menu>()) {
            std::string line = "menu " + menu->title + "|" + menu->prompt + "|";
            for (std::size_t i = 0; i < menu->choices.size(); ++i) {
                if (i > 0) line += ",";
                line += menu->choices[i].label + ">" + menu->choices[i].target;
            }
            transcript.push_back(line);
            record_failure(runner.goto_label(next_answer()));
            runner.set_waiting(false);
        } else if (const auto* box = request.get_if<MacroRequest::Box>()) {
            transcript.push_back("box " + box->title + "|" + box->message);
            runner.set_waiting(false);
        } else if (const auto* get_key = request.get_if<MacroRequest::GetKey>()) {
            transcript.push_back("getkey " + get_key->variable);
            record_failure(runner.set_variable(get_key->variable, next_answer()));
            runner.set_waiting(false);
        } else if (const auto* if_key = request.get_if<MacroRequest::IfKey>()) {
            transcript.push_back("ifkey " + if_key->label);
            if (context.key_hit) record_failure(runner.goto_label(if_key->label));
            context.key_hit = false;
            runner.set_waiting(false);
        } else if (const auto* selection = request.get_if<MacroRequest::Selection>()) {
            transcript.push_back("select " + selection->name);
        } else {
            transcript.push_back("finished");
            return false;
        }
        return true;
    }
};

}  // namespace zq::testing
