/*
 * Turns macro text into a program: a list of tokens, each a typed character or a braced command,
 * plus an index of jump targets. One left-to-right scan builds the tokens, then the first command
 * is taken off as the macro's name and the labels of the rest are indexed. The first error ends
 * the parse, so no partial program is returned.
 */
#include "macro_lang/macro_source.hpp"

#include "util/unicode.hpp"

namespace zq {

namespace {

// Empty arguments keep their place: "a; b;;c" gives the name A with "b", "" and "c", while "a;"
// gives one empty argument and "a" gives none.
MacroCommand parse_command_text(std::string_view text) {
    MacroCommand command;
    std::size_t semicolon = text.find(';');
    command.name = to_upper(trim(text.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) return command;
    std::string_view rest = text.substr(semicolon + 1);
    while (true) {
        std::size_t next = rest.find(';');
        command.args.emplace_back(trim(rest.substr(0, next)));
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
    }
    return command;
}

}  // namespace

Result<MacroProgram> parse_macro_source(std::string_view source) {
    std::vector<MacroToken> tokens;
    bool at_line_start = true;
    std::size_t offset = 0;
    while (offset < source.size()) {
        char c = source[offset];
        if (c == '\n' || c == '\r') {
            at_line_start = true;
            ++offset;
            continue;
        }
        // Indentation is dropped, but a space after a line's first token becomes a literal.
        if (at_line_start && (c == ' ' || c == '\t')) {
            ++offset;
            continue;
        }
        at_line_start = false;
        if (c == '{') {
            std::size_t close = source.find('}', offset + 1);
            if (close == std::string_view::npos) return Error("unterminated macro command");
            tokens.emplace_back(parse_command_text(source.substr(offset + 1, close - offset - 1)));
            offset = close + 1;
            continue;
        }
        DecodedChar decoded = decode_utf8(source, offset);
        tokens.emplace_back(MacroLiteral{decoded.code});
        offset += decoded.length;
    }

    if (tokens.empty() || !std::holds_alternative<MacroCommand>(tokens.front())) {
        return Error("macro source must start with {macroname}");
    }
    const auto& first = std::get<MacroCommand>(tokens.front());
    if (first.name.empty() || !first.args.empty()) {
        return Error("first macro entry must be {macroname}");
    }
    MacroProgram program;
    program.name = to_lower(first.name);
    // Erasing invalidates `first`, so its name is copied before this; the labels are indexed
    // afterwards so that they count without the declaration.
    tokens.erase(tokens.begin());
    program.labels = build_label_index(tokens);
    program.tokens = std::move(tokens);
    return program;
}

Result<std::string> macro_source_name(std::string_view source) {
    ZQ_TRY(auto program, parse_macro_source(source));
    return std::move(program.name);
}

MacroLabels build_label_index(const std::vector<MacroToken>& tokens) {
    MacroLabels labels;
    for (std::size_t index = 0; index < tokens.size(); ++index) {
        const auto* command = std::get_if<MacroCommand>(&tokens[index]);
        if (command && command->name == "LABEL" && !command->args.empty()) {
            // In "{M}{LABEL;a}x" the label is token 0 and maps to 1, the x. A label in last place
            // maps to the token count, one past the end.
            labels[to_lower(command->args.front())] = index + 1;
        }
    }
    return labels;
}

}  // namespace zq
