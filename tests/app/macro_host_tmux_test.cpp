// Macros and timed work in a real terminal (tmux): AUTOEXEC at start, a long
// macro running across passes, a macro that quits, and the autosave.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db/document.hpp"
#include "support/program_in_tmux.hpp"
#include "support/tmux_session.hpp"

namespace zq {
namespace {

using testing_support::TmuxSession;

class MacroHostInTmux : public testing_support::ProgramInTmux {
protected:
    std::string document_path() const { return (work.path() / "plan.qdrl").string(); }

    // A document with one item and one macro, written before the program starts.
    void prepare(const std::string& macro_source) const {
        auto document = Document::open(document_path());
        ASSERT_TRUE(document.ok()) << document.error().chain_text();
        ASSERT_TRUE(document->add_item("Water the plants").ok());
        ASSERT_TRUE(document->save_macro(std::nullopt, "AUTOEXEC", macro_source, "").ok());
    }
    // The program; afterwards the pane shows its exit status and standard error.
    std::string command() const {
        return program_command(
            " 2>err.txt; echo rc=\\$?; echo err-start; cat err.txt; echo err-end; sleep 60");
    }

    TmuxSession session{"macro-host"};
};

TEST_F(MacroHostInTmux, AutoexecRunsBeforeTheFirstFrame) {
    prepare("{autoexec}d");
    // The program waits behind a gate until the pane's output is recorded, so
    // the record holds every frame from the first one on.
    const std::string gate = (work.path() / "gate").string();
    const std::string record = (work.path() / "output.bin").string();
    session.start("while [ ! -e " + gate + " ]; do sleep 0.05; done; " + command(), 80, 24);
    testing_support::shell_output(session.tmux("pipe-pane -t 0 'cat > " + record + "'"));
    std::ofstream(gate).put('\n');
    ASSERT_TRUE(session.wait_for("Macro finished")) << session.screen();
    EXPECT_NE(session.screen().find("\u2713 Water the plants"), std::string::npos)
        << session.screen();

    std::string written;
    ASSERT_TRUE(session.wait_until([&] {
        std::ifstream in(record, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return written.find("Macro finished") != std::string::npos;
    })) << written;
    const std::size_t set_up = written.find("\x1b[?1049h");
    ASSERT_NE(set_up, std::string::npos) << "the record misses the start";
    EXPECT_LT(set_up, written.find("Macro finished"));
    // A frame drawn before the macro's first steps would show the status that
    // starting it set, and the item not yet done.
    EXPECT_EQ(written.find("Running macro AUTOEXEC"), std::string::npos) << written;
    EXPECT_EQ(written.find("\u2022"), std::string::npos) << written;
    session.send("q");
    EXPECT_TRUE(session.wait_for("rc=0")) << session.screen();
}

TEST_F(MacroHostInTmux, AFailingAutoexecIsShownAndTheSessionGoesOn) {
    prepare("{autoexec");
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("AUTOEXEC error: unterminated macro command")) << session.screen();
    session.send("q");
    ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
    EXPECT_NE(session.screen().find("rc=0\nerr-start\nerr-end"), std::string::npos)
        << session.screen();
}

TEST_F(MacroHostInTmux, ALongMacroResumesAcrossPasses) {
    // 1,001 completions toggle the item an odd number of times.
    prepare("{autoexec}" + std::string(1001, 'd'));
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("Macro finished")) << session.screen();
    EXPECT_NE(session.screen().find("\u2713"), std::string::npos) << session.screen();
}

TEST_F(MacroHostInTmux, AMacroThatQuitsKeepsItsVariables) {
    prepare("{autoexec}{LET;%%seen;7}q");
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("err-end")) << session.screen();
    EXPECT_NE(session.screen().find("rc=0\nerr-start\nerr-end"), std::string::npos)
        << session.screen();
    auto document = Document::open(document_path());
    ASSERT_TRUE(document.ok());
    auto variables = document->load_macro_variables();
    ASSERT_TRUE(variables.ok());
    EXPECT_EQ(variables->at("%%SEEN"), "7");
}

TEST_F(MacroHostInTmux, AutosavesAfterItsIntervalWhileIdle) {
    prepare("{autoexec}");
    write_preferences("autosave_minutes = 1\n");
    session.start(command(), 80, 24);
    ASSERT_TRUE(session.wait_for("Macro finished")) << session.screen();
    bool saved = false;
    // One minute of idle time, then a little more for the next pass.
    for (int second = 0; second < 75 && !saved; ++second) {
        saved = session.screen().find("Autosaved and checkpointed") != std::string::npos;
        if (!saved) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    EXPECT_TRUE(saved) << session.screen();
}

}  // namespace
}  // namespace zq
