#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hit_areas.hpp"
#include "tui/frame.hpp"
#include "tui/paragraph.hpp"
#include "ui/theme.hpp"

namespace zq::ui {

// A popup of nominal size width × height: reduced to the frame less 2 in each
// direction and centred, offsets rounded down. Sizes above the cell range are
// taken as the largest one.
tui::Rect popup_area(tui::Rect frame, std::size_t width, std::size_t height);

// The popup without its one-cell border; empty when the popup is under 2 cells
// wide or high.
tui::Rect popup_inner(tui::Rect popup);

// The text padded on the right with blanks to `width` cells; a longer text is
// kept whole.
std::string pad_right(std::string_view text, std::size_t width);

// The text popup: clears the area, draws the bordered block with " {title} " on
// the top border (border and title in `border`, the block filled with
// `background`) and the paragraph inside it on White over `background`.
void draw_popup_frame(tui::Frame& frame, tui::Rect area, std::string_view title,
                      tui::Paragraph content, tui::Color background, tui::Color border);

// `draw_popup_frame` with the colours every text overlay uses (`bar_bg`, `bar_fg`).
void draw_text_popup(tui::Frame& frame, const ThemePalette& palette, tui::Rect area,
                     std::string_view title, std::vector<tui::Line> lines, bool wrap = false);

// Which entries of a popup list are on screen. The list is laid out from the
// top; a selected entry below the last visible row becomes the last visible row.
struct ListWindow {
    tui::Rect inner;
    std::size_t offset = 0;               // the first entry shown
    std::size_t count = 0;                // entries shown
    std::optional<std::size_t> selected;  // within the list; none for no highlight

    std::size_t end() const { return offset + count; }
};
ListWindow list_window(tui::Rect popup, std::size_t entry_count,
                       std::optional<std::size_t> selected);

// One list popup: its titles, drawn exactly as given, and how the selection shows.
struct ListPopup {
    std::string title;
    std::optional<std::string> bottom_title;
    bool bold_selection = true;
};

// Clears the popup, draws the block (White on `bar_bg`, border and titles
// `bar_fg`) and the visible rows (`rows[k]` is entry `window.offset + k`), the
// selected one in the selection colours.
void draw_list_popup(tui::Frame& frame, const ThemePalette& palette, tui::Rect area,
                     const ListPopup& popup, const ListWindow& window,
                     const std::vector<std::string>& rows);

// Records the rows of a list for the mouse: one empty area per entry scrolled
// past above the first visible row, then one area per visible row.
void record_popup_rows(HitAreas& hit_areas, const ListWindow& window);

// Height of a list popup: the entries plus `extra`, at least `minimum`, at most
// `maximum`.
std::size_t list_height(std::size_t entries, std::size_t extra, std::size_t minimum,
                        std::size_t maximum);

}  // namespace zq::ui
