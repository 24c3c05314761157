#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macro_lang/key_press.hpp"
#include "macro_lang/macro_host_context.hpp"
#include "macro_lang/macro_request.hpp"
#include "macro_lang/macro_source.hpp"
#include "util/error.hpp"

namespace zq {

// Variable name (upper-cased, with its % or %% prefix) -> text.
using MacroVariables = std::map<std::string, std::string>;

inline constexpr std::size_t kMaxMacroFrames = 64;
inline constexpr std::uint64_t kMaxMacroInstructions = 100'000;

// A FOR loop in progress, closed by the {LABEL} of its label.
struct MacroLoop {
    std::string variable;  // as written in the FOR command
    std::string label;     // lower-cased
    double counter = 0;
    double end = 0;
    double step = 0;
    std::size_t body = 0;  // first instruction of the body
};

// One macro on the call stack.
struct MacroFrame {
    std::string macro;  // lower-cased declared name
    std::vector<MacroLoop> loops;
    MacroVariables locals;
    std::size_t next = 0;
    std::size_t argument_count = 0;
};

// One run of a macro. The host steps it and carries out each request; requests
// that need an answer leave the run waiting until the host clears the flag.
class MacroRunner {
public:
    // Parses every source of the document (first error returned) and starts
    // the macro declared under `name` (compared lower-cased).
    static Result<MacroRunner> create(std::string_view name,
                                      const std::vector<std::string>& sources,
                                      MacroVariables globals);

    // The next request; none while waiting.
    Result<std::optional<MacroRequest>> step(const MacroHostContext& context);

    // The host's answers: an input or key text into a variable, a menu choice
    // or a key seen by IFKEY as a jump.
    Status set_variable(std::string_view name, std::string value);
    Status goto_label(std::string_view label);

    // Starts the ONBREAK handler when one is set; false when there is none.
    Result<bool> run_break_handler();

    bool waiting() const { return waiting_; }
    void set_waiting(bool waiting) { waiting_ = waiting; }

    const MacroVariables& globals() const { return globals_; }
    MacroVariables take_globals() { return std::move(globals_); }

    // The value of a %, %% or # variable as the last step's context shows it.
    std::optional<std::string> lookup_variable(std::string_view name) const;

    std::uint64_t instruction_count() const { return instruction_count_; }
    std::size_t frame_count() const { return frames_.size(); }

    // The building blocks of the commands.
    Result<std::optional<MacroRequest>> execute_command(const MacroCommand& command);
    Status call_handler(const std::string& name);
    Status call_with_args(const std::string& name, const std::vector<std::string>& arguments);
    Result<std::string> expand_text(std::string_view argument) const;
    Result<std::string> eval_value(std::string_view argument) const;
    Result<double> eval_number(std::string_view argument) const;
    void queue_text_keys(std::string_view text);
    void queue_repeated_key(const KeyPress& key, std::uint64_t count);

private:
    MacroRunner() = default;

    Status count_instruction();
    const MacroProgram* find_program(const std::string& name) const;
    MacroFrame* current_frame() { return frames_.empty() ? nullptr : &frames_.back(); }
    const MacroFrame* current_frame() const { return frames_.empty() ? nullptr : &frames_.back(); }
    std::optional<std::string> lookup_system_variable(std::string_view upper_name) const;
    MacroRequest take_queued_key();
    MacroRequest wait_for(MacroRequest request);
    void clear_all_variables();

    // Commands with more than a line of work.
    Result<bool> condition_holds(std::string_view condition) const;
    Status start_loop(const std::vector<std::string>& args);
    Status close_loop(const std::string& label);
    Status find_text(const std::vector<std::string>& args);
    Status clear_variables(const std::vector<std::string>& args);
    void undefine_variables(const std::vector<std::string>& args);
    Result<MacroRequest> roll_menu(const std::vector<std::string>& args) const;
    Result<MacroRequest> brixa_menu(const std::vector<std::string>& args) const;
    Status set_handler(std::optional<std::string>& handler, std::string_view argument) const;

    std::vector<MacroFrame> frames_;
    std::deque<KeyPress> key_queue_;
    std::optional<std::string> error_handler_;
    std::optional<std::string> break_handler_;
    std::optional<std::string> last_error_;
    std::map<std::string, MacroProgram> programs_;
    MacroVariables globals_;
    std::uint64_t instruction_count_ = 0;
    bool waiting_ = false;
    MacroHostContext context_;
};

}  // namespace zq
