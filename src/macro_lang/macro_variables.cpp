// Variables of a macro run: %-locals of the current frame, %%-globals kept in
// the document, and the read-only #-variables that the host's context feeds.

#include <string>

#include "macro_lang/macro_numbers.hpp"
#include "macro_lang/macro_runner.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Storing and looking up both go through this form, so " %x " and "%X" reach the same map entry.
std::string normalized_name(std::string_view name) { return to_upper(trim(name)); }

// Decodes whole characters, not bytes, so that white space encoded in several bytes is found too.
bool contains_white_space(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        DecodedChar decoded = decode_utf8(text, offset);
        if (is_white_space(decoded.code)) return true;
        offset += decoded.length;
    }
    return false;
}

// Removes every quote at either end, paired or not, and leaves inner ones alone: ""a"b" becomes
// a"b.
std::string_view strip_double_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

}  // namespace

Status MacroRunner::set_variable(std::string_view name, std::string value) {
    std::string key = normalized_name(name);
    // The %% test has to come before the % test: a global's name also starts with a single %, and
    // would otherwise be stored among the locals.
    if (key.starts_with("%%")) {
        globals_[key] = std::move(value);
        return success();
    }
    if (key.starts_with('%')) {
        // Only the innermost frame is written, so a called macro cannot change its caller's locals
        // this way.
        MacroFrame* frame = current_frame();
        if (!frame) return Error("macro has no active frame");
        frame->locals[key] = std::move(value);
        return success();
    }
    return Error::format("macro variable \u201c{}\u201d must begin with % or %%", key);
}

// Mirrors the prefix order of set_variable and adds the # names. An unset variable, a missing
// frame and a name without a known prefix all give nullopt, which differs from a variable that is
// set to empty text.
std::optional<std::string> MacroRunner::lookup_variable(std::string_view name) const {
    std::string key = normalized_name(name);
    if (key.starts_with("%%")) {
        auto found = globals_.find(key);
        if (found == globals_.end()) return std::nullopt;
        return found->second;
    }
    if (key.starts_with('%')) {
        const MacroFrame* frame = current_frame();
        if (!frame) return std::nullopt;
        auto found = frame->locals.find(key);
        if (found == frame->locals.end()) return std::nullopt;
        return found->second;
    }
    if (key.starts_with('#')) return lookup_system_variable(key);
    return std::nullopt;
}

// Compares exactly, so the name must arrive trimmed and upper-cased, as lookup_variable passes it.
// The values come from the stored context, the last error and the current frame.
std::optional<std::string> MacroRunner::lookup_system_variable(std::string_view name) const {
    const MacroHostContext& c = context_;
    if (name == "#DATE") return c.date;
    if (name == "#TIME") return c.time;
    if (name == "#FILENAME") return c.file_name;
    if (name == "#FILEPATH") return c.file_path;
    if (name == "#VIEWNAME") return c.view_name;
    if (name == "#MODE") return c.mode;
    if (name == "#HIGHLIGHT_TYPE") return c.highlight_type;
    if (name == "#HIGHLIGHT_VALUE") return c.highlight_value;
    if (name == "#CLIPBOARD") return c.clipboard;
    if (name == "#PROMPT") return c.prompt;
    if (name == "#MARK_COUNT") return std::to_string(c.mark_count);
    if (name == "#MARKED_IN_VIEW") return std::to_string(c.marked_in_view);
    if (name == "#DEPTH") return std::to_string(c.depth);
    if (name == "#KEYHIT") return c.key_hit ? "1" : "0";
    if (name == "#NULL") return "";
    if (name == "#TRUE") return "1";
    if (name == "#FALSE") return "0";
    // Reports only whether an error text is held, as 1 or 0; the text itself is in #ERRMSG.
    if (name == "#ERRNO") return last_error_ ? "1" : "0";
    if (name == "#ERRMSG") return last_error_.value_or("");
    if (name == "#ARGCOUNT") {
        const MacroFrame* frame = current_frame();
        if (!frame) return std::nullopt;
        return std::to_string(frame->argument_count);
    }
    constexpr std::string_view kAscii = "#ASCII(";
    if (name.starts_with(kAscii) && name.ends_with(')') && name.size() > kAscii.size()) {
        // The number sits between the prefix and the closing parenthesis: "#ASCII(65)" has 10
        // characters and the prefix 7, so 2 are read from offset 7, giving 65 and the text "A".
        // Codes above 127 become the UTF-8 form of that code point, not a single raw byte.
        auto code = parse_integer<std::uint8_t>(
            name.substr(kAscii.size(), name.size() - kAscii.size() - 1));
        if (!code) return std::nullopt;
        std::string character;
        append_utf8(character, static_cast<char32_t>(*code));
        return character;
    }
    return std::nullopt;
}

// An argument is a variable reference only when it starts with % or # and holds no inner white
// space; an unknown one is an error, not empty text. Everything else is literal, so "% done" stays
// as it is and a quoted "%X" gives the characters %X, because the quote comes first.
Result<std::string> MacroRunner::expand_text(std::string_view argument) const {
    std::string_view trimmed = trim(argument);
    if ((trimmed.starts_with('%') || trimmed.starts_with('#')) && !contains_white_space(trimmed)) {
        auto value = lookup_variable(trimmed);
        if (!value) return Error::format("undefined macro variable \u201c{}\u201d", trimmed);
        return std::move(*value);
    }
    return std::string(strip_double_quotes(trimmed));
}

Result<double> MacroRunner::eval_number(std::string_view argument) const {
    // The evaluator gets its variables through this callback, so names in expressions follow the
    // same rules as in lookup_variable.
    return eval_whole_numeric_expression(
        argument, [this](std::string_view name) { return lookup_variable(name); });
}

// Tries the argument as a number first and falls back to text on any failure. The numeric error is
// dropped, so a caller sees only what expand_text reports.
Result<std::string> MacroRunner::eval_value(std::string_view argument) const {
    if (auto number = eval_number(argument)) return format_macro_number(*number);
    return expand_text(argument);
}

}  // namespace zq
