/*
 * Drives a MacroRunner by hand, the way a host does, and checks the requests it gives back. A run
 * begins with create; a step then returns one request, an error, or nothing while an earlier
 * request is still open. After a request that waits, the host sets a variable or jumps to a label
 * if needed and then calls set_waiting(false), without which further steps do not move the macro
 * on. Tests that need only the order of events use run_macro, which plays the host and joins its
 * transcript into one string.
 */
#include "macro_lang/macro_runner.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macro_test_run.hpp"

namespace zq {
namespace {

using testing::run_macro;

MacroRunner start(std::string_view name, const std::vector<std::string>& sources,
                  MacroVariables globals = {}) {
    auto runner = MacroRunner::create(name, sources, std::move(globals));
    EXPECT_TRUE(runner.ok()) << runner.error().message();
    return std::move(runner).value();
}

// Expects a request to be ready, so a test must clear the wait left by a box or GETKEY before
// calling this again; a waiting runner returns an empty optional.
MacroRequest next(MacroRunner& runner, const MacroHostContext& context = {}) {
    auto outcome = runner.step(context);
    EXPECT_TRUE(outcome.ok()) << outcome.error().message();
    EXPECT_TRUE(outcome->has_value());
    return std::move(**outcome);
}

MacroRequest key(KeyPress press) {
    return MacroRequest{MacroRequest::Key{press}};
}
const MacroRequest kFinished{MacroRequest::Finished{}};

TEST(MacroRunner, FindsProgramsByDeclaredNameWithoutRegardToCase) {
    const std::vector<std::string> sources = {"{REPORT}a", "{other}b"};
    for (std::string name : {"report", "Report", "REPORT"}) {
        auto runner = start(name, sources);
        EXPECT_EQ(next(runner), key(KeyPress::character_key(U'a'))) << name;
    }
    // The message shows the lower-cased name used for the search, not the spelling the caller
    // passed.
    EXPECT_EQ(MacroRunner::create("Nope", sources, {}).error().message(),
              "macro \u201cnope\u201d does not exist");
    // The later of two sources declaring one name wins.
    EXPECT_EQ(run_macro({"{m}first", "{M}x"}), "x / finished");
}

// One bad source fails the whole creation, even though the requested macro m is itself valid. With
// two bad sources the earlier one is reported.
TEST(MacroRunner, ReturnsTheFirstSourceErrorUnchanged) {
    EXPECT_EQ(MacroRunner::create("m", {"{m}", "{bad", "x"}, {}).error().message(),
              "unterminated macro command");
    EXPECT_EQ(MacroRunner::create("m", {"{m}", "x{bad}"}, {}).error().message(),
              "macro source must start with {macroname}");
}

TEST(MacroRunner, StopsARunawayLoop) {
    auto runner = start("x", {"{x}{LABEL;a}{BRANCH;a}"});
    // The loop never produces a request, so this single step runs until the limit stops it. The
    // instruction that crosses the limit is counted too, which gives 100,001.
    auto outcome = runner.step({});
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message(),
              "macro stopped after 100,000 instructions (possible infinite loop)");
    EXPECT_EQ(runner.instruction_count(), 100'001u);
}

TEST(MacroRunner, TheInstructionCountCoversTheWholeRun) {
    // The jump lands after the LABEL, so every typed k costs two instructions.
    auto runner = start("x", {"{x}{LABEL;a}k{BRANCH;a}"});
    std::size_t keys = 0;
    // This loop ends only because the count carries over from step to step; a count that began
    // again with each step would let the macro type k forever.
    while (true) {
        auto outcome = runner.step({});
        if (!outcome.ok()) {
            EXPECT_EQ(outcome.error().message(),
                      "macro stopped after 100,000 instructions (possible infinite loop)");
            break;
        }
        ++keys;
    }
    EXPECT_EQ(keys, 50'000u);  // each pass: the step and the BRANCH
}

// TYPE queues its keys at once and later steps just hand them out, so 1000 keys leave the count at
// 3. A finished runner can be stepped again and repeats Finished.
TEST(MacroRunner, QueuedKeysCostNoInstruction) {
    auto runner = start("m", {"{m}{TYPE;" + std::string(1000, 'z') + "}"});
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(next(runner), key(KeyPress::character_key(U'z')));
    EXPECT_EQ(next(runner), kFinished);
    EXPECT_EQ(runner.instruction_count(), 3u);
    EXPECT_EQ(next(runner), kFinished);
}

TEST(MacroRunner, StopsEndlessRecursionAtTheFrameLimit) {
    auto runner = start("r", {"{r}{CALL;r}"});
    auto outcome = runner.step({});
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message(), "macro call depth exceeded 64");
    // The refused call adds no frame, and the error leaves the 64 existing ones in place.
    EXPECT_EQ(runner.frame_count(), 64u);
    // GOTO removes its frame before it calls, so it never reaches the frame limit.
    EXPECT_EQ(run_macro({"{r}{GOTO;r}"}, {}, {}),
              "error: macro stopped after 100,000 instructions (possible infinite loop)");
}

TEST(MacroRunner, ErrorHandlerCatchesAndTheFailedMacroGoesOn) {
    // The bad command is skipped, not retried: after the handler returns, m goes on with x. #ERRNO
    // is 0 before the failure and 1 in the handler, and #ERRMSG can still be read in m afterwards.
    EXPECT_EQ(run_macro({"{m}{LARGEBOX;#ERRNO}{ONERROR;h}{BADWORD}x{LARGEBOX;#ERRMSG}",
                         "{h}{LARGEBOX;#ERRNO}{LARGEBOX;#ERRMSG}"}),
              "box Macro|0 / box Macro|1 / box Macro|unknown macro command {BADWORD} / x / "
              "box Macro|unknown macro command {BADWORD} / finished");
    // A handler that fails itself is called again until the frame limit ends the run.
    EXPECT_EQ(run_macro({"{m}{ONERROR;h}{BAD}", "{h}{BAD2}"}),
              "error: macro call depth exceeded 64");
    // QUIT;error goes through the handler like a failed command, so the x after it is still typed.
    EXPECT_EQ(run_macro({"{m}{ONERROR;h}{QUIT;error}x", "{h}y"}), "y / x / finished");
}

TEST(MacroRunner, BreakHandlerRunsOnTopOfTheInterruptedMacro) {
    auto runner = start("m", {"{m}{ONBREAK;B}{GETKEY;%K}x", "{b}y"});
    ASSERT_EQ(next(runner), MacroRequest{MacroRequest::GetKey{"%K"}});
    EXPECT_TRUE(runner.waiting());
    ASSERT_TRUE(runner.run_break_handler().value());
    // Clearing the wait gives up the GETKEY unanswered. The handler's y comes first, and then m
    // continues after the GETKEY with x.
    runner.set_waiting(false);
    EXPECT_EQ(next(runner), key(KeyPress::character_key(U'y')));
    EXPECT_EQ(next(runner), key(KeyPress::character_key(U'x')));
    EXPECT_EQ(next(runner), kFinished);

    auto without = start("m", {"{m}x"});
    EXPECT_FALSE(without.run_break_handler().value());
}

// Steps taken while waiting return nothing and cost nothing, so the count stays at 1 after three
// of them. A wait set by the host itself also holds back keys that DOWN;3 has already queued.
TEST(MacroRunner, WaitsWhileARequestIsOpenEvenWithQueuedKeys) {
    auto runner = start("m", {"{m}{ALERT;T;M}{DOWN;3}"});
    ASSERT_EQ(next(runner), (MacroRequest{MacroRequest::Box{"T", "M"}}));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(runner.step({})->has_value());
    EXPECT_EQ(runner.instruction_count(), 1u);
    runner.set_waiting(false);
    ASSERT_EQ(next(runner), key(KeyPress::named(KeyCode::Down)));
    runner.set_waiting(true);
    EXPECT_FALSE(runner.step({})->has_value());
    runner.set_waiting(false);
    EXPECT_EQ(next(runner), key(KeyPress::named(KeyCode::Down)));
}

// A selection or a key needs no answer, so the host may step again without calling
// set_waiting(false).
TEST(MacroRunner, RequestsThatDoNotWait) {
    auto runner = start("m", {"{m}{SELECTION;When}{UP}"});
    EXPECT_EQ(next(runner), (MacroRequest{MacroRequest::Selection{"When"}}));
    EXPECT_FALSE(runner.waiting());
    EXPECT_EQ(next(runner), key(KeyPress::named(KeyCode::Up)));
    EXPECT_FALSE(runner.waiting());
}

// One % makes a variable local to the active frame and %% makes it global. Names are trimmed and
// upper-cased when stored, so setting " %x " can be read back as %X or %x, but not as %%X.
TEST(MacroRunner, VariablesByPrefix) {
    auto runner = start("m", {"{m}{GETKEY;%k}{LARGEBOX;%K}"}, {{"%%OLD", "1"}});
    ASSERT_TRUE(next(runner).is<MacroRequest::GetKey>());
    ASSERT_TRUE(runner.set_variable(" %x ", "local").ok());
    ASSERT_TRUE(runner.set_variable("%%g", "global").ok());
    EXPECT_EQ(runner.lookup_variable("%X"), "local");
    EXPECT_EQ(runner.lookup_variable("%x"), "local");
    EXPECT_FALSE(runner.lookup_variable("%%X").has_value());
    EXPECT_EQ(runner.lookup_variable("%%G"), "global");
    EXPECT_FALSE(runner.lookup_variable("x").has_value());
    EXPECT_EQ(runner.set_variable("x", "1").error().message(),
              "macro variable \u201cX\u201d must begin with % or %%");
    // The value looks like a command but stays plain text: the box shows {F5} and no key is typed.
    ASSERT_TRUE(runner.set_variable("%k", "{F5}").ok());
    runner.set_waiting(false);
    EXPECT_EQ(next(runner), (MacroRequest{MacroRequest::Box{"Macro", "{F5}"}}));
    runner.set_waiting(false);
    EXPECT_EQ(next(runner), kFinished);
    // After the end there is no frame to hold locals or labels, while globals can still be set and
    // taken.
    EXPECT_EQ(runner.set_variable("%a", "1").error().message(), "macro has no active frame");
    EXPECT_TRUE(runner.set_variable("%%after", "1").ok());
    EXPECT_EQ(runner.goto_label("x").error().message(), "macro has no active frame");
    EXPECT_EQ(runner.take_globals(),
              (MacroVariables{{"%%OLD", "1"}, {"%%G", "global"}, {"%%AFTER", "1"}}));
}

TEST(MacroRunner, GlobalsComeInAndGoBack) {
    auto runner = start("m", {"{m}{LET;%%N;%%N+1}{LET;%%new;\"x y\"}"}, {{"%%N", "5"}});
    // LET evaluates %%N+1 with %%N = 5 and stores 6; the quoted text is stored without its quotes.
    EXPECT_EQ(next(runner), kFinished);
    EXPECT_EQ(runner.globals(), (MacroVariables{{"%%N", "6"}, {"%%NEW", "x y"}}));
}

// A jump by the host moves the position but the wait is cleared separately. Here it skips the a,
// so b is the next key.
TEST(MacroRunner, GotoLabelForTheHost) {
    auto runner = start("m", {"{m}{GETKEY;%K}a{LABEL;Here}b"});
    ASSERT_TRUE(next(runner).is<MacroRequest::GetKey>());
    EXPECT_EQ(runner.goto_label("Nowhere").error().message(),
              "label \u201cNowhere\u201d does not exist");
    ASSERT_TRUE(runner.goto_label("HERE").ok());
    runner.set_waiting(false);
    EXPECT_EQ(next(runner), key(KeyPress::character_key(U'b')));
}

TEST(MacroRunner, SystemVariablesReadTheContext) {
    MacroHostContext context;
    context.date = "2026-03-29";
    context.time = "02:30:00";
    context.file_name = "zelvor.qdrl";
    context.file_path = "docs";
    context.view_name = "Today";
    context.mode = "VIEW";
    context.highlight_type = "ITEM";
    context.highlight_value = "Call Ann";
    context.prompt = "When";
    context.mark_count = 3;
    context.marked_in_view = 2;
    context.depth = 1;
    context.key_hit = true;
    // #DATE passes through LET to show that its value stays text; read as arithmetic, 2026-03-29
    // would become 1994. LENGTH makes the empty #CLIPBOARD and #NULL visible as 0. #ASCII accepts
    // a plus sign and gives a character for 233, but 256 counts as undefined and ends the run, so
    // it must come last.
    const std::string source =
        "{m}{LET;%S;#DATE}{LARGEBOX;%S}{LARGEBOX;#time}{LARGEBOX;#FILENAME}{LARGEBOX;#FILEPATH}"
        "{LARGEBOX;#VIEWNAME}{LARGEBOX;#MODE}{LARGEBOX;#HIGHLIGHT_TYPE}"
        "{LARGEBOX;#HIGHLIGHT_VALUE}{LENGTH;%L;#CLIPBOARD}{LARGEBOX;%L}{LARGEBOX;#PROMPT}"
        "{LARGEBOX;#MARK_COUNT}{LARGEBOX;#MARKED_IN_VIEW}{LARGEBOX;#DEPTH}{LARGEBOX;#KEYHIT}"
        "{LARGEBOX;#TRUE}{LARGEBOX;#FALSE}{LENGTH;%L;#NULL}{LARGEBOX;%L}{LARGEBOX;#ARGCOUNT}"
        "{LARGEBOX;#ASCII(65)}{LARGEBOX;#ascii(+97)}{LARGEBOX;#ASCII(233)}{LARGEBOX;#ASCII(256)}";
    EXPECT_EQ(
        run_macro({source}, {}, context),
        "box Macro|2026-03-29 / box Macro|02:30:00 / box Macro|zelvor.qdrl / box Macro|docs / "
        "box Macro|Today / box Macro|VIEW / box Macro|ITEM / box Macro|Call Ann / "
        "box Macro|0 / box Macro|When / box Macro|3 / box Macro|2 / box Macro|1 / "
        "box Macro|1 / box Macro|1 / box Macro|0 / box Macro|0 / box Macro|0 / "
        "box Macro|A / box Macro|a / box Macro|\u00e9 / "
        "error: undefined macro variable \u201c#ASCII(256)\u201d");
    EXPECT_EQ(run_macro({"{m}{LARGEBOX;#NOSUCH}"}),
              "error: undefined macro variable \u201c#NOSUCH\u201d");
}

TEST(MacroRunner, ExpandAndValueOfArguments) {
    auto runner = start("m", {"{m}{LET;%A;4}{LET;%T;word}{GETKEY;%K}"});
    ASSERT_TRUE(next(runner).is<MacroRequest::GetKey>());
    // A variable is replaced only when it is the whole argument after trimming. Quotes are removed
    // and prevent replacement, so "%A" stays %A.
    EXPECT_EQ(*runner.expand_text("  %a "), "4");
    EXPECT_EQ(*runner.expand_text("\"%A\""), "%A");
    EXPECT_EQ(*runner.expand_text("\"\"quoted\"\""), "quoted");
    EXPECT_EQ(*runner.expand_text("%A and more"), "%A and more");
    EXPECT_EQ(runner.expand_text("%B").error().message(),
              "undefined macro variable \u201c%B\u201d");
    EXPECT_EQ(*runner.eval_value("2+3"), "5");
    EXPECT_EQ(*runner.eval_value("%A/8"), "0.5");
    // eval_value falls back to the text when it is not an expression, so 2 3 comes back unchanged;
    // eval_number has no such fallback and reports the error.
    EXPECT_EQ(*runner.eval_value("%T"), "word");
    EXPECT_EQ(*runner.eval_value("\"7\""), "7");
    EXPECT_EQ(*runner.eval_value("2 3"), "2 3");
    EXPECT_EQ(*runner.eval_number("%A*2 "), 8.0);
    EXPECT_EQ(runner.eval_number("%T").error().message(), "\u201c%T\u201d is not numeric");
}

}  // namespace
}  // namespace zq
