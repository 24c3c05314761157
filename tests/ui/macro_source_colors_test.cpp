/*
 * Checks how ui::macro_source_spans cuts a line of macro source into coloured spans. Each source
 * line in a table goes through pieces(), which keeps the text and style of the spans in order, and
 * the result is compared as a whole vector with the expected one. A cut in the wrong place, a
 * missing span or a changed style therefore fails the case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/overlays_macro_source.hpp"
#include "ui/theme.hpp"

namespace zq {
namespace {

using tui::NamedColor;
using tui::Style;

struct Piece {
    std::string text;
    Style style;
    bool operator==(const Piece&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of Piece; without it a failed comparison prints raw bytes. A foreground that is unset or not a
// named colour shows as a question mark.
std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    out << '"' << piece.text << "\" fg=";
    if (piece.style.fg && piece.style.fg->is_named())
        out << static_cast<int>(piece.style.fg->named());
    else
        out << "?";
    if (piece.style.bold) out << " bold";
    return out;
}

std::vector<Piece> pieces(const std::string& line) {
    std::vector<Piece> out;
    for (const auto& span : ui::macro_source_spans(line)) out.push_back({span.text, span.style});
    return out;
}

// Has the same colour as kComment, so within a COMMENT pair only the cut positions tell the
// separators from the name and the arguments.
const Style kPunct = Style::foreground(NamedColor::DarkGray);
const Style kComment = Style::foreground(NamedColor::DarkGray);
const Style kCommand = Style::foreground(NamedColor::LightCyan).with_bold();
const Style kLabel = Style::foreground(NamedColor::LightGreen).with_bold();
const Style kGlobal = Style::foreground(NamedColor::LightYellow).with_bold();
const Style kVariable = Style::foreground(NamedColor::Yellow);
const Style kKey = Style::foreground(NamedColor::LightMagenta);
const Style kNumber = Style::foreground(NamedColor::LightBlue);
const Style kText = Style::foreground(NamedColor::White);

TEST(MacroSourceColours, ColourEachBracePairAndArgument) {
    struct Case {
        std::string source;
        std::vector<Piece> expected;
    };
    // The expected texts joined together give the source again, blanks included, so the spans may
    // neither drop nor add a character. For {LET;%%total;12.5} that means seven pieces: two
    // braces, two separators, the name and two arguments. An argument is a number only if the
    // whole of it reads as one: -2e3 and inf do, 1x does not.
    const Case cases[] = {
        {"{IF;%count>3;done}",
         {{"{", kPunct},
          {"IF", kCommand},
          {";", kPunct},
          {"%count>3", kVariable},
          {";", kPunct},
          {"done", kText},
          {"}", kPunct}}},
        {"{LABEL;done}",
         {{"{", kPunct}, {"LABEL", kLabel}, {";", kPunct}, {"done", kText}, {"}", kPunct}}},
        {"{COMMENT;anything}",
         {{"{", kPunct},
          {"COMMENT", kComment},
          {";", kPunct},
          {"anything", kComment},
          {"}", kPunct}}},
        {"{LET;%%total;12.5}",
         {{"{", kPunct},
          {"LET", kCommand},
          {";", kPunct},
          {"%%total", kGlobal},
          {";", kPunct},
          {"12.5", kNumber},
          {"}", kPunct}}},
        // The names are read without regard to case, after trimming; the
        // argument is classified trimmed but shown as written.
        {"{ comment ;%x; 3 }",
         {{"{", kPunct},
          {" comment ", kComment},
          {";", kPunct},
          {"%x", kComment},
          {";", kPunct},
          {" 3 ", kComment},
          {"}", kPunct}}},
        {"{Label;top}",
         {{"{", kPunct}, {"Label", kLabel}, {";", kPunct}, {"top", kText}, {"}", kPunct}}},
        {"{TYPE; +1 ;inf;-2e3;#ENTER;nan;1x}",
         {{"{", kPunct},
          {"TYPE", kCommand},
          {";", kPunct},
          {" +1 ", kNumber},
          {";", kPunct},
          {"inf", kNumber},
          {";", kPunct},
          {"-2e3", kNumber},
          {";", kPunct},
          {"#ENTER", kKey},
          {";", kPunct},
          {"nan", kNumber},
          {";", kPunct},
          {"1x", kText},
          {"}", kPunct}}},
        // Text outside braces, two pairs on a line, an empty argument.
        {"say {BEEP} and {GOTO;}!",
         {{"say ", kText},
          {"{", kPunct},
          {"BEEP", kCommand},
          {"}", kPunct},
          {" and ", kText},
          {"{", kPunct},
          {"GOTO", kCommand},
          {";", kPunct},
          {"}", kPunct},
          {"!", kText}}},
        // An unclosed brace leaves the rest of the line White, brace included.
        {"{BEEP}{IF;%a", {{"{", kPunct}, {"BEEP", kCommand}, {"}", kPunct}, {"{IF;%a", kText}}},
        {"plain {", {{"plain {", kText}}},
        // A "}" before any "{" is plain text; a "{" inside a pair is part of the name.
        {"}{{}", {{"}", kText}, {"{", kPunct}, {"{", kCommand}, {"}", kPunct}}},
        {"", {}},
    };
    // EXPECT keeps the loop going after a mismatch, and the streamed source tells which case
    // failed.
    for (const auto& c : cases) EXPECT_EQ(pieces(c.source), c.expected) << c.source;
}

}  // namespace
}  // namespace zq
