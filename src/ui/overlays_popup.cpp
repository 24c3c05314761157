/*
 * Sizes and draws the bordered popups and records their list rows for the mouse. `popup_area`
 * turns a nominal size into a rectangle; from there text goes through `draw_popup_frame`, and
 * lists go through `list_window` and then `draw_list_popup`. Drawing and mouse recording both read
 * the same ListWindow, so they agree on the rows only when given the same one. Painting runs
 * clear, block, content, each laid over the step before.
 */
#include "ui/overlays_popup.hpp"

#include <algorithm>
#include <limits>

#include "tui/block.hpp"
#include "tui/layout.hpp"
#include "tui/list.hpp"
#include "ui/display_text.hpp"
#include "util/unicode.hpp"

namespace zq::ui {

namespace {

// Caps the size instead of letting the cast wrap: 65536 would turn into 0 cells, here it gives
// 65535.
std::uint16_t to_cells(std::size_t size) {
    return static_cast<std::uint16_t>(
        std::min<std::size_t>(size, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

tui::Rect popup_area(tui::Rect frame, std::size_t width, std::size_t height) {
    return tui::centered_popup(frame, to_cells(width), to_cells(height));
}

tui::Rect popup_inner(tui::Rect popup) {
    tui::Rect inner = tui::Block::inner(popup);
    // An area without width may still have a height; zeroing both lets `list_window` test the
    // height alone.
    if (inner.empty()) return tui::Rect{inner.x, inner.y, 0, 0};
    return inner;
}

std::string pad_right(std::string_view text, std::size_t width) {
    return pad_to_width(text, width);
}

void draw_popup_frame(tui::Frame& frame, tui::Rect area, std::string_view title,
                      tui::Paragraph content, tui::Color background, tui::Color border) {
    frame.clear(area);
    tui::Block block;
    block.title = " " + one_line(title) + " ";
    block.style = tui::Style::background(background);
    block.border_style = tui::Style::foreground(border);
    frame.render(block, area);
    tui::Rect inner = popup_inner(area);
    if (inner.empty()) return;
    for (auto& line : content.lines) {
        // `content` was taken by value, so its spans can be rewritten in place without touching
        // the caller's.
        for (auto& span : line.spans) span.text = one_line(span.text);
    }
    content.style = tui::Style::colors(fixed_colors::kBarText, background);
    frame.render(content, inner);
}

void draw_text_popup(tui::Frame& frame, const ThemePalette& palette, tui::Rect area,
                     std::string_view title, std::vector<tui::Line> lines, bool wrap) {
    tui::Paragraph content(std::move(lines));
    content.wrap = wrap;
    draw_popup_frame(frame, area, title, std::move(content), palette.bar_bg, palette.bar_fg);
}

ListWindow list_window(tui::Rect popup, std::size_t entry_count,
                       std::optional<std::size_t> selected) {
    ListWindow window;
    window.inner = popup_inner(popup);
    // A selection past the end counts as none. This also bounds the offset below, so `entry_count
    // - window.offset` cannot underflow.
    if (selected && *selected >= entry_count) selected.reset();
    window.selected = selected;
    const std::size_t height = window.inner.height;
    if (height == 0) return window;
    // With 5 rows, selecting entry 7 gives offset 7 + 1 - 5 = 3, so entries 3 to 7 show; entry 4
    // still fits at offset 0.
    if (selected && *selected >= height) window.offset = *selected + 1 - height;
    window.count = std::min(height, entry_count - window.offset);
    return window;
}

void draw_list_popup(tui::Frame& frame, const ThemePalette& palette, tui::Rect area,
                     const ListPopup& popup, const ListWindow& window,
                     const std::vector<std::string>& rows) {
    frame.clear(area);
    tui::Block block;
    block.title = one_line(popup.title);
    if (popup.bottom_title) block.bottom_title = one_line(*popup.bottom_title);
    block.style = popup_content_style(palette);
    block.border_style = tui::Style::foreground(palette.bar_fg);
    frame.render(block, area);
    if (window.inner.empty()) return;

    tui::List list;
    list.style = popup_content_style(palette);
    list.highlight_style = selection_style(palette, popup.bold_selection);
    for (std::size_t k = 0; k < window.count && k < rows.size(); ++k) {
        list.items.emplace_back(one_line(rows[k]));
    }
    tui::ListState state;
    // The list holds just the visible rows, so the highlight is counted from the window's top:
    // entry 7 at offset 3 is row 4.
    if (window.selected && *window.selected >= window.offset && *window.selected < window.end()) {
        state.selected = *window.selected - window.offset;
    }
    frame.render(list, window.inner, state);
}

void record_popup_rows(HitAreas& hit_areas, const ListWindow& window) {
    // The fillers make an index into `popup_rows` equal the entry's index, provided the vector was
    // empty before; nothing is cleared here.
    hit_areas.popup_rows.insert(hit_areas.popup_rows.end(), window.offset, tui::Rect{});
    for (std::size_t k = 0; k < window.count; ++k) {
        hit_areas.popup_rows.push_back(tui::Rect{
            window.inner.x, static_cast<std::uint16_t>(window.inner.y + k), window.inner.width, 1});
    }
}

std::size_t list_height(std::size_t entries, std::size_t extra, std::size_t minimum,
                        std::size_t maximum) {
    // Testing `entries` first keeps a huge count out of the addition. 10 entries with `extra` 2
    // and `maximum` 11 give 12, cut to 11 below. `minimum` must not exceed `maximum`, as
    // std::clamp requires.
    std::size_t height = entries > maximum ? maximum : entries + extra;
    return std::clamp(height, minimum, maximum);
}

}  // namespace zq::ui
