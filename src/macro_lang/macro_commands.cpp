// The command words of the macro language: what each braced command does when
// the run reaches it.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "macro_lang/key_names.hpp"
#include "macro_lang/macro_numbers.hpp"
#include "macro_lang/macro_runner.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Larger counts are cut to this, not refused: a repeat of 50000 queues 10,000 keys.
constexpr std::uint64_t kMaxKeyRepeat = 10'000;

// `min_args` is a lower bound that is checked before a command runs; arguments beyond it are left
// to the command's own branch, which reads or ignores them.
struct CommandWord {
    std::string_view word;
    std::size_t min_args;
};

// The minimum counts let the branches of `execute_command` index `args` without checking again, so
// a branch that starts reading a further argument needs its count raised here. A word without a
// branch is accepted and does nothing.
constexpr std::array<CommandWord, 42> kCommandWords{{
    {"IF", 2},        {"LET", 2},        {"FOR", 5},        {"FIND", 4},       {"TYPE", 1},
    {"IFEQ", 3},      {"IFNOTEQ", 3},    {"CALL", 1},       {"GOTO", 1},       {"RETURN", 0},
    {"QUIT", 0},      {"BRANCH", 1},     {"LABEL", 1},      {"ONERROR", 1},    {"ONBREAK", 1},
    {"CLEAR", 0},     {"UNDEF", 0},      {"DEFSTR", 0},     {"DEFINT", 0},     {"DEFFLOAT", 0},
    {"APPEND", 2},    {"LENGTH", 2},     {"LEFTSTR", 3},    {"RIGHTSTR", 3},   {"MIDSTR", 4},
    {"ALERT", 2},     {"LARGEBOX", 1},   {"INPUTTEXT", 2},  {"INPUTCAT", 2},   {"INPUTFILE", 2},
    {"GETKEY", 1},    {"IFKEY", 1},      {"SELECTION", 1},  {"ROLLMENU", 5},   {"BRIXAMENU", 4},
    {"SPEED", 0},     {"COMMENT", 0},    {"DEBUGON", 0},    {"DEBUGOFF", 0},   {"WINDOWSON", 0},
    {"WINDOWSOFF", 0}, {"WINDOWSUPD", 0},
}};

// The match is exact, case included. The result points into the constant table, so it stays valid;
// null means the word is unknown.
const CommandWord* find_command_word(std::string_view name) {
    for (const auto& entry : kCommandWords) {
        if (entry.word == name) return &entry;
    }
    return nullptr;
}

// Byte offsets of each character start, plus the end, so character counts map
// to byte ranges.
std::vector<std::size_t> char_offsets(std::string_view text) {
    // The result has one entry more than the text has characters: "aé" gives 0, 1, 3, and empty
    // text gives the single entry 0.
    std::vector<std::size_t> offsets;
    std::size_t offset = 0;
    while (offset < text.size()) {
        offsets.push_back(offset);
        offset += decode_utf8(text, offset).length;
    }
    offsets.push_back(text.size());
    return offsets;
}

// Characters [first, first + count) of the text, clipped to its end.
std::string char_range(std::string_view text, std::uint64_t first, std::uint64_t count) {
    auto offsets = char_offsets(text);
    std::uint64_t total = offsets.size() - 1;
    // Clipping the start first and then the count against what is left keeps both indexes inside
    // `offsets` and the sum from overflowing. For "hello" with first 3 and count 10, last is 3 +
    // min(10, 2) = 5, which yields "lo".
    first = std::min(first, total);
    std::uint64_t last = first + std::min(count, total - first);
    return std::string(text.substr(offsets[first], offsets[last] - offsets[first]));
}

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx, which the mask picks
// out.
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The exact test comes first because equal infinities subtract to NaN, which would fail the
// tolerance test. The tolerance is absolute: 0.1 + 0.2 equals 0.3 here, but from 1 upwards two
// different doubles lie at least epsilon apart, so the comparison is exact there. NaN equals
// nothing.
bool numbers_equal(double a, double b) {
    return a == b || std::abs(a - b) < std::numeric_limits<double>::epsilon();
}

}  // namespace

// Runs one braced command against the top frame. An empty outcome tells `step` to go on with the
// next token, a request is handed to the host, and an error goes to the error handler if one is
// set. Jumps, calls and returns work by changing `frames_`, which `step` reads again on its next
// round.
Result<std::optional<MacroRequest>> MacroRunner::execute_command(const MacroCommand& command) {
    using Outcome = std::optional<MacroRequest>;
    const auto& name = command.name;
    const auto& args = command.args;
    if (frames_.empty()) return Error("macro has no active frame");

    // Key names are tried before command words, so a word that is both acts as a key. A count of 0
    // or one that can't be read leaves `repeat` at 1, so the queue has a key to take below. With a
    // count of 3, one key is returned now and two wait for later steps.
    if (auto key = parse_key_name(name)) {
        std::uint64_t repeat = 1;
        if (!args.empty()) {
            ZQ_TRY(auto text, expand_text(args[0]));
            auto count = parse_count(text);
            if (count && *count > 0) repeat = std::min(*count, kMaxKeyRepeat);
        }
        queue_repeated_key(*key, repeat);
        return Outcome(take_queued_key());
    }

    const CommandWord* word = find_command_word(name);
    if (!word) return Error::format("unknown macro command {{{}}}", name);
    if (args.size() < word->min_args) {
        return Error::format("{{{}}} requires at least {} argument(s)", name, word->min_args);
    }

    if (name == "IF") {
        // A condition that can't be evaluated is an error, not a false result. The label is used
        // as written, without expansion.
        ZQ_TRY(bool holds, condition_holds(args[0]));
        if (holds) ZQ_TRY_STATUS(goto_label(args[1]));
    } else if (name == "LET") {
        // The value is worked out before the variable is set, so an expression may use the
        // variable's old value.
        ZQ_TRY(auto value, eval_value(args[1]));
        ZQ_TRY_STATUS(set_variable(args[0], std::move(value)));
    } else if (name == "FOR") {
        ZQ_TRY_STATUS(start_loop(args));
    } else if (name == "FIND") {
        ZQ_TRY_STATUS(find_text(args));
    } else if (name == "TYPE") {
        ZQ_TRY(auto text, expand_text(args[0]));
        queue_text_keys(text);
        // The first character goes out now and the rest on later steps. Text that expands to
        // nothing queues no key, and the run moves on.
        if (!key_queue_.empty()) return Outcome(take_queued_key());
    } else if (name == "IFEQ" || name == "IFNOTEQ") {
        ZQ_TRY(auto a, expand_text(args[0]));
        ZQ_TRY(auto b, expand_text(args[1]));
        // One test serves both words: IFEQ jumps when the comparison is true, IFNOTEQ when it is
        // false. The comparison is exact, so unlike "=" in IF it tells upper case from lower case.
        if ((a == b) == (name == "IFEQ")) ZQ_TRY_STATUS(goto_label(args[2]));
    } else if (name == "CALL") {
        ZQ_TRY(auto target, expand_text(args[0]));
        // The arguments are passed on unexpanded; `call_with_args` expands them before it pushes
        // the new frame.
        std::vector<std::string> arguments(args.begin() + 1, args.end());
        ZQ_TRY_STATUS(call_with_args(to_lower(target), arguments));
    } else if (name == "GOTO") {
        ZQ_TRY(auto target, expand_text(args[0]));
        // GOTO replaces the current macro instead of nesting in it. The target is expanded before
        // the pop discards the frame's locals, and popping before the call leaves the depth
        // unchanged, so GOTO also works with the frame stack full.
        frames_.pop_back();
        ZQ_TRY_STATUS(call_with_args(to_lower(target), {}));
    } else if (name == "RETURN") {
        if (!frames_.empty()) frames_.pop_back();
    } else if (name == "QUIT") {
        // The "error" form takes the normal error path, so an error handler can catch it and the
        // run may continue. Plain QUIT drops the whole call stack, and `step` then reports
        // Finished.
        if (!args.empty() && nocase_equal(args[0], "error")) {
            return Error("macro requested an error exit");
        }
        frames_.clear();
    } else if (name == "BRANCH") {
        ZQ_TRY_STATUS(goto_label(args[0]));
    } else if (name == "LABEL") {
        // Reaching a label is what ends a pass of a loop; a label that doesn't belong to the
        // innermost loop is a plain jump target.
        ZQ_TRY_STATUS(close_loop(args[0]));
    } else if (name == "ONERROR") {
        ZQ_TRY_STATUS(set_handler(error_handler_, args[0]));
    } else if (name == "ONBREAK") {
        ZQ_TRY_STATUS(set_handler(break_handler_, args[0]));
    } else if (name == "CLEAR") {
        ZQ_TRY_STATUS(clear_variables(args));
    } else if (name == "UNDEF") {
        undefine_variables(args);
    } else if (name == "DEFSTR" || name == "DEFINT" || name == "DEFFLOAT") {
        std::string initial = name == "DEFSTR" ? "" : "0";
        for (const auto& variable : args) ZQ_TRY_STATUS(set_variable(variable, initial));
    } else if (name == "APPEND") {
        // A variable that is not defined counts as empty, so APPEND can create it.
        std::string value = lookup_variable(args[0]).value_or("");
        ZQ_TRY(auto tail, expand_text(args[1]));
        ZQ_TRY_STATUS(set_variable(args[0], value + tail));
    } else if (name == "LENGTH") {
        ZQ_TRY(auto text, expand_text(args[1]));
        ZQ_TRY_STATUS(set_variable(args[0], std::to_string(count_chars(text))));
    } else if (name == "LEFTSTR" || name == "RIGHTSTR") {
        ZQ_TRY(auto text, expand_text(args[1]));
        ZQ_TRY(auto count_text, expand_text(args[2]));
        std::uint64_t count = parse_count(count_text).value_or(0);
        std::uint64_t total = count_chars(text);
        // RIGHTSTR starts `count` characters before the end: 5 characters and a count of 2 give
        // first = 3. The minimum stops the unsigned subtraction from wrapping when the count
        // exceeds the length; the whole text is taken then. A count that can't be read is 0 and
        // gives empty text.
        std::uint64_t first = name == "LEFTSTR" ? 0 : total - std::min(count, total);
        ZQ_TRY_STATUS(set_variable(args[0], char_range(text, first, count)));
    } else if (name == "MIDSTR") {
        ZQ_TRY(auto text, expand_text(args[1]));
        ZQ_TRY(auto start_text, expand_text(args[2]));
        ZQ_TRY(auto count_text, expand_text(args[3]));
        std::uint64_t start = parse_count(start_text).value_or(0);
        std::uint64_t count = parse_count(count_text).value_or(0);
        // The start is counted from 1, and 0 or an unreadable start means the first character.
        // "hello" with start 2 and count 3 gives "ell".
        ZQ_TRY_STATUS(set_variable(args[0], char_range(text, start == 0 ? 0 : start - 1, count)));
    } else if (name == "ALERT") {
        ZQ_TRY(auto title, expand_text(args[0]));
        ZQ_TRY(auto message, expand_text(args[1]));
        // Going through `wait_for` makes later steps return nothing while the flag is set; a
        // request returned without it lets the run carry on at the next step.
        return Outcome(wait_for(MacroRequest{MacroRequest::Box{title, message}}));
    } else if (name == "LARGEBOX") {
        std::string title = "Macro";
        std::string message;
        // A single argument is the message under the default title; with two or more, the first is
        // the title and the second the message.
        if (args.size() == 1) {
            ZQ_TRY(message, expand_text(args[0]));
        } else {
            ZQ_TRY(title, expand_text(args[0]));
            ZQ_TRY(message, expand_text(args[1]));
        }
        return Outcome(wait_for(MacroRequest{MacroRequest::Box{title, message}}));
    } else if (name == "INPUTTEXT" || name == "INPUTCAT" || name == "INPUTFILE") {
        MacroInputKind kind = name == "INPUTTEXT"  ? MacroInputKind::Text
                              : name == "INPUTCAT" ? MacroInputKind::Category
                                                   : MacroInputKind::File;
        ZQ_TRY(auto prompt, expand_text(args[0]));
        return Outcome(wait_for(MacroRequest{MacroRequest::Input{prompt, args[1], kind}}));
    } else if (name == "GETKEY") {
        return Outcome(wait_for(MacroRequest{MacroRequest::GetKey{args[0]}}));
    } else if (name == "IFKEY") {
        return Outcome(wait_for(MacroRequest{MacroRequest::IfKey{args[0]}}));
    } else if (name == "SELECTION") {
        ZQ_TRY(auto field, expand_text(args[0]));
        return Outcome(MacroRequest{MacroRequest::Selection{field}});
    } else if (name == "ROLLMENU") {
        ZQ_TRY(auto menu, roll_menu(args));
        return Outcome(wait_for(std::move(menu)));
    } else if (name == "BRIXAMENU") {
        ZQ_TRY(auto menu, brixa_menu(args));
        return Outcome(wait_for(std::move(menu)));
    }
    // SPEED, COMMENT and the DEBUG and WINDOWS words are accepted and ignored.
    return Outcome();
}

// Splits the condition at an operator and compares the two evaluated sides, as numbers if both
// read as numbers and as text otherwise. Without an operator the condition is a numeric expression
// that holds when it is not zero.
Result<bool> MacroRunner::condition_holds(std::string_view argument) const {
    std::string_view condition = trim(argument);
    if (condition.size() >= 2 && condition.front() == '(' && condition.back() == ')') {
        condition = condition.substr(1, condition.size() - 2);
    }
    // Operators are tried in this order, not by their place in the text, so the two-character ones
    // must come first. Otherwise "5<=7" would be split at "=" into "5<" and "7".
    constexpr std::array<std::string_view, 6> kOperators{"<=", ">=", "<>", "=", "<", ">"};
    for (std::string_view op : kOperators) {
        std::size_t at = condition.find(op);
        if (at == std::string_view::npos) continue;
        ZQ_TRY(auto left, eval_value(condition.substr(0, at)));
        ZQ_TRY(auto right, eval_value(condition.substr(at + op.size())));
        // Numbers are compared by value, so 10 > 9 holds although "10" sorts before "9" as text.
        auto left_number = parse_f64(left);
        auto right_number = parse_f64(right);
        if (left_number && right_number) {
            double a = *left_number;
            double b = *right_number;
            if (op == "=") return numbers_equal(a, b);
            if (op == "<>") return !numbers_equal(a, b);
            if (op == "<=") return a <= b;
            if (op == ">=") return a >= b;
            if (op == "<") return a < b;
            return a > b;
        }
        // Text equality ignores case, but the ordering below goes by bytes, so "B" comes before
        // "a".
        if (op == "=") return nocase_equal(left, right);
        if (op == "<>") return !nocase_equal(left, right);
        int order = left.compare(right);
        if (op == "<=") return order <= 0;
        if (op == ">=") return order >= 0;
        if (op == "<") return order < 0;
        return order > 0;
    }
    ZQ_TRY(double value, eval_number(condition));
    return value != 0;
}

// The arguments are variable, start, end, step and closing label. The end is not tested here but
// at the label, so the body runs at least once. `frame.next` already points past the FOR token,
// which makes it the place each further pass returns to.
Status MacroRunner::start_loop(const std::vector<std::string>& args) {
    ZQ_TRY(double start, eval_number(args[1]));
    ZQ_TRY(double end, eval_number(args[2]));
    ZQ_TRY(double step, eval_number(args[3]));
    if (step == 0) return Error("FOR increment cannot be zero");
    ZQ_TRY_STATUS(set_variable(args[0], format_macro_number(start)));
    MacroFrame& frame = frames_.back();
    frame.loops.push_back(MacroLoop{args[0], to_lower(args[4]), start, end, step, frame.next});
    return success();
}

Status MacroRunner::close_loop(const std::string& label) {
    MacroFrame& frame = frames_.back();
    // Only the innermost loop can be closed, which keeps nested loops in order.
    if (frame.loops.empty() || frame.loops.back().label != to_lower(label)) return success();
    MacroLoop& loop = frame.loops.back();
    // The counter lives in the loop record and is not read back from the variable, so assigning to
    // the variable in the body doesn't change the number of passes. From 1 to 3 by 1, the label
    // sees 2, then 3, then 4; at 4 the loop is dropped and the variable keeps 3.
    loop.counter += loop.step;
    bool again = (loop.step > 0 && loop.counter <= loop.end) ||
                 (loop.step < 0 && loop.counter >= loop.end);
    if (!again) {
        frame.loops.pop_back();
        return success();
    }
    std::size_t body = loop.body;
    ZQ_TRY_STATUS(set_variable(loop.variable, format_macro_number(loop.counter)));
    frames_.back().next = body;
    return success();
}

// Stores the position of the match counted from 1, or 0 if there is none. Positions are in bytes:
// searching "banana" for "an" from 3 skips 2 bytes, finds it at index 1 of "nana" and stores 3 + 1
// = 4.
Status MacroRunner::find_text(const std::vector<std::string>& args) {
    ZQ_TRY(auto text, expand_text(args[1]));
    ZQ_TRY(auto search, expand_text(args[2]));
    ZQ_TRY(auto start_text, expand_text(args[3]));
    std::uint64_t start = parse_count(start_text).value_or(1);
    std::uint64_t offset = start == 0 ? 0 : start - 1;
    std::uint64_t position = 0;
    // A start inside a multi-byte character or past the end finds nothing. The check also protects
    // `substr`, which throws when the offset exceeds the size; an offset equal to the size is
    // allowed and can match just an empty search.
    bool on_boundary = offset < text.size() ? !is_utf8_continuation(text[offset])
                                            : offset == text.size();
    if (on_boundary) {
        std::size_t found = std::string_view(text).substr(offset).find(search);
        if (found != std::string_view::npos) position = start + found;
    }
    return set_variable(args[0], std::to_string(position));
}

// Locals of calling macros survive; just the top frame's go, along with the globals. A frame must
// exist.
void MacroRunner::clear_all_variables() {
    frames_.back().locals.clear();
    globals_.clear();
}

// Named variables are reset, not removed: one holding a number becomes "0", another becomes empty.
// "all" is recognised as the first argument and does remove the variables.
Status MacroRunner::clear_variables(const std::vector<std::string>& args) {
    if (args.empty()) return success();
    if (nocase_equal(args[0], "all")) {
        clear_all_variables();
        return success();
    }
    for (const auto& variable : args) {
        auto value = lookup_variable(variable);
        bool numeric = value && parse_f64(*value).ok();
        ZQ_TRY_STATUS(set_variable(variable, numeric ? "0" : ""));
    }
    return success();
}

// Erases straight from the maps, so the name must first be trimmed and upper-cased to match the
// stored key. A leading "%%" selects the globals. Names that are not defined are ignored, and
// "all" may stand anywhere in the list.
void MacroRunner::undefine_variables(const std::vector<std::string>& args) {
    for (const auto& variable : args) {
        if (nocase_equal(variable, "all")) {
            clear_all_variables();
            continue;
        }
        std::string key = to_upper(trim(variable));
        if (key.starts_with("%%")) {
            globals_.erase(key);
        } else if (MacroFrame* frame = current_frame()) {
            frame->locals.erase(key);
        }
    }
}

// `handler` is whichever handler slot the caller passes in. It is assigned last, so a failed
// command leaves the earlier handler in place.
Status MacroRunner::set_handler(std::optional<std::string>& handler,
                                std::string_view argument) const {
    ZQ_TRY(auto name, expand_text(argument));
    std::string target = to_lower(name);
    if (!find_program(target)) {
        return Error::format("handler macro \u201c{}\u201d does not exist", target);
    }
    handler = std::move(target);
    return success();
}

// Title, prompt and count come first, then pairs of label and target: two choices have labels at 3
// and 5 and targets at 4 and 6. A choice whose label can't be expanded is left out without failing
// the menu, while a bad title or prompt is an error.
Result<MacroRequest> MacroRunner::roll_menu(const std::vector<std::string>& args) const {
    ZQ_TRY(auto count_text, expand_text(args[2]));
    std::uint64_t count = parse_count(count_text).value_or(0);
    MacroRequest::Menu menu;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t label_at = 3 + 2 * i;
        // Stopping at the end of the arguments also bounds the loop when the count is far too
        // large.
        if (label_at + 1 >= args.size()) break;  // later choices lack their arguments too
        auto label = expand_text(args[label_at]);
        if (!label) continue;
        menu.choices.push_back(MenuChoice{std::move(*label), to_lower(args[label_at + 1])});
    }
    ZQ_TRY(menu.title, expand_text(args[0]));
    ZQ_TRY(menu.prompt, expand_text(args[1]));
    return MacroRequest{std::move(menu)};
}

// Here the count comes first and each choice takes three arguments, of which the middle one is not
// read: labels are at 1 and 4, targets at 3 and 6. Title and prompt are fixed.
Result<MacroRequest> MacroRunner::brixa_menu(const std::vector<std::string>& args) const {
    ZQ_TRY(auto count_text, expand_text(args[0]));
    std::uint64_t count = parse_count(count_text).value_or(0);
    MacroRequest::Menu menu{"Macro Menu", "Choose a command", {}};
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t label_at = 1 + 3 * i;
        if (label_at + 2 >= args.size()) break;  // later choices lack their arguments too
        auto label = expand_text(args[label_at]);
        if (!label) continue;
        menu.choices.push_back(MenuChoice{std::move(*label), to_lower(args[label_at + 2])});
    }
    return MacroRequest{std::move(menu)};
}

}  // namespace zq
