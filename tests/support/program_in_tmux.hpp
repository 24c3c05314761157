#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.hpp"
#include "support/tmux_session.hpp"

namespace zq::testing_support {

// The program run by a shell in a tmux pane, on plan.qdrl in a fresh folder
// that is also its HOME, in UTC. Skipped where tmux is not installed.
class ProgramInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    }
    // The shell line that starts the program in the folder; `rest` follows the
    // document's name (redirections, then what the pane runs once the program
    // has ended) and must not hold double quotes.
    std::string program_command(const std::string& rest) const {
        const std::string dir = work.path().string();
        return "cd " + dir + " && HOME=" + dir + " TZ=UTC " + ZQ_BINARY_PATH + " plan" + rest;
    }
    // The preferences file the program reads at start.
    void write_preferences(const std::string& text) const {
        const auto folder = work.path() / ".config" / "zelvor-quandrel";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "preferences.toml") << text;
    }

    TempDir work;
};

}  // namespace zq::testing_support
