/*
 * Drives a macro run as a stack of frames, each holding a macro's name, its locals, its open loops
 * and the index of its next token. Creation parses the sources and pushes the first frame; after
 * that the host calls `step` repeatedly and gets at most one request per call. A step serves
 * queued keys first, then executes tokens until one produces a request, an error occurs or the
 * frames run out. Commands steer it through the shared frames, key queue and waiting flag.
 */
#include "macro_lang/macro_runner.hpp"

#include <utility>

#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr const char* kNoActiveFrame = "macro has no active frame";
constexpr const char* kProgramDisappeared = "macro program disappeared";
constexpr const char* kDepthExceeded = "macro call depth exceeded 64";

}  // namespace

Result<MacroRunner> MacroRunner::create(std::string_view name,
                                        const std::vector<std::string>& sources,
                                        MacroVariables globals) {
    MacroRunner runner;
    for (const auto& source : sources) {
        ZQ_TRY(auto program, parse_macro_source(source));
        // The name is copied out because the program is moved in the same call. A later source
        // with the same name replaces the earlier one.
        std::string declared = program.name;
        runner.programs_.insert_or_assign(std::move(declared), std::move(program));
    }
    std::string start = to_lower(name);
    if (!runner.find_program(start)) {
        return Error::format("macro \u201c{}\u201d does not exist", start);
    }
    runner.frames_.push_back(MacroFrame{start, {}, {}, 0, 0});
    runner.globals_ = std::move(globals);
    return runner;
}

// An empty result means the run is waiting for the host. Queued keys go out without counting as
// instructions or refreshing the stored context.
Result<std::optional<MacroRequest>> MacroRunner::step(const MacroHostContext& context) {
    if (waiting_) return std::optional<MacroRequest>();
    if (!key_queue_.empty()) return std::optional<MacroRequest>(take_queued_key());
    context_ = context;
    ZQ_TRY_STATUS(count_instruction());
    while (true) {
        if (frames_.empty()) {
            return std::optional<MacroRequest>(MacroRequest{MacroRequest::Finished{}});
        }
        MacroFrame& frame = frames_.back();
        const MacroProgram* program = find_program(frame.macro);
        if (!program) return Error(kProgramDisappeared);
        // Running off the end acts as a return to the calling macro.
        if (frame.next >= program->tokens.size()) {
            frames_.pop_back();
            ZQ_TRY_STATUS(count_instruction());
            continue;
        }
        const MacroToken& token = program->tokens[frame.next];
        // The index advances before the command runs, so a jump can overwrite it, a call returns
        // to the token after it and FOR can save it as the start of its body. `frame` must not be
        // used after `execute_command`, which may pop it.
        ++frame.next;
        if (const auto* literal = std::get_if<MacroLiteral>(&token)) {
            return std::optional<MacroRequest>(
                MacroRequest{MacroRequest::Key{KeyPress::character_key(literal->character)}});
        }
        auto outcome = execute_command(std::get<MacroCommand>(token));
        if (outcome.ok()) {
            if (outcome->has_value()) return outcome;
            ZQ_TRY_STATUS(count_instruction());
            continue;
        }
        // The handler runs as a new frame on top, and when it ends the run resumes after the
        // failed command. It stays set, so errors inside it call it again until the frame limit
        // stops the run.
        if (!error_handler_) return std::move(outcome).error();
        last_error_ = outcome.error().message();
        ZQ_TRY_STATUS(call_handler(*error_handler_));
        ZQ_TRY_STATUS(count_instruction());
    }
}

// `step` does not reset the counter, so the limit spans steps. Exceeding it bypasses the error
// handler.
Status MacroRunner::count_instruction() {
    ++instruction_count_;
    if (instruction_count_ > kMaxMacroInstructions) {
        return Error("macro stopped after 100,000 instructions (possible infinite loop)");
    }
    return success();
}

const MacroProgram* MacroRunner::find_program(const std::string& name) const {
    auto found = programs_.find(name);
    return found == programs_.end() ? nullptr : &found->second;
}

// The queue must not be empty.
MacroRequest MacroRunner::take_queued_key() {
    KeyPress key = key_queue_.front();
    key_queue_.pop_front();
    return MacroRequest{MacroRequest::Key{key}};
}

MacroRequest MacroRunner::wait_for(MacroRequest request) {
    waiting_ = true;
    return request;
}

Status MacroRunner::call_handler(const std::string& name) {
    if (frames_.size() >= kMaxMacroFrames) return Error(kDepthExceeded);
    if (!find_program(name)) {
        return Error::format("handler macro \u201c{}\u201d does not exist", name);
    }
    frames_.push_back(MacroFrame{name, {}, {}, 0, 0});
    return success();
}

// Arguments become the locals %1, %2 and so on. They are expanded before the push, so a failing
// one leaves the stack as it was.
Status MacroRunner::call_with_args(const std::string& name,
                                   const std::vector<std::string>& arguments) {
    if (frames_.size() >= kMaxMacroFrames) return Error(kDepthExceeded);
    if (!find_program(name)) {
        return Error::format("called macro \u201c{}\u201d does not exist", name);
    }
    MacroFrame frame{name, {}, {}, 0, arguments.size()};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        ZQ_TRY(auto value, expand_text(arguments[i]));
        frame.locals["%" + std::to_string(i + 1)] = std::move(value);
    }
    frames_.push_back(std::move(frame));
    return success();
}

// False means no handler is set; true means its frame is pushed and will run on the following
// steps.
Result<bool> MacroRunner::run_break_handler() {
    if (!break_handler_) return false;
    ZQ_TRY_STATUS(call_handler(*break_handler_));
    return true;
}

// Labels are searched in the current macro alone, ignoring case. A jump changes just the next
// token; loops already open stay on the frame.
Status MacroRunner::goto_label(std::string_view label) {
    MacroFrame* frame = current_frame();
    if (!frame) return Error(kNoActiveFrame);
    const MacroProgram* program = find_program(frame->macro);
    if (!program) return Error(kProgramDisappeared);
    auto found = program->labels.find(to_lower(label));
    if (found == program->labels.end()) {
        return Error::format("label \u201c{}\u201d does not exist", label);
    }
    frame->next = found->second;
    return success();
}

// Queues one key per character, not per byte.
void MacroRunner::queue_text_keys(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        DecodedChar decoded = decode_utf8(text, offset);
        key_queue_.push_back(KeyPress::character_key(decoded.code));
        offset += decoded.length;
    }
}

void MacroRunner::queue_repeated_key(const KeyPress& key, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) key_queue_.push_back(key);
}

}  // namespace zq
