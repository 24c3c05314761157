/*
 * Checks how macro text is cut into a declared name, a token list and a label index.
 * parse_macro_source gives all three, while macro_source_name gives just the name. Token lists are
 * turned into short strings by describe, so a table row can hold the expected result and a failure
 * is readable.
 */
#include "macro_lang/macro_source.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/unicode.hpp"

namespace zq {
namespace {

// Tokens written compactly: a literal as 'c', a command as {NAME|arg|arg}.
std::string describe(const std::vector<MacroToken>& tokens) {
    std::string text;
    for (const auto& token : tokens) {
        if (!text.empty()) text += ' ';
        if (const auto* literal = std::get_if<MacroLiteral>(&token)) {
            text += '\'';
            append_utf8(text, literal->character);
            text += '\'';
        } else {
            const auto& command = std::get<MacroCommand>(token);
            text += '{' + command.name;
            // The bar comes before each argument, so {X|} means one empty argument and {X} means
            // none.
            for (const auto& arg : command.args) text += '|' + arg;
            text += '}';
        }
    }
    return text;
}

struct SourceCase {
    std::string source;
    std::string name;
    std::string tokens;
};

TEST(MacroSource, CutsSourceIntoKeysAndCommands) {
    // Line breaks and the indentation around them are dropped outside commands, but a space
    // between two commands on one line is a typed key. A command ends at the first closing brace,
    // so {a{b}c} gives a command named A{B and then two literals.
    const std::vector<SourceCase> cases = {
        {"{Report}", "report", ""},
        {"{  Report  }ab", "report", "'a' 'b'"},
        {"  \t{m}\n  {DOWN}\n\t{UP}", "m", "{DOWN} {UP}"},
        {"{m}{DOWN} {DOWN}", "m", "{DOWN} ' ' {DOWN}"},
        {"{m}\n{DOWN}\n{DOWN}", "m", "{DOWN} {DOWN}"},
        {"{m}\r\n  x y\r\n", "m", "'x' ' ' 'y'"},
        {"{m}{ down ; 3 }", "m", "{DOWN|3}"},
        {"{m}{X;}", "m", "{X|}"},
        {"{m}{X}", "m", "{X}"},
        {"{m}{let;%a; two  words ;}", "m", "{LET|%a|two  words|}"},
        {"{m}{a{b}c}", "m", "{A{B} 'c' '}'"},
        {"{m}{COMMENT;first\nsecond}", "m", "{COMMENT|first\nsecond}"},
        {"{m}}", "m", "'}'"},
        {"{m}h\u00e9", "m", "'h' '\u00e9'"},
        {"{stra\u00dfe}{gr\u00fc\u00dfe;x}", "strasse", "{GR\u00dcSSE|x}"},
    };
    for (const auto& c : cases) {
        auto program = parse_macro_source(c.source);
        ASSERT_TRUE(program.ok()) << c.source << ": " << program.error().message();
        EXPECT_EQ(program->name, c.name) << c.source;
        EXPECT_EQ(describe(program->tokens), c.tokens) << c.source;
    }
}

TEST(MacroSource, RefusesSourcesWithoutADeclaringCommand) {
    // A missing opening brace, a first command that is not just a name, and a brace that is never
    // closed each have their own message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "macro source must start with {macroname}"},
        {"\n\n  \n", "macro source must start with {macroname}"},
        {"x{m}", "macro source must start with {macroname}"},
        {"{Report;x}", "first macro entry must be {macroname}"},
        {"{}", "first macro entry must be {macroname}"},
        {"{ ;}", "first macro entry must be {macroname}"},
        {"{m}{DOWN", "unterminated macro command"},
        {"{m", "unterminated macro command"},
    };
    for (const auto& [source, message] : cases) {
        auto program = parse_macro_source(source);
        ASSERT_FALSE(program.ok()) << source;
        EXPECT_EQ(program.error().message(), message) << source;
    }
}

TEST(MacroSource, IndexesLabelsByLowerCasedName) {
    // A label stores the index of the token after it, not counting the declaring command: Loop is
    // token 2 and gives 3, the second Top is token 4 and gives 5.
    auto program = parse_macro_source("{m}{LABEL;Top}a{label;Loop}b{LABEL;TOP}{LABEL}c");
    ASSERT_TRUE(program.ok());
    // The later Top replaces the earlier one; a LABEL without a name indexes nothing.
    EXPECT_EQ(program->labels, (MacroLabels{{"top", 5}, {"loop", 3}}));
}

TEST(MacroSource, SourceNameIsTheDeclaredName) {
    EXPECT_EQ(*macro_source_name("  {Weekly Review}\n{F5}"), "weekly review");
    EXPECT_EQ(macro_source_name("{a").error().message(), "unterminated macro command");
}

}  // namespace
}  // namespace zq
