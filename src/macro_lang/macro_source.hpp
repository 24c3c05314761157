#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/error.hpp"

namespace zq {

// A character of the source typed as a key press without modifiers.
struct MacroLiteral {
    char32_t character = 0;
    bool operator==(const MacroLiteral&) const = default;
};

// A braced command: the upper-cased name and the trimmed arguments after it.
struct MacroCommand {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const MacroCommand&) const = default;
};

using MacroToken = std::variant<MacroLiteral, MacroCommand>;

// Lower-cased label name -> index of the instruction after its {LABEL;name}.
using MacroLabels = std::map<std::string, std::size_t>;

// A parsed macro. The declaring first command is not among the tokens, so
// instruction indexes count from the first token after it.
struct MacroProgram {
    std::string name;  // lower-cased
    std::vector<MacroToken> tokens;
    MacroLabels labels;
};

Result<MacroProgram> parse_macro_source(std::string_view source);

// The declared (lower-cased) name of a source, which must parse.
Result<std::string> macro_source_name(std::string_view source);

// Labels of a token list; a later label of the same name wins.
MacroLabels build_label_index(const std::vector<MacroToken>& tokens);

}  // namespace zq
