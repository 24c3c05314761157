/*
 * Draws the narrow bands around the item list: title bar, view tabs, status line and function
 * keys. Tabs and keys also refill their hit areas while drawing, so mouse targets match what the
 * frame shows. Names, paths and status texts pass through `one_line` before they are measured,
 * which keeps the width sums true to what is drawn. The title bar alone uses the cache, for its
 * alarm count.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "date/display.hpp"
#include "tui/paragraph.hpp"
#include "ui/display_text.hpp"
#include "ui/main_screen.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq::ui {

namespace {

// In key order, the first under F1. `draw_function_keys` divides the band by a fixed 10, so the
// number of labels and that divisor must change together.
constexpr std::array<std::string_view, 10> kFunctionKeyLabels{
    "Help", "Edit", "Choices", "Done", "Note", "Props", "Mark", "Vw Mgr", "Cat Mgr", "Menu"};
// Includes the blank on either side, so a name of up to 18 cells fits whole.
constexpr std::uint16_t kMaximumTabWidth = 20;

// Blanks enough to fill `width` after texts of `used` cells; none when they
// already do not fit.
std::string filler(std::size_t width, std::size_t used) {
    // The sizes are unsigned: without the test, a text wider than the band would wrap round to an
    // enormous count of blanks.
    return std::string(width > used ? width - used : 0, ' ');
}

// The due-alarm count: anew after any change; otherwise at most once a second,
// and only when the clock has reached the next alarm or was set back (alarms
// are compared with the clock as stored text, so nothing else can move it).
std::optional<std::int64_t> due_alarms(App& app, MainScreenCache& cache,
                                       const OffsetDateTime& now) {
    const auto second =
        std::chrono::floor<std::chrono::seconds>(now.instant()).time_since_epoch().count();
    std::string now_text = format_rfc3339(now);
    auto& last = cache.alarms;
    // Say the last count was at 10:00:00 and the next alarm is at 10:05:00: frames in between
    // reuse it, and the first one at or after 10:05:00 counts again. With no next alarm, only a
    // change or an earlier clock does. A failed count has no `due` and is tried again in the next
    // second.
    const bool stale = !last || last->generation != app.content_generation() ||
                       (last->second != second && (!last->due || now_text < last->now ||
                                                   (last->next && now_text >= *last->next)));
    if (stale) {
        MainScreenCache::AlarmCount count{app.content_generation(), second, std::move(now_text),
                                          std::nullopt, std::nullopt};
        // On failure both fields stay empty, yet the entry is still stored below with its second,
        // so a failing read is not repeated on every frame.
        if (auto alarms = app.document.due_alarms(count.now)) {
            count.due = alarms->count;
            count.next = std::move(alarms->next);
        }
        last = std::move(count);
    }
    return last->due;
}

}  // namespace

void draw_title_bar(tui::Frame& frame, App& app, const ThemePalette& palette,
                    MainScreenCache& cache, tui::Rect band) {
    if (band.empty()) return;
    const OffsetDateTime now = app.clock().now();

    std::string left = "File: " + app.document_path;
    if (!app.settings.description.empty()) left += " — " + app.settings.description;
    std::string right = format_stored_datetime(format_rfc3339(now), app.preferences.date_format,
                                               app.preferences.clock_24h);
    // Uses the same `now` as the clock text, so both describe one moment.
    const std::optional<std::int64_t> alarms = due_alarms(app, cache, now);
    if (alarms && *alarms > 0) right += fmt::format("  ALARM:{}", *alarms);
    left = one_line(left);
    right = one_line(right);
    // The clock and the alarm count always show: a path and description too
    // long for the rest are cut, one blank kept before the clock.
    const std::size_t right_width = text_width(right);
    // With a band of 40 and a right part of 19 cells, a left part over 21 is cut to at most 20.
    // The inner test keeps the subtraction from wrapping when the right part alone fills the band;
    // the left part is then empty.
    if (text_width(left) + right_width > band.width)
        left = cut_to_width(left, band.width > right_width + 1 ? band.width - right_width - 1 : 0);
    std::string first = left + filler(band.width, text_width(left) + right_width) + right;

    std::string second = "View: " + app.current_view().name;
    if (!app.search.empty()) second += "  /" + app.search;
    if (app.learn) second += "  LEARN:" + app.learn->macro_name;

    tui::Paragraph title({tui::Line(std::move(first)), tui::Line(one_line(second))});
    title.with_style(bar_style(palette, true));
    frame.render(title, band);
}

void draw_view_tabs(tui::Frame& frame, App& app, const ThemePalette& palette, tui::Rect band) {
    frame.fill(band, tui::Style::background(palette.list_bg));
    // Cleared before the early return, so that an empty band leaves no tabs of an earlier frame to
    // click.
    app.hit_areas.view_tabs.clear();
    if (band.empty()) return;
    std::uint16_t x = band.x;
    for (std::size_t index = 0; index < app.views.size(); ++index) {
        const std::string name = one_line(app.views[index].name);
        const auto width = static_cast<std::uint16_t>(
            std::min<std::size_t>(text_width(name) + 2, kMaximumTabWidth));
        // The first tab that does not fit whole ends the row, and later views get none even if
        // they are shorter. In a band of 30 from column 0, a 12-cell tab puts the next at 13,
        // where a 19-cell one would end at 32 and is left out.
        if (unsigned{x} + width > band.right()) break;
        const tui::Rect tab{x, band.y, width, 1};
        // Views are taken from the first without gaps, so the area at position k belongs to view
        // k.
        app.hit_areas.view_tabs.push_back(tab);
        const tui::Style style =
            index == app.view_index
                ? tui::Style::colors(palette.bar_bg, fixed_colors::kBarText).with_bold()
                : bar_style(palette, false);
        frame.fill(tab, style);
        frame.buffer().set_text(x, band.y, " " + name + " ", style, tab.right());
        // One blank column between tabs.
        x = tui::saturating_add(tab.right(), 1);
    }
}

void draw_status_line(tui::Frame& frame, const App& app, const ThemePalette& palette,
                      tui::Rect band) {
    if (band.empty()) return;
    const std::string status = one_line(app.status);
    std::string info = fmt::format("{} item(s)", app.items.size());
    const View& view = app.current_view();
    // A selected column beyond the view's columns just leaves the cell part out.
    if (app.selected_column < view.columns.size())
        info += "  Cell: " + one_line(view.columns[app.selected_column].heading);
    // The information text ends one column before the right edge.
    const std::string line =
        " " + status + filler(band.width, text_width(status) + text_width(info) + 2) + info;
    // The 2 in the sum above stands for the leading blank and the free last column: in a band of
    // 80, a status of 10 and an information text of 12 get 56 blanks, 79 cells in all.
    tui::Paragraph paragraph({tui::Line(line)});
    paragraph.with_style(status_style(palette));
    frame.render(paragraph, band);
}

void draw_function_keys(tui::Frame& frame, App& app, const ThemePalette& palette, tui::Rect band) {
    // Emptied even when the bar is hidden, so that no invisible key can be hit.
    app.hit_areas.function_keys.clear();
    if (!app.preferences.show_command_bar || band.empty()) return;
    // Tile k starts at floor(k * W / 10).
    auto edge = [&](unsigned k) {
        // Multiplying before dividing spreads the remainder over the tiles: at a width of 84 the
        // edges are 0, 8, 16, 25 and so on. Edge 10 falls exactly on the band's right end.
        return static_cast<std::uint16_t>(band.x + k * unsigned{band.width} / 10);
    };
    for (unsigned k = 0; k < kFunctionKeyLabels.size(); ++k) {
        const std::uint16_t left = edge(k);
        // Taking the width from the next tile's edge leaves neither gap nor overlap between tiles.
        const tui::Rect tile{left, band.y, static_cast<std::uint16_t>(edge(k + 1) - left),
                             band.height};
        app.hit_areas.function_keys.push_back(tile);
        tui::Paragraph label(
            {tui::Line(fmt::format("F{}", k + 1)), tui::Line(std::string(kFunctionKeyLabels[k]))});
        label.with_style(bar_style(palette, false)).centered();
        frame.render(label, tile);
    }
}

}  // namespace zq::ui
