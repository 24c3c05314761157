#pragma once

// The table of the main screen: which columns are drawn, how wide, and the text
// of each cell, header and footer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/drawn_rows.hpp"
#include "model/view/view.hpp"
#include "tui/text.hpp"
#include "ui/main_screen_cache.hpp"

namespace zq::ui {

// One column as drawn: a column of the view, or the percent companion that
// follows a column with percent-of-total on (same column, same position).
struct ScreenColumn {
    ViewColumn column;
    std::size_t view_position = 0;
    bool percent_companion = false;
};

// Below this list width a view of three or more columns shows only two.
inline constexpr std::uint16_t kNarrowListWidth = 70;

// The view's columns as drawn in a list band of `band_width` columns: on a
// narrow band the first item column (else the first) and then the first when
// column (else the first of another field), each followed by its companion.
std::vector<ScreenColumn> screen_columns(const View& view, std::uint16_t band_width);

// The widths of the screen columns: shares of the band (less one separator
// between columns) by weight (10 for a companion, else the stored width), the
// first column taking what rounding leaves, never below 0.
std::vector<std::uint16_t> column_widths(std::span<const ScreenColumn> columns,
                                         std::uint16_t band_width);

// Per column its heading, or "{heading} %" for a percent companion.
std::vector<std::string> column_header_labels(std::span<const ScreenColumn> columns);

// Each text fitted to its column's width, joined with one blank, as one span.
tui::Line join_styled_cells(std::span<const std::string> texts,
                            std::span<const std::uint16_t> widths, const tui::Style& style);

// A fitted cell text placed by the column's alignment: center and right drop
// the trailing blanks and pad again (center: half the missing blanks, rounded
// down, in front); any other alignment keeps the text as fitted.
std::string align_cell(std::string fitted, std::size_t width, std::string_view alignment);

// What the item cell shows before the text: "◆" marked, "✓" done, "◦" with
// open prerequisites, else the preference's marker.
std::string item_marker(const Item& item, App& app, MainScreenCache& cache);

// The text of one cell of an item row. `group` is the section the row belongs
// to (for percent cells).
std::string cell_text(const ScreenColumn& column, const Item& item, const RowGroup& group, App& app,
                      MainScreenCache& cache);

// The positions of the items the section's filter selects, in order; none when
// the filter does not parse. The filter is parsed once for the whole list.
std::vector<std::size_t> section_rows(std::span<const Item> items, const ViewSection& section,
                                      const OffsetDateTime& now);

// Rebuilds groups, display rows and the first row of each item position for
// the view over its listed items, each group taking the items of `taken`
// (`group_positions`, as the App works them out for its drawn rows).
void build_display_rows(MainScreenCache& cache, const View& view, std::span<const Item> items,
                        const GroupPositions& taken, bool footers_shown);

}  // namespace zq::ui
