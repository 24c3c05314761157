#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "db/document.hpp"
#include "support/app_fixture.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"
#include "ui/screen_cache.hpp"

namespace zq::testing_support {

// The text without the blanks at its end.
inline std::string rtrim(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Runs SQL text written by the test itself; a fatal failure when it fails.
inline void exec(Document& document, const std::string& sql) {
    auto status = document.connection().execute(sql);
    ASSERT_TRUE(status.ok()) << sql << ": " << status.error().chain_text();
}

// An App over a new document (see AppFixture) and the headless screen its main
// screen is drawn into, with the cache the main screen keeps between frames.
class MainScreenFixture : public ::testing::Test {
protected:
    // The App with a short document path, so the title reads the same anywhere.
    App& start() {
        App& app = fixture.start();
        app.document_path = "plan.qdrl";
        return app;
    }
    // One frame at the screen's size, as the event loop draws it.
    void draw() {
        screen.draw([&](tui::Frame& frame) { ui::draw_screen(frame, fixture.app(), cache); });
    }
    void draw(std::uint16_t width, std::uint16_t height) {
        screen.resize(width, height);
        draw();
    }
    // The screen's lines without the blanks at their ends.
    std::vector<std::string> lines() const {
        std::vector<std::string> trimmed;
        for (const std::string& line : screen.lines()) trimmed.push_back(rtrim(line));
        return trimmed;
    }
    std::string line(std::size_t y) const { return lines().at(y); }

    AppFixture fixture;
    tui::HeadlessScreen screen{80, 24};
    ui::ScreenCache cache;
};

}  // namespace zq::testing_support
