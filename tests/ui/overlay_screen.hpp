#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "tui/screen.hpp"
#include "ui/draw_screen.hpp"
#include "ui/overlay_cache.hpp"
#include "ui/theme.hpp"

namespace zq::testing_support {

// Draws the App's overlay alone over a blank headless frame and reads it back.
class OverlayScreen {
public:
    OverlayScreen(std::uint16_t width, std::uint16_t height) : screen_(width, height) {}

    void draw(App& app) {
        screen_.draw([&](tui::Frame& frame) {
            ui::draw_overlays(frame, app, theme_palette(app.preferences.theme), cache_);
        });
    }
    void resize(std::uint16_t width, std::uint16_t height) { screen_.resize(width, height); }

    const tui::HeadlessScreen& screen() const { return screen_; }
    ui::OverlayCache& cache() { return cache_; }
    const tui::Cell& cell(std::uint16_t x, std::uint16_t y) const { return screen_.cell(x, y); }
    std::vector<std::string> lines() const { return screen_.lines(); }

    // The symbols of a rectangle, one text per row (the right halves of wide
    // glyphs left out).
    std::vector<std::string> region(tui::Rect rect) const {
        std::vector<std::string> rows;
        for (std::uint16_t y = rect.y; y < rect.bottom(); ++y) {
            std::string row;
            for (std::uint16_t x = rect.x; x < rect.right(); ++x) {
                const tui::Cell& c = screen_.cell(x, y);
                if (!c.is_continuation()) row += c.symbol;
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    std::string row(std::uint16_t y) const { return lines().at(y); }

    // The column where `text` starts on row y; -1 when the row does not show it.
    int find(std::uint16_t y, const std::string& text) const {
        const std::uint16_t width = screen_.buffer().area().width;
        for (std::uint16_t x = 0; x < width; ++x) {
            if (screen_.cell(x, y).is_continuation()) continue;
            const auto rest = region(tui::Rect{x, y, static_cast<std::uint16_t>(width - x), 1});
            if (rest.front().starts_with(text)) return x;
        }
        return -1;
    }

    // True when no cell outside the rectangle was drawn on.
    bool untouched_outside(tui::Rect rect) const {
        const tui::Cell blank;
        const tui::Rect area = screen_.buffer().area();
        for (std::uint16_t y = 0; y < area.height; ++y) {
            for (std::uint16_t x = 0; x < area.width; ++x) {
                if (rect.contains({x, y})) continue;
                if (!(screen_.cell(x, y) == blank)) return false;
            }
        }
        return true;
    }

private:
    tui::HeadlessScreen screen_;
    ui::OverlayCache cache_;
};

// Number of code points (every text the tests draw is one cell per code point).
inline std::size_t code_points(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// The first `width` code points of the text, padded with blanks to `width`.
inline std::string fit(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        if (count == width) break;
        out.append(text, i, length);
        ++count;
        i += length;
    }
    out.append(width - count, ' ');
    return out;
}

// What a bordered box of this size shows: the top border with its title, the
// lines cut or padded to the inner width (missing lines blank), the bottom
// border with its title.
inline std::vector<std::string> boxed(std::size_t width, std::size_t height,
                                      const std::string& title,
                                      const std::vector<std::string>& lines,
                                      const std::string& bottom_title = "") {
    auto border = [&](const char* left, const std::string& text, const char* right) {
        std::string row = left;
        // Unused parts of a border are lines, not blanks.
        std::size_t used = std::min(code_points(text), width - 2);
        row += fit(text, used);
        for (std::size_t k = used; k < width - 2; ++k) row += "─";
        row += right;
        return row;
    };
    std::vector<std::string> rows{border("┌", title, "┐")};
    for (std::size_t k = 0; k + 2 < height; ++k) {
        rows.push_back("│" + fit(k < lines.size() ? lines[k] : "", width - 2) + "│");
    }
    rows.push_back(border("└", bottom_title, "┘"));
    return rows;
}

inline tui::CellStyle cell_style(tui::Color fg, tui::Color bg, bool bold = false) {
    return tui::CellStyle{fg, bg, bold};
}

}  // namespace zq::testing_support
