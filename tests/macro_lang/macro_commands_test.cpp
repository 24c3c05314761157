/*
 * Checks the macro commands by running very small macros and comparing a transcript of what they
 * ask of the host. run_macro takes the sources, the answers to give when a macro asks for
 * something and, if needed, a host context. The transcript joins the requests with " / " and ends
 * in "finished" or in an error. The first source is the one that starts; the others are reached
 * through CALL or GOTO. Two tests step a MacroRunner themselves, because they look at its
 * instruction or frame count.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "macro_test_run.hpp"

namespace zq {
namespace {

using testing::run_macro;

struct CommandCase {
    std::string source;
    std::string transcript;
};

// Each source is one small macro; {LARGEBOX;...} shows a value as "box Macro|value".
void expect_runs(const std::vector<CommandCase>& cases) {
    // EXPECT_EQ lets the other rows run after a failure, and the source in the message tells which
    // row it was.
    for (const auto& c : cases) EXPECT_EQ(run_macro({c.source}), c.transcript) << c.source;
}

TEST(MacroCommands, KeyCommandsRepeatUpToTenThousand) {
    // A count of 0, a negative one or one that is no number still sends the key once, while an
    // undefined variable is an error. In {{}x} the first three characters are the key "{", and the
    // x and the last brace are plain characters.
    expect_runs({
        {"{m}{DOWN;3}", "{DOWN} / {DOWN} / {DOWN} / finished"},
        {"{m}{DOWN;0}", "{DOWN} / finished"},
        {"{m}{DOWN;x}", "{DOWN} / finished"},
        {"{m}{DOWN;-2}", "{DOWN} / finished"},
        {"{m}{LET;%N;2}{F5;%N}", "{F5} / {F5} / finished"},
        {"{m}{DOWN;%NONE}", "error: undefined macro variable \u201c%NONE\u201d"},
        {"{m}{a;2}{A}", "a / a / a / finished"},
        {"{m}{CtlA}{shftab}{altx}", "{CtlA} / {ShfTAB} / {AltX} / finished"},
        {"{m}{{}x}", "{{} / x / } / finished"},
        {"{m}ab {ENTER}", "a / b /   / {ENTER} / finished"},
        {"{m}{CTLF}", "error: unknown macro command {CTLF}"},
        {"{m}{F}", "error: unknown macro command {F}"},
    });
    // The count is twice the limit, so exactly 10,000 requests must come before Finished. However
    // many keys it sends, the command counts as one instruction.
    auto runner = MacroRunner::create("m", {"{m}{DOWN;20000}"}, {});
    ASSERT_TRUE(runner.ok());
    std::size_t downs = 0;
    while (true) {
        auto outcome = runner->step({});
        ASSERT_TRUE(outcome.ok() && outcome->has_value());
        if ((*outcome)->is<MacroRequest::Finished>()) break;
        ++downs;
    }
    EXPECT_EQ(downs, 10'000u);
    EXPECT_EQ(runner->instruction_count(), 3u);  // the command, the end of the frame, the end
}

// Source of one command with `count` arguments, each a variable that is never
// defined, so a command that gets enough arguments fails on something else.
std::string command_with(std::string_view word, std::size_t count) {
    // command_with("IF", 2) gives {m}{IF;%U0;%U1}.
    std::string source = "{m}{" + std::string(word);
    for (std::size_t i = 0; i < count; ++i) source += ";%U" + std::to_string(i);
    return source + "}";
}

TEST(MacroCommands, EveryWordWithAMinimumRefusesOneArgumentLess) {
    const std::vector<std::pair<std::string_view, std::size_t>> minimums = {
        {"IF", 2},        {"LET", 2},      {"FOR", 5},       {"FIND", 4},   {"TYPE", 1},
        {"IFEQ", 3},      {"IFNOTEQ", 3},  {"CALL", 1},      {"GOTO", 1},   {"BRANCH", 1},
        {"LABEL", 1},     {"ONERROR", 1},  {"ONBREAK", 1},   {"APPEND", 2}, {"LENGTH", 2},
        {"LEFTSTR", 3},   {"RIGHTSTR", 3}, {"MIDSTR", 4},    {"ALERT", 2},  {"LARGEBOX", 1},
        {"INPUTTEXT", 2}, {"INPUTCAT", 2}, {"INPUTFILE", 2}, {"GETKEY", 1}, {"IFKEY", 1},
        {"SELECTION", 1}, {"ROLLMENU", 5}, {"BRIXAMENU", 4},
    };
    for (const auto& [word, minimum] : minimums) {
        std::string message = "error: {" + std::string(word) + "} requires at least " +
                              std::to_string(minimum) + " argument(s)";
        // Each minimum in the table is at least 1, so the unsigned subtraction cannot wrap. With
        // exactly the minimum, any outcome is accepted except the complaint about the number of
        // arguments.
        EXPECT_EQ(run_macro({command_with(word, minimum - 1)}), message) << word;
        EXPECT_EQ(run_macro({command_with(word, minimum)}).find("requires at least"),
                  std::string::npos)
            << word;
    }
    // Words without a minimum run with no argument at all.
    for (std::string_view word :
         {"RETURN", "QUIT", "CLEAR", "UNDEF", "DEFSTR", "DEFINT", "DEFFLOAT", "SPEED", "COMMENT",
          "DEBUGON", "DEBUGOFF", "WINDOWSON", "WINDOWSOFF", "WINDOWSUPD"}) {
        EXPECT_EQ(run_macro({command_with(word, 0)}), "finished") << word;
    }
    // Errors give the command word in upper case, however it was typed.
    expect_runs({
        {"{m}{type}", "error: {TYPE} requires at least 1 argument(s)"},
        {"{m}{Nope;1}", "error: unknown macro command {NOPE}"},
    });
}

// A value that is a whole numeric expression is calculated, so 2+3 gives 5; other text stays as it
// is. A variable is looked up when it is the whole value or part of an expression, but not inside
// quotes or in "Total: %X". Names ignore case: %x and %X are one variable, so 7 doubled through
// either name is 14.
TEST(MacroCommands, VariablesAndValues) {
    expect_runs({
        {"{m}{LET;%X;2+3}{LARGEBOX;%X}", "box Macro|5 / finished"},
        {"{m}{LET;%x;7}{LET;%X;%x*2}{LARGEBOX;%x}", "box Macro|14 / finished"},
        {"{m}{LET;%A;hello}{LET;%B;%A}{LARGEBOX;%B}", "box Macro|hello / finished"},
        {"{m}{LET;%Q;\"%X\"}{LARGEBOX;%Q}", "box Macro|%X / finished"},
        {"{m}{LET;%Q;\"  two  words  \"}{LARGEBOX;%Q}", "box Macro|  two  words   / finished"},
        {"{m}{LET;%Q;Total: %X}{LARGEBOX;%Q}", "box Macro|Total: %X / finished"},
        // Whitespace only before a factor: "2 + 3" is no expression and stays text.
        {"{m}{LET;%%a;2 + 3}{LARGEBOX;%%A}", "box Macro|2 + 3 / finished"},
        {"{m}{LET;%%a;2+ 3}{LARGEBOX;%%A}", "box Macro|5 / finished"},
        {"{m}{LET;%%a;(2 )}{LARGEBOX;%%A}", "box Macro|(2 ) / finished"},
        {"{m}{LET;%%a;1e23}{LARGEBOX;%%A}", "box Macro|100000000000000000000000 / finished"},
        {"{m}{LET;X;1}", "error: macro variable \u201cX\u201d must begin with % or %%"},
        {"{m}{LARGEBOX;%NONE}", "error: undefined macro variable \u201c%NONE\u201d"},
        {"{m}{LET;%A;x}{DEFSTR;%A;%B}{DEFINT;%C}{DEFFLOAT;%D}{LENGTH;%L;%A}{LENGTH;%M;%B}"
         "{LARGEBOX;%L}{LARGEBOX;%M}{LARGEBOX;%C}{LARGEBOX;%D}",
         "box Macro|0 / box Macro|0 / box Macro|0 / box Macro|0 / finished"},
        {"{m}{DEFSTR;%A}{DEFINT;%C}{APPEND;%A;x}{APPEND;%A;%C}{LARGEBOX;%A}",
         "box Macro|x0 / finished"},
        {"{m}{DEFSTR;%A;B}", "error: macro variable \u201cB\u201d must begin with % or %%"},
        {"{m}{APPEND;%NEW;ab}{APPEND;%NEW;\"cd\"}{LARGEBOX;%NEW}", "box Macro|abcd / finished"},
        {"{m}{LENGTH;%L;h\u00e9llo}{LARGEBOX;%L}", "box Macro|5 / finished"},
        {"{m}{LEFTSTR;%S;abcdef;2}{LARGEBOX;%S}", "box Macro|ab / finished"},
        {"{m}{LEFTSTR;%S;abc;x}{LENGTH;%L;%S}{LARGEBOX;%L}", "box Macro|0 / finished"},
        {"{m}{LEFTSTR;%S;h\u00e9llo;2}{LARGEBOX;%S}", "box Macro|h\u00e9 / finished"},
        {"{m}{RIGHTSTR;%R;abc;5}{LARGEBOX;%R}", "box Macro|abc / finished"},
        {"{m}{RIGHTSTR;%R;abcdef;2}{LARGEBOX;%R}", "box Macro|ef / finished"},
        {"{m}{MIDSTR;%M;abcdef;2;3}{LARGEBOX;%M}", "box Macro|bcd / finished"},
        {"{m}{MIDSTR;%M;abcdef;0;2}{LARGEBOX;%M}", "box Macro|ab / finished"},
        {"{m}{MIDSTR;%M;abcdef;x;2}{LARGEBOX;%M}", "box Macro|ab / finished"},
        {"{m}{MIDSTR;%M;abcdef;5;9}{LARGEBOX;%M}", "box Macro|ef / finished"},
        {"{m}{MIDSTR;%M;abcdef;9;2}{LENGTH;%L;%M}{LARGEBOX;%L}", "box Macro|0 / finished"},
        {"{m}{MIDSTR;%M;abcdef;2;x}{LENGTH;%L;%M}{LARGEBOX;%L}", "box Macro|0 / finished"},
    });
}

TEST(MacroCommands, FindCountsBytes) {
    expect_runs({
        {"{m}{FIND;%P;banana;an;1}{LARGEBOX;%P}", "box Macro|2 / finished"},
        {"{m}{FIND;%P;banana;an;3}{LARGEBOX;%P}", "box Macro|4 / finished"},
        {"{m}{FIND;%P;banana;an;0}{LARGEBOX;%P}", "box Macro|1 / finished"},
        {"{m}{FIND;%P;banana;an;x}{LARGEBOX;%P}", "box Macro|2 / finished"},
        {"{m}{FIND;%P;banana;x;1}{LARGEBOX;%P}", "box Macro|0 / finished"},
        {"{m}{FIND;%P;banana;an;9}{LARGEBOX;%P}", "box Macro|0 / finished"},
        {"{m}{FIND;%P;h\u00e9h\u00e9;h;2}{LARGEBOX;%P}", "box Macro|4 / finished"},
        {"{m}{FIND;%P;h\u00e9h\u00e9;h;3}{LARGEBOX;%P}", "box Macro|0 / finished"},
        {"{m}{FIND;%P;ab;;3}{LARGEBOX;%P}", "box Macro|3 / finished"},
    });
}

// CLEAR with names keeps the variables and empties them: a number becomes 0, a text becomes empty,
// and an undefined %C comes to exist as an empty text. UNDEF removes them, so a later read is an
// error. With the word ALL, in any case, CLEAR removes variables too. UNDEF accepts names that do
// not exist or lack the %, whereas CLEAR refuses #DATE.
TEST(MacroCommands, ClearAndUndef) {
    expect_runs({
        {"{m}{LET;%A;12}{LET;%B;x}{CLEAR;%A;%B;%C}{LARGEBOX;%A}{LENGTH;%L;%B}{LARGEBOX;%L}"
         "{LENGTH;%L;%C}{LARGEBOX;%L}",
         "box Macro|0 / box Macro|0 / box Macro|0 / finished"},
        {"{m}{CLEAR;#DATE}", "error: macro variable \u201c#DATE\u201d must begin with % or %%"},
        {"{m}{LET;%A;1}{UNDEF;%A}{LARGEBOX;%A}", "error: undefined macro variable \u201c%A\u201d"},
        {"{m}{LET;%A;1}{LET;%%G;2}{UNDEF;%%g}{LARGEBOX;%A}{LARGEBOX;%%G}",
         "box Macro|1 / error: undefined macro variable \u201c%%G\u201d"},
        {"{m}{LET;%A;1}{LET;%%G;2}{CLEAR;ALL;%A}{LARGEBOX;%%G}",
         "error: undefined macro variable \u201c%%G\u201d"},
        {"{m}{LET;%A;1}{UNDEF;all}{LARGEBOX;%A}", "error: undefined macro variable \u201c%A\u201d"},
        {"{m}{UNDEF;%NONE;X}{CLEAR}{LARGEBOX;ok}", "box Macro|ok / finished"},
    });
}

TEST(MacroCommands, ClearAllEmptiesOnlyTheCurrentFramesLocals) {
    // The callee's CLEAR;all empties its own locals and every global; the
    // caller's locals survive it.
    EXPECT_EQ(run_macro({"{main}{CALL;sub}", "{sub}{LET;%B;3}{CLEAR;all}{LARGEBOX;%B}"}),
              "error: undefined macro variable \u201c%B\u201d");
    EXPECT_EQ(run_macro({"{main}{LET;%A;1}{LET;%%G;2}{CALL;sub}{LARGEBOX;%A}{LARGEBOX;%%G}",
                         "{sub}{CLEAR;All}"}),
              "box Macro|1 / error: undefined macro variable \u201c%%G\u201d");
    // UNDEF;ALL in a callee likewise leaves the caller's locals in place.
    EXPECT_EQ(run_macro({"{main}{LET;%A;1}{CALL;sub}{LARGEBOX;%A}", "{sub}{UNDEF;ALL}"}),
              "box Macro|1 / finished");
}

// A true condition jumps to the label and skips "no", so the transcript is just "finished"; a
// false one falls through and types n and o.
TEST(MacroCommands, Conditions) {
    // Two numeric sides compare as numbers: 9>=10 is false although the text "9" sorts after "10".
    // Otherwise they compare as texts, where = and <> ignore case but < does not, so ABC<abc holds
    // and abc<ABC does not. IFEQ and IFNOTEQ do respect case. A condition without an operator must
    // be numeric and is true unless it is 0. Label names ignore case.
    expect_runs({
        {"{m}{LET;%N;12}{IF;%N>=10;done}no{LABEL;done}", "finished"},
        {"{m}{LET;%N;9}{IF;%N>=10;done}no{LABEL;done}", "n / o / finished"},
        {"{m}{LET;%N;9}{IF;%N>=10.0;done}no{LABEL;done}", "n / o / finished"},
        {"{m}{LET;%N;9}{IF;%N<10;done}no{LABEL;done}", "finished"},
        {"{m}{LET;%N;9}{IF;%N<=9;done}no{LABEL;done}", "finished"},
        {"{m}{LET;%N;9}{IF;%N>8;done}no{LABEL;done}", "finished"},
        {"{m}{LET;%N;9}{IF;%N<>9;done}no{LABEL;done}", "n / o / finished"},
        {"{m}{LET;%N;9}{IF;%N=9.0;done}no{LABEL;done}", "finished"},
        {"{m}{LET;%S;ABC}{IF;%S=abc;x}no{LABEL;x}", "finished"},
        {"{m}{LET;%S;ABC}{IF;%S<>abc;x}no{LABEL;x}", "n / o / finished"},
        {"{m}{LET;%S;ABC}{IF;%S<abc;x}no{LABEL;x}", "finished"},
        {"{m}{LET;%S;abc}{IF;%S<ABC;x}no{LABEL;x}", "n / o / finished"},
        {"{m}{LET;%N;3}{IF;%N;x}no{LABEL;x}", "finished"},
        {"{m}{LET;%N;0}{IF;%N;x}no{LABEL;x}", "n / o / finished"},
        {"{m}{LET;%A;1}{IF;(%A=1);x}no{LABEL;x}", "finished"},
        {"{m}{DEFSTR;%A}{IF;%A=;x}no{LABEL;x}", "finished"},
        {"{m}{IF;1/0=1/0;x}no{LABEL;x}", "finished"},
        {"{m}{IF;-1/0<>-1/0;x}no{LABEL;x}", "n / o / finished"},
        // "1 + 1" is no numeric expression, so the sides compare as texts.
        {"{m}{IF;1 + 1=2;x}no{LABEL;x}", "n / o / finished"},
        {"{m}{IF;1+1=2;x}no{LABEL;x}", "finished"},
        {"{m}{IF;((2 ));x}", "error: missing closing parenthesis"},
        {"{m}{IF;(2 )+1;x}", "error: missing closing parenthesis"},
        // IF drops one pair of parentheses around the whole condition first.
        {"{m}{IF;(2 );x}no{LABEL;x}", "finished"},
        {"{m}{IF;abc;x}", "error: \u201cabc\u201d is not numeric"},
        {"{m}{IF;%NONE=1;x}", "error: undefined macro variable \u201c%NONE\u201d"},
        {"{m}{IF;1;nowhere}", "error: label \u201cnowhere\u201d does not exist"},
        {"{m}{IFEQ;a;a;x}no{LABEL;x}", "finished"},
        {"{m}{IFEQ;a;A;x}no{LABEL;x}", "n / o / finished"},
        {"{m}{IFNOTEQ;a;A;x}no{LABEL;x}", "finished"},
        {"{m}{LET;%A;v}{IFEQ;%A;\"v\";X}no{LABEL;x}", "finished"},
    });
}

// FOR takes a variable, a start, an end, a step and the label that closes the body. The end is
// tested at that label, so 5 to 1 with step 1 still types 5 once.
TEST(MacroCommands, LoopsRunTheirBodyAtLeastOnce) {
    // The variable keeps its last value within the range: after 1 to 3 it holds 3, not 4. A
    // negative step counts down, and an inner loop starts afresh on each pass of the outer one. A
    // label that no running loop names does nothing.
    expect_runs({
        {"{m}{FOR;%I;1;3;1;l}{TYPE;%I}{LABEL;l}{LARGEBOX;%I}",
         "1 / 2 / 3 / box Macro|3 / finished"},
        {"{m}{FOR;%I;5;1;1;l}{TYPE;%I}{LABEL;l}", "5 / finished"},
        {"{m}{FOR;%I;3;1;-1;L}{TYPE;%I}{LABEL;l}", "3 / 2 / 1 / finished"},
        {"{m}{FOR;%I;0;1;0.5;l}{LARGEBOX;%I}{LABEL;l}",
         "box Macro|0 / box Macro|0.5 / box Macro|1 / finished"},
        {"{m}{FOR;%I;1;3;0;l}", "error: FOR increment cannot be zero"},
        {"{m}{FOR;%I;x;3;1;l}", "error: \u201cx\u201d is not numeric"},
        {"{m}{FOR;%I;1;2;1;a}{FOR;%J;1;2;1;b}{TYPE;%I}{TYPE;%J}{LABEL;b}{LABEL;a}",
         "1 / 1 / 1 / 2 / 2 / 1 / 2 / 2 / finished"},
        {"{m}{LABEL;x}{LARGEBOX;plain}", "box Macro|plain / finished"},
        {"{m}{FOR;I;1;2;1;l}", "error: macro variable \u201cI\u201d must begin with % or %%"},
    });
}

// TYPE sends one key for each character, spaces included, so the wide gap in the first transcript
// is a typed space. An empty text or #NULL sends nothing.
TEST(MacroCommands, TypeQueuesEveryCharacter) {
    expect_runs({
        {"{m}{TYPE;h\u00e9 x}", "h / \u00e9 /   / x / finished"},
        {"{m}{TYPE;\"\"}{TYPE;#NULL}x", "x / finished"},
        {"{m}{LET;%T;ab}{TYPE;%T}", "a / b / finished"},
    });
}

TEST(MacroCommands, CallsGotoReturnAndQuit) {
    // The arguments are worked out in the caller before the callee runs, so the undefined %V fails
    // the call and no box appears. The "a" typed earlier has already gone out.
    EXPECT_EQ(run_macro({"{main}a{CALL;Sub;x;%V}b", "{sub}{LARGEBOX;%1}{LARGEBOX;#ARGCOUNT}"}),
              "a / error: undefined macro variable \u201c%V\u201d");
    // The callee sees its arguments as %1 and %2, and their number as #ARGCOUNT.
    EXPECT_EQ(run_macro({"{main}{LET;%V;7}{CALL;sub;x;%V}b",
                         "{sub}{LARGEBOX;%1}{LARGEBOX;%2}{LARGEBOX;#ARGCOUNT}"}),
              "box Macro|x / box Macro|7 / box Macro|2 / b / finished");
    // Locals belong to their frame: the caller's %V is not seen by the callee.
    EXPECT_EQ(run_macro({"{main}{LET;%V;1}{CALL;sub}", "{sub}{LARGEBOX;%V}"}),
              "error: undefined macro variable \u201c%V\u201d");
    // Names with %% are shared by all frames and ignore case, so the caller sees the 2 that the
    // callee stored in %%g.
    EXPECT_EQ(run_macro({"{main}{LET;%%G;1}{CALL;sub}{LARGEBOX;%%G}", "{sub}{LET;%%g;2}"}),
              "box Macro|2 / finished");
    // RETURN ends the callee only, and the caller goes on with b.
    EXPECT_EQ(run_macro({"{main}{CALL;sub}b", "{sub}a{RETURN}c"}), "a / b / finished");
    // GOTO replaces the running macro, so b is not typed once sub ends. The target may also come
    // from a variable, and macro names ignore case.
    EXPECT_EQ(run_macro({"{main}{GOTO;sub}b", "{sub}a"}), "a / finished");
    EXPECT_EQ(run_macro({"{main}{LET;%T;SUB}{GOTO;%T}b", "{sub}a"}), "a / finished");
    // QUIT ends the callers as well, so neither c nor b is typed.
    EXPECT_EQ(run_macro({"{main}{CALL;sub}b", "{sub}a{QUIT}c"}), "a / finished");
    // Keys requested before QUIT are still delivered. An argument such as "now" ends the macro
    // normally, while Error makes it fail.
    EXPECT_EQ(run_macro({"{main}{DOWN;2}{QUIT;now}x"}), "{DOWN} / {DOWN} / finished");
    EXPECT_EQ(run_macro({"{main}{QUIT;Error}"}), "error: macro requested an error exit");
    EXPECT_EQ(run_macro({"{main}{CALL;nosuch}"}),
              "error: called macro \u201cnosuch\u201d does not exist");
    EXPECT_EQ(run_macro({"{main}{BRANCH;end}a{LABEL;END}b"}), "b / finished");
    EXPECT_EQ(run_macro({"{main}{BRANCH;nowhere}"}),
              "error: label \u201cnowhere\u201d does not exist");
}

// The frame is dropped before the target is looked up, so a GOTO to a missing macro fails with no
// frame left.
TEST(MacroCommands, GotoRemovesTheFrameBeforeCalling) {
    auto runner = MacroRunner::create("main", {"{main}{GOTO;nosuch}"}, {});
    ASSERT_TRUE(runner.ok());
    auto outcome = runner->step({});
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message(), "called macro \u201cnosuch\u201d does not exist");
    EXPECT_EQ(runner->frame_count(), 0u);
}

TEST(MacroCommands, PromptsBoxesAndSelections) {
    // The answers are used in the order of the prompts, and each one lands in the variable that
    // its command names. The last field of an input entry tells the kinds apart: 0 for INPUTTEXT,
    // 1 for INPUTCAT and 2 for INPUTFILE.
    EXPECT_EQ(run_macro({"{m}{INPUTTEXT;Name?;%N}{INPUTCAT;Client;%C}{INPUTFILE;\"File\";%F}"
                         "{LARGEBOX;%N}{LARGEBOX;%C}{LARGEBOX;%F}"},
                        {"Ann", "Acme", "a.txt"}),
              "input Name?|%N|0 / input Client|%C|1 / input File|%F|2 / box Macro|Ann / "
              "box Macro|Acme / box Macro|a.txt / finished");
    // With one argument LARGEBOX takes it as the message under the title Macro. With two the first
    // is the title, and a third is ignored.
    EXPECT_EQ(run_macro({"{m}{ALERT;Title;Body}{LARGEBOX;Done}{LARGEBOX;T;M;extra}"}),
              "box Title|Body / box Macro|Done / box T|M / finished");
    // The key is stored as its macro text, so the variable holds {CtlA}.
    EXPECT_EQ(run_macro({"{m}{GETKEY;%K}{LARGEBOX;%K}"}, {"{CtlA}"}),
              "getkey %K / box Macro|{CtlA} / finished");
    EXPECT_EQ(run_macro({"{m}{SELECTION;when}{SELECTION;\"rec\"}x"}),
              "select when / select rec / x / finished");
    // The prompt is worked out before the host is asked, so the error comes without an input
    // entry.
    EXPECT_EQ(run_macro({"{m}{INPUTTEXT;%NONE;%N}"}),
              "error: undefined macro variable \u201c%NONE\u201d");
}

TEST(MacroCommands, IfKeyJumpsOnlyWhenAKeyWasHit) {
    const std::string source = "{m}{IFKEY;Stop}a{LABEL;stop}b";
    // The host is asked in both runs. Without a key hit the macro just goes on, through a to b;
    // with one it jumps to the label and skips a.
    EXPECT_EQ(run_macro({source}), "ifkey Stop / a / b / finished");
    MacroHostContext hit;
    hit.key_hit = true;
    EXPECT_EQ(run_macro({source}, {}, hit), "ifkey Stop / b / finished");
}

TEST(MacroCommands, Menus) {
    // ROLLMENU takes a title, a prompt, a count and then pairs of a choice and its label. "Two"
    // has no label and is left out. The answer is the label to jump to.
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;T;P;2;One;a;Two}{LABEL;a}x"}, {"a"}),
              "menu T|P|One>a / x / finished");
    EXPECT_EQ(run_macro({"{m}{LET;%L;Second}{ROLLMENU;\"Pick\";P;2;One;A;%L;B}a{LABEL;a}1{QUIT}"
                         "{LABEL;b}2"},
                        {"B"}),
              "menu Pick|P|One>a,Second>b / 2 / finished");
    // A count above the number of pairs uses the pairs there are. A choice whose text is an
    // undefined variable is dropped without an error, so only Ok remains.
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;T;P;9;%NONE;a;Ok;b}{LABEL;b}"}, {"b"}),
              "menu T|P|Ok>b / finished");
    // A count that is no number gives a menu without choices, and the answer still jumps.
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;T;P;x;One;a}{LABEL;a}"}, {"a"}), "menu T|P| / finished");
    // This is the largest unsigned 64-bit number, which would wrap around if it were doubled or
    // added to. The arguments present must set the limit instead.
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;T;P;18446744073709551615;One;a}{LABEL;a}"}, {"a"}),
              "menu T|P|One>a / finished");
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;%NONE;P;1;One;a}"}),
              "error: undefined macro variable \u201c%NONE\u201d");
    // The count is read first, then the choices, then the title and the prompt.
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;%T;%P;%C;One;a}"}),
              "error: undefined macro variable \u201c%C\u201d");
    // The undefined %L only drops its choice, so the first error to surface is the one for the
    // title.
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;%T;%P;1;%L;a}"}),
              "error: undefined macro variable \u201c%T\u201d");
    EXPECT_EQ(run_macro({"{m}{ROLLMENU;T;%P;1;One;a}"}),
              "error: undefined macro variable \u201c%P\u201d");
    // BRIXAMENU starts with the count and takes groups of three: choice, description and label.
    // The description is not in the transcript, and the title and prompt are fixed.
    EXPECT_EQ(run_macro({"{m}{BRIXAMENU;2;Add;adds one;Go;Del;deletes;Del2}{LABEL;del2}x"
                         "{LABEL;go}"},
                        {"go"}),
              "menu Macro Menu|Choose a command|Add>go,Del>del2 / finished");
    // The second group has no label and is left out, although the count is 2.
    EXPECT_EQ(run_macro({"{m}{BRIXAMENU;2;Add;adds one;Go;Del;deletes}{LABEL;go}"}, {"go"}),
              "menu Macro Menu|Choose a command|Add>go / finished");
    EXPECT_EQ(run_macro({"{m}{BRIXAMENU;0;Add;d;go}{LABEL;go}"}, {"go"}),
              "menu Macro Menu|Choose a command| / finished");
}

// The handler's name is checked when ONERROR or ONBREAK runs, not when an error or a break later
// needs it.
TEST(MacroCommands, HandlersMustExist) {
    EXPECT_EQ(run_macro({"{m}{ONERROR;nosuch}"}),
              "error: handler macro \u201cnosuch\u201d does not exist");
    EXPECT_EQ(run_macro({"{m}{ONBREAK;nosuch}"}),
              "error: handler macro \u201cnosuch\u201d does not exist");
}

// These words ask nothing of the host, whatever their arguments, so x is the only request before
// the end.
TEST(MacroCommands, IgnoredWords) {
    expect_runs({
        {"{m}{SPEED;3}{COMMENT;anything; at all}{DEBUGON}{DEBUGOFF}{WINDOWSON}{WINDOWSOFF}"
         "{WINDOWSUPD}x",
         "x / finished"},
    });
}

}  // namespace
}  // namespace zq
