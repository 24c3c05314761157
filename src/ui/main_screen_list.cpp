/*
 * Draws the item list of the main screen into one band: a hint when there are no items, a
 * datebook, or a table with sections, headers and footers. Both layouts first refresh their rows
 * in the shared MainScreenCache if a key no longer matches, then draw the slice that starts at
 * app.scroll_top. On the way they move scroll_top to follow the selected item and record hit areas
 * in the App, so that a click can be traced back to an item. The hit area vectors item_rows and
 * item_drawn_rows are filled in step, one entry per item line drawn.
 */
#include <algorithm>
#include <chrono>
#include <set>

#include "date/display.hpp"
#include "tui/paragraph.hpp"
#include "ui/display_text.hpp"
#include "ui/main_screen.hpp"
#include "ui/main_screen_table.hpp"

namespace zq::ui {

namespace {

constexpr std::size_t kNoRow = MainScreenCache::kNoRow;

// Whole minutes since the epoch, rounded down: 10:15:02 and 10:15:58 yield the same number, so
// time alone changes the table's rows key at most once a minute.
std::int64_t minute_of(const OffsetDateTime& now) {
    return std::chrono::floor<std::chrono::minutes>(now.instant()).time_since_epoch().count();
}

// The k of the display row that is the k-th item row drawn.
std::size_t item_ordinal(const MainScreenCache& cache, std::size_t display_row) {
    // Binary search works because build_display_rows appends to item_rows in growing row order.
    // With item_rows {1, 2, 5}, display row 5 gives 2, the same numbering app.drawn_row uses.
    auto found = std::lower_bound(cache.item_rows.begin(), cache.item_rows.end(), display_row);
    return static_cast<std::size_t>(found - cache.item_rows.begin());
}

void draw_empty_list(tui::Frame& frame, const App& app, const ThemePalette& palette,
                     tui::Rect band) {
    tui::Paragraph empty(
        {tui::Line(app.search.empty() ? "  No items. Press Insert or n to capture one."
                                      : "  No items match this search. Press Esc to clear it.")});
    empty.with_style(heading_style(palette, false));
    frame.render(empty, band);
}

tui::Line item_line(const std::vector<ScreenColumn>& columns,
                    const std::vector<std::uint16_t>& widths, const RowGroup& group,
                    std::size_t position, bool current, App& app, const ThemePalette& palette,
                    MainScreenCache& cache) {
    const Item& item = app.items[position];
    tui::Style row_style = list_style(palette);
    if (item.done) row_style = row_style.with_fg(fixed_colors::kDoneText);

    std::vector<tui::Span> spans;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ScreenColumn& column = columns[i];
        if (i > 0) spans.emplace_back(" ", row_style);
        std::string text =
            align_cell(fit_width(one_line(cell_text(column, item, group, app, cache)), widths[i]),
                       widths[i], column.column.alignment);
        // A percent companion carries the view_position of its column, so without the companion
        // test two cells would light up for one selected column.
        const bool selected =
            current && !column.percent_companion && column.view_position == app.selected_column;
        spans.emplace_back(std::move(text), selected ? selection_style(palette) : row_style);
    }
    return tui::Line(std::move(spans), row_style);
}

// The steps depend on their order: the column pass yields footers_shown for the rows key, and the
// scrolling needs row numbers from the refreshed cache.
void draw_table(tui::Frame& frame, App& app, const ThemePalette& palette, MainScreenCache& cache,
                tui::Rect band) {
    const View& view = app.current_view();
    const std::vector<ScreenColumn> columns = screen_columns(view, band.width);
    const std::vector<std::uint16_t> widths = column_widths(columns, band.width);

    std::uint16_t x = band.x;
    bool footers_shown = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // With band.x 0 and widths 30 and 10 the areas start at 0 and 31, the extra column being
        // the separator. A companion's area reports the position of the column it follows.
        app.hit_areas.column_areas.emplace_back(tui::Rect{x, band.y, widths[i], band.height},
                                                columns[i].view_position);
        x = tui::saturating_add(tui::saturating_add(x, widths[i]), 1);
        // Looks at the drawn columns, so an aggregate on a column dropped from a narrow band asks
        // for no footer. Resizing can therefore flip this flag, which is why it is part of the
        // rows key.
        footers_shown = footers_shown || columns[i].column.aggregate != Aggregate::None;
    }

    const OffsetDateTime now = app.clock().now();
    // The minute belongs to the key because section filters are evaluated against the current
    // time, so an item can enter or leave a section without an edit.
    const MainScreenCache::RowsKey key{app.content_generation(), minute_of(now), app.view_index,
                                       app.items.size(), footers_shown};
    const bool rebuilt = cache.rows_key != key;
    if (rebuilt) {
        build_display_rows(cache, view, app.items, app.drawn_groups(), footers_shown);
        cache.rows_key = key;
    }

    // The current row is the drawn row the App moved to (an item may stand in
    // several sections), else the current item's first row; it is kept on
    // screen, scrolling counting every display row, section lines, headers and
    // footers included.
    std::optional<std::size_t> current;
    // drawn_row counts item rows, so it goes through item_rows to reach a display row. The
    // position check rejects a drawn_row that no longer shows the selected item.
    if (app.drawn_row < cache.item_rows.size() &&
        cache.rows[cache.item_rows[app.drawn_row]].position == app.selected_row)
        current = cache.item_rows[app.drawn_row];
    else if (app.selected_row < cache.first_row_of_position.size() &&
             cache.first_row_of_position[app.selected_row] != kNoRow)
        current = cache.first_row_of_position[app.selected_row];
    const std::size_t height = band.height;
    // When the selected item has no row, as in a collapsed section, kept is 0 and the list scrolls
    // to the top.
    const std::size_t kept = current.value_or(0);
    // After a change the current item stays on the line it was drawn on.
    const auto& last = cache.drawn_current;
    // This has to run before drawn_current is overwritten below, because last refers to it. An
    // offset of 4 with the item now on row 20 sets scroll_top to 16; on row 2 it stops at 0.
    if (rebuilt && current && last && last->view_index == app.view_index &&
        last->item_id == app.items[app.selected_row].id)
        app.scroll_top = kept > last->offset ? kept - last->offset : 0;
    // Scrolls no further than needed: with a height of 10 and scroll_top 0, row 12 gives 12 + 1 -
    // 10 = 3, so the current row becomes the bottom line.
    if (kept < app.scroll_top)
        app.scroll_top = kept;
    else if (kept >= app.scroll_top + height)
        app.scroll_top = kept + 1 - height;
    if (current)
        cache.drawn_current = MainScreenCache::DrawnCurrent{app.items[app.selected_row].id,
                                                            app.view_index, kept - app.scroll_top};
    else
        cache.drawn_current.reset();

    const tui::Style heading = heading_style(palette, true);
    std::vector<tui::Line> lines;
    const std::size_t end = std::min(cache.rows.size(), app.scroll_top + height);
    for (std::size_t r = app.scroll_top; r < end; ++r) {
        const DisplayRow& row = cache.rows[r];
        const RowGroup& group = cache.groups[row.group];
        switch (row.kind) {
            case DisplayRow::Kind::Section: {
                const ViewSection& section = view.sections[*group.section];
                lines.emplace_back("── " + std::string(section.collapsed ? "▸ " : "▾ ") +
                                       one_line(section.heading) + " ",
                                   heading);
                break;
            }
            case DisplayRow::Kind::Header: {
                const std::vector<std::string> labels = column_header_labels(columns);
                lines.push_back(join_styled_cells(labels, widths, heading));
                break;
            }
            case DisplayRow::Kind::Footer: {
                std::vector<std::string> texts;
                // Footers are stored by view column, not by screen column, hence the lookup by
                // view_position; the blank for a companion keeps texts parallel to widths.
                for (const ScreenColumn& column : columns)
                    texts.push_back(column.percent_companion ? std::string()
                                                             : group.footers[column.view_position]);
                lines.push_back(join_styled_cells(texts, widths, heading));
                break;
            }
            case DisplayRow::Kind::Item: {
                const auto y = static_cast<std::uint16_t>(band.y + lines.size());
                app.hit_areas.item_rows.emplace_back(tui::Rect{band.x, y, band.width, 1},
                                                     app.items[row.position].id);
                // An item in two sections puts the same id into item_rows twice; this number tells
                // the two rows apart.
                app.hit_areas.item_drawn_rows.push_back(item_ordinal(cache, r));
                lines.push_back(item_line(columns, widths, group, row.position, r == current, app,
                                          palette, cache));
                break;
            }
        }
    }
    tui::Paragraph paragraph(std::move(lines));
    paragraph.with_style(tui::Style::background(palette.list_bg));
    frame.render(paragraph, band);
}

// The key holds no minute because nothing here depends on the current time. The date format and
// clock preference are in it because the cached texts are already formatted.
void lay_out_datebook(MainScreenCache& cache, const App& app) {
    const MainScreenCache::DatebookKey key{app.content_generation(), app.view_index,
                                           app.items.size(), app.preferences.date_format,
                                           app.preferences.clock_24h};
    if (cache.datebook_key == key) return;
    cache.datebook_key = key;
    cache.datebook_lines.clear();
    cache.datebook_line_of_position.assign(app.items.size(), 0);
    std::set<std::string> dates_seen;
    for (std::size_t position = 0; position < app.items.size(); ++position) {
        const Item& item = app.items[position];
        const std::string shown =
            item.when ? format_stored_datetime(*item.when, app.preferences.date_format,
                                               app.preferences.clock_24h)
                      : std::string();
        // Splits at the last blank: a text such as "12 May 09:30" becomes date "12 May" and time
        // "09:30". Items without a date have both parts empty and share one date line.
        const std::size_t blank = shown.rfind(' ');
        std::string date = blank == std::string::npos ? shown : shown.substr(0, blank);
        std::string time = blank == std::string::npos ? std::string() : shown.substr(blank + 1);
        if (dates_seen.insert(date).second)
            cache.datebook_lines.push_back({true, position, std::move(date)});
        cache.datebook_line_of_position[position] = cache.datebook_lines.size();
        cache.datebook_lines.push_back({false, position, std::move(time)});
    }
}

// The datebook: a date line before the first item of each date, then one line
// per item with the item cell's marker, in the done colour once done. It
// scrolls by lines to keep the selected item's line in the band; only the lines
// inside the band are drawn and can be clicked.
void draw_datebook(tui::Frame& frame, App& app, const ThemePalette& palette, MainScreenCache& cache,
                   tui::Rect band) {
    lay_out_datebook(cache, app);
    const std::size_t height = band.height;
    if (app.selected_row < cache.datebook_line_of_position.size()) {
        const std::size_t selected_line = cache.datebook_line_of_position[app.selected_row];
        // Scrolling up to the first item of a date shows its date line too.
        const std::size_t top_line =
            selected_line > 0 && cache.datebook_lines[selected_line - 1].date_line
                ? selected_line - 1
                : selected_line;
        if (top_line < app.scroll_top)
            app.scroll_top = top_line;
        else if (selected_line >= app.scroll_top + height)
            app.scroll_top = selected_line + 1 - height;
    }
    app.scroll_top = std::min(app.scroll_top, cache.datebook_lines.size());

    std::vector<tui::Line> lines;
    const std::size_t end = std::min(cache.datebook_lines.size(), app.scroll_top + height);
    for (std::size_t l = app.scroll_top; l < end; ++l) {
        const MainScreenCache::DatebookLine& line = cache.datebook_lines[l];
        if (line.date_line) {
            lines.emplace_back("── " + one_line(line.text) + " ──", heading_style(palette, true));
            continue;
        }
        const Item& item = app.items[line.position];
        tui::Style style = list_style(palette);
        if (item.done) style = style.with_fg(fixed_colors::kDoneText);
        if (line.position == app.selected_row) style = selection_style(palette, false);
        const auto y = static_cast<std::uint16_t>(band.y + lines.size());
        app.hit_areas.item_rows.emplace_back(tui::Rect{band.x, y, band.width, 1}, item.id);
        // An item has one datebook line, in item order, so its position is also its number among
        // the item lines.
        app.hit_areas.item_drawn_rows.push_back(line.position);
        lines.emplace_back("  " + one_line(line.text) + "  " + item_marker(item, app, cache) + " " +
                               one_line(item.text),
                           style);
    }
    tui::Paragraph paragraph(std::move(lines));
    paragraph.with_style(tui::Style::background(palette.list_bg));
    frame.render(paragraph, band);
}

}  // namespace

// The hit areas are cleared before the early return, so a band shrunk to nothing keeps no
// clickable rows from the last frame. The return also protects the scrolling: at height 0 the
// table could set scroll_top to one past the current row.
void draw_item_list(tui::Frame& frame, App& app, const ThemePalette& palette,
                    MainScreenCache& cache, tui::Rect band) {
    frame.fill(band, tui::Style::background(palette.list_bg));
    app.hit_areas.item_rows.clear();
    app.hit_areas.column_areas.clear();
    app.hit_areas.item_drawn_rows.clear();
    if (band.empty()) return;
    if (app.items.empty())
        draw_empty_list(frame, app, palette, band);
    else if (app.current_view().kind == ViewKind::Datebook)
        draw_datebook(frame, app, palette, cache, band);
    else
        draw_table(frame, app, palette, cache, band);
}

}  // namespace zq::ui
