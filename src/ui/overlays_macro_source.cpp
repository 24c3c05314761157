/*
 * Cuts one line of macro source into coloured spans. The scan goes from left to right: text before
 * a brace pair is added as plain text, the inside of the pair is split into a command name and its
 * arguments, and the scan resumes after the closing brace. Joined together, the spans give back
 * the line unchanged, which the editor's cursor column relies on. For that reason trimmed text
 * only chooses a style and is never what gets added.
 */
#include "ui/overlays_macro_source.hpp"

#include <algorithm>

#include "ui/theme.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq::ui {

namespace {

using namespace fixed_colors;

tui::Style colour(tui::Color color) {
    return tui::Style::foreground(color);
}
tui::Style bold_colour(tui::Color color) {
    return tui::Style::foreground(color).with_bold();
}

// Empty pieces (an empty name or argument) add no span.
void add(std::vector<tui::Span>& spans, std::string_view text, tui::Style style) {
    if (!text.empty()) spans.emplace_back(std::string(text), style);
}

tui::Style argument_style(std::string_view argument, bool in_comment) {
    if (in_comment) return colour(kMacroPunctuation);
    std::string_view trimmed = trim(argument);
    // The double sign must be tested first, since such text also starts with a single "%" and
    // would get the plain variable colour.
    if (trimmed.starts_with("%%")) return bold_colour(kMacroPersistentVariable);
    if (trimmed.starts_with("%")) return colour(kMacroVariable);
    if (trimmed.starts_with("#")) return colour(kMacroKeyName);
    if (parse_f64(trimmed).ok()) return colour(kMacroNumber);
    return colour(kMacroText);
}

// The spans of one brace pair's inside: the command name, then each ";" with
// the argument after it.
void command_spans(std::string_view inside, std::vector<tui::Span>& spans) {
    // Without a semicolon the search gives npos, which min turns into the size, so the whole
    // inside is the name.
    const std::size_t name_end = std::min(inside.find(';'), inside.size());
    const std::string_view name = inside.substr(0, name_end);
    const std::string_view word = trim(name);
    const bool comment = nocase_equal(word, "comment");
    if (comment) {
        add(spans, name, colour(kMacroPunctuation));
    } else if (nocase_equal(word, "label")) {
        add(spans, name, bold_colour(kMacroLabel));
    } else {
        add(spans, name, bold_colour(kMacroCommand));
    }
    std::size_t at = name_end;
    while (at < inside.size()) {
        spans.emplace_back(";", colour(kMacroPunctuation));
        // Each round starts on a semicolon and ends on the next one or at the end. "TYPE;a;;5"
        // gives the arguments "a", an empty one that adds only its semicolon, and "5".
        const std::size_t next = std::min(inside.find(';', at + 1), inside.size());
        const std::string_view argument = inside.substr(at + 1, next - at - 1);
        add(spans, argument, argument_style(argument, comment));
        at = next;
    }
}

}  // namespace

std::vector<tui::Span> macro_source_spans(std::string_view line) {
    std::vector<tui::Span> spans;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t open = line.find('{', at);
        // A missing "{" makes the close npos as well, so the one test below covers both cases. The
        // first "}" ends the pair, so braces do not nest: "{a{b}c}" has the inside "a{b" and
        // leaves "c}" as plain text.
        const std::size_t close = open == std::string_view::npos ? open : line.find('}', open + 1);
        if (close == std::string_view::npos) {
            add(spans, line.substr(at), colour(kMacroText));
            break;
        }
        add(spans, line.substr(at, open - at), colour(kMacroText));
        spans.emplace_back("{", colour(kMacroPunctuation));
        command_spans(line.substr(open + 1, close - open - 1), spans);
        spans.emplace_back("}", colour(kMacroPunctuation));
        at = close + 1;
    }
    return spans;
}

}  // namespace zq::ui
