/*
 * Works out what the main screen's table shows: the columns that fit, their widths, the cell texts
 * and the list of display rows. build_display_rows turns the view and its item groups into flat
 * rows in the MainScreenCache, adding up footers and percent totals per group; cell_text then
 * renders single cells from that state while a frame is drawn. Two numberings meet here: a
 * column's position in the view, which footers and percent totals use, and its place among the
 * drawn columns, which the widths use.
 */
#include "ui/main_screen_table.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <variant>

#include "date/display.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"
#include "model/view/aggregate_footer.hpp"
#include "model/view/cell.hpp"
#include "model/view/number_format.hpp"
#include "ui/display_text.hpp"
#include "util/unicode.hpp"

namespace zq::ui {

namespace {

constexpr std::size_t kNoRow = MainScreenCache::kNoRow;

std::optional<std::size_t> first_with_field(const View& view, std::string_view field) {
    for (std::size_t i = 0; i < view.columns.size(); ++i)
        if (view.columns[i].field == field) return i;
    return std::nullopt;
}

// The positions of the view's columns drawn in a band of this width.
std::vector<std::size_t> kept_positions(const View& view, std::uint16_t band_width) {
    std::vector<std::size_t> kept(view.columns.size());
    std::iota(kept.begin(), kept.end(), std::size_t{0});
    // A band of 60 over the columns when, item, note gives positions {1, 0}: item comes first
    // although the view lists when before it. Past this line the view has at least three columns,
    // so position 0 exists.
    if (band_width >= kNarrowListWidth || view.columns.size() < 3) return kept;

    const std::size_t first = first_with_field(view, "item").value_or(0);
    kept = {first};
    std::optional<std::size_t> second = first_with_field(view, "when");
    // Without a when column the second place goes to the first column of another field; if there
    // is none, a single column is kept.
    if (!second) {
        for (std::size_t i = 0; i < view.columns.size(); ++i)
            if (view.columns[i].field != view.columns[first].field) {
                second = i;
                break;
            }
    }
    if (second) kept.push_back(*second);
    return kept;
}

std::string with_blanks_for_line_feeds(std::string_view text, std::string_view blank) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += blank;
        else
            out += c;
    }
    return out;
}

std::string shown_datetime(std::optional<std::string_view> stored, const App& app) {
    if (!stored) return {};
    return format_stored_datetime(*stored, app.preferences.date_format, app.preferences.clock_24h);
}

// Counts are remembered per item until the content generation moves, so a redraw does not ask the
// document again. A failed count is stored as 0 and is likewise not retried before the next
// change.
std::int64_t open_prerequisites(App& app, MainScreenCache& cache, std::int64_t item_id) {
    if (cache.prerequisites_generation != app.content_generation()) {
        cache.open_prerequisites.clear();
        cache.prerequisites_generation = app.content_generation();
    }
    auto found = cache.open_prerequisites.find(item_id);
    if (found != cache.open_prerequisites.end()) return found->second;
    // A failed count counts as none.
    auto counted = app.document.count_open_prerequisites(item_id);
    const std::int64_t count = counted ? *counted : 0;
    cache.open_prerequisites.emplace(item_id, count);
    return count;
}

}  // namespace

// The order decides what wins when several apply: a marked item that is done shows "◆". Testing
// prerequisites last also spares marked and done items the document query.
std::string item_marker(const Item& item, App& app, MainScreenCache& cache) {
    if (app.marked.contains(item.id)) return "◆";
    if (item.done) return "✓";
    if (open_prerequisites(app, cache, item.id) >= 1) return "◦";
    return app.preferences.item_marker;
}

namespace {

std::string categories_text(const Item& item) {
    std::string text;
    for (const Category& category : item.categories) {
        if (!text.empty()) text += ' ';
        text += "·" + category.name;
    }
    return text;
}

// The share is of the row's own group, so an item listed in two sections can show two percentages.
// A number of 25 in a total of 200 gives "12.50%"; a missing number or a zero total leaves the
// cell blank.
std::string percent_text(const ScreenColumn& column, const Item& item, const RowGroup& group) {
    if (group.positions.empty() || column.view_position >= group.percent_totals.size()) return {};
    const double total = group.percent_totals[column.view_position];
    const std::optional<double> number = column_numeric_value(column.column, item);
    if (!number || total == 0) return {};
    return fmt::format("{:.2f}%", *number * 100 / total);
}

// One group per section (or one for the whole list), with the items it takes,
// and its footers and percent totals; sums run in item order as the footers
// want.
void fill_groups(std::vector<RowGroup>& groups, const View& view, std::span<const Item> items,
                 const GroupPositions& taken) {
    if (view.sections.empty()) groups.push_back(RowGroup{std::nullopt, {}, {}, {}});
    for (std::size_t s = 0; s < view.sections.size(); ++s) groups.push_back(RowGroup{s, {}, {}, {}});

    // The columns whose numbers a group adds up: for its footer or for its
    // percent cells.
    const std::size_t column_count = view.columns.size();
    // A view column that needs numbers, gathered once so that the item loops skip the other
    // columns. The field column is the position in the view.
    struct Counted {
        std::size_t column;
        ColumnNumbers numbers;
        bool aggregate;
        bool percent;
    };
    std::vector<Counted> counted;
    for (std::size_t c = 0; c < column_count; ++c) {
        const ViewColumn& column = view.columns[c];
        if (column.aggregate != Aggregate::None || column.percent_total)
            counted.push_back(Counted{c, ColumnNumbers(column), column.aggregate != Aggregate::None,
                                      column.percent_total});
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        RowGroup& group = groups[g];
        // Groups beyond the end of taken stay without items. The positions index items unchecked,
        // so taken must have been worked out for this same list.
        if (g < taken.size()) group.positions = taken[g];
        group.percent_totals.assign(column_count, 0.0);
        std::vector<AggregateTally> tallies;
        // tallies runs parallel to counted, not to the view's columns, hence the index k for
        // tallies and entry.column for the totals.
        for (const Counted& entry : counted) tallies.emplace_back(view.columns[entry.column]);
        for (std::size_t k = 0; k < counted.size(); ++k) {
            const Counted& entry = counted[k];
            for (std::size_t position : group.positions) {
                const std::optional<double> number = entry.numbers.of(items[position]);
                if (!number) continue;
                if (entry.aggregate) tallies[k].add(*number);
                if (entry.percent) group.percent_totals[entry.column] += *number;
            }
        }
        group.footers.resize(column_count);
        for (std::size_t k = 0; k < counted.size(); ++k)
            group.footers[counted[k].column] = tallies[k].footer_text();
    }
}

}  // namespace

std::vector<ScreenColumn> screen_columns(const View& view, std::uint16_t band_width) {
    std::vector<ScreenColumn> columns;
    for (std::size_t position : kept_positions(view, band_width)) {
        const ViewColumn& column = view.columns[position];
        columns.push_back(ScreenColumn{column, position, false});
        // Two columns, the first with percent-of-total on, become three entries with view
        // positions 0, 0 and 1.
        if (column.percent_total) columns.push_back(ScreenColumn{column, position, true});
    }
    return columns;
}

// A band of 60 with stored widths 40, 10 and 10 has 58 columns to share after two separators: 38,
// 9 and 9 when rounded down. The first then takes the missing 2 and becomes 40.
std::vector<std::uint16_t> column_widths(std::span<const ScreenColumn> columns,
                                         std::uint16_t band_width) {
    const std::size_t n = columns.size();
    if (n == 0) return {};
    std::vector<std::uint64_t> weights;
    for (const ScreenColumn& column : columns)
        weights.push_back(
            column.percent_companion ? 10u : std::max<std::uint64_t>(column.column.width, 1));
    const std::uint64_t sum_of_weights = std::max<std::uint64_t>(
        std::accumulate(weights.begin(), weights.end(), std::uint64_t{0}), 1);
    const std::uint64_t separators = n - 1;
    // Leaves at least one column per entry even if the band is narrower than its separators; the
    // widths may then add up to more than the band.
    const std::uint64_t usable =
        std::max<std::uint64_t>(band_width > separators ? band_width - separators : 0, n);

    std::vector<std::int64_t> widths;
    std::int64_t total = 0;
    for (std::uint64_t weight : weights) {
        const auto width =
            static_cast<std::int64_t>(std::max<std::uint64_t>(weight * usable / sum_of_weights, 1));
        widths.push_back(width);
        total += width;
    }
    // The first column takes what is left (or gives up what is too much), never
    // going below nothing.
    widths[0] = std::max<std::int64_t>(widths[0] + static_cast<std::int64_t>(usable) - total, 0);

    std::vector<std::uint16_t> result;
    for (std::int64_t width : widths)
        result.push_back(static_cast<std::uint16_t>(std::min<std::int64_t>(width, 65535)));
    return result;
}

std::vector<std::string> column_header_labels(std::span<const ScreenColumn> columns) {
    std::vector<std::string> labels;
    for (const ScreenColumn& column : columns)
        labels.push_back(column.percent_companion ? fmt::format("{} %", column.column.heading)
                                                  : column.column.heading);
    return labels;
}

// Serves headers and footers, which need no style per cell. Column alignment is not applied here,
// so a heading stays as fitted even above a right-aligned column.
tui::Line join_styled_cells(std::span<const std::string> texts,
                            std::span<const std::uint16_t> widths, const tui::Style& style) {
    std::string line;
    for (std::size_t i = 0; i < texts.size() && i < widths.size(); ++i) {
        if (i > 0) line += ' ';
        line += fit_width(one_line(texts[i]), widths[i]);
    }
    return tui::Line({tui::Span(std::move(line), style)});
}

// For "1234" in a width of 9, 5 blanks are missing: right puts 5 in front, center puts 2 in front
// and 3 behind.
std::string align_cell(std::string fitted, std::size_t width, std::string_view alignment) {
    if (alignment != "center" && alignment != "right") return fitted;
    const std::string_view kept = trim_end(fitted);
    const std::size_t used = text_width(kept);
    const std::size_t missing = width > used ? width - used : 0;
    const std::size_t before = alignment == "center" ? missing / 2 : missing;
    return std::string(before, ' ') + std::string(kept) + std::string(missing - before, ' ');
}

std::string cell_text(const ScreenColumn& screen_column, const Item& item, const RowGroup& group,
                      App& app, MainScreenCache& cache) {
    // Tested first because a companion shares the field of its column and would otherwise repeat
    // that column's value.
    if (screen_column.percent_companion) return percent_text(screen_column, item, group);
    const ViewColumn& column = screen_column.column;
    const std::string& field = column.field;
    if (field == "item")
        return item_marker(item, app, cache) + " " + with_blanks_for_line_feeds(item.text, " ");
    if (field == "categories") return categories_text(item);
    if (field == "recurrence") return item.recurrence;
    if (field == "when") return shown_datetime(item.when, app);
    if (field == "done") return shown_datetime(item.done, app);
    if (field == "alarm") return shown_datetime(item.alarm, app);
    if (field == "created") return shown_datetime(item.created_at, app);
    if (field == "updated") return shown_datetime(item.updated_at, app);
    if (field == "date") {
        if (!column.category) return {};
        return shown_datetime(item_date_value(item, *column.category), app);
    }
    if (field == "note")
        return with_blanks_for_line_feeds(item.note,
                                          app.preferences.show_carriage_returns ? "↵ " : " ");
    if (field == "value" || field == "numeric") {
        const std::optional<double> number = column_numeric_value(column, item);
        return number ? format_column_number(column, *number) : std::string();
    }
    if (field == "priority") return std::to_string(item.priority);
    return {};
}

std::vector<std::size_t> section_rows(std::span<const Item> items, const ViewSection& section,
                                      const OffsetDateTime& now) {
    std::vector<std::size_t> positions;
    auto filter = parse_filter(section.filter_expr);
    if (!filter) return positions;
    // Items are judged against the same now, so one list cannot straddle two moments.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (evaluate_filter(*filter, items[i], now)) positions.push_back(i);
    return positions;
}

// With a collapsed first section, a second one holding two items, and footers on, the rows are
// Section, Section, Header, Item, Item, Footer, and item_rows is {3, 4}.
void build_display_rows(MainScreenCache& cache, const View& view, std::span<const Item> items,
                        const GroupPositions& taken, bool footers_shown) {
    cache.groups.clear();
    cache.rows.clear();
    cache.first_row_of_position.assign(items.size(), kNoRow);
    cache.item_rows.clear();
    fill_groups(cache.groups, view, items, taken);

    // Sized once: at a million items, growing by doubling leaves up to half unused.
    std::size_t row_count = 0;
    std::size_t item_row_count = 0;
    // Has to count the same rows that add_rows appends below; a mismatch would cost a reallocation
    // or spare memory, not wrong rows.
    auto count_rows = [&](const RowGroup& group) {
        row_count += 1 + group.positions.size() + (footers_shown ? 1 : 0);
        item_row_count += group.positions.size();
    };
    if (view.sections.empty()) {
        count_rows(cache.groups[0]);
    } else {
        for (std::size_t g = 0; g < cache.groups.size(); ++g) {
            ++row_count;
            if (!view.sections[g].collapsed) count_rows(cache.groups[g]);
        }
    }
    cache.rows.reserve(row_count);
    cache.item_rows.reserve(item_row_count);

    auto add_rows = [&](std::uint32_t group_index) {
        const RowGroup& group = cache.groups[group_index];
        cache.rows.push_back({DisplayRow::Kind::Header, group_index, 0});
        for (std::size_t position : group.positions) {
            // rows.size() before the push is the index the new row will get. Later rows of the
            // same item do not overwrite it, so an item repeated in another section keeps its
            // first row.
            if (cache.first_row_of_position[position] == kNoRow)
                cache.first_row_of_position[position] = cache.rows.size();
            cache.item_rows.push_back(cache.rows.size());
            cache.rows.push_back({DisplayRow::Kind::Item, group_index, position});
        }
        if (footers_shown) cache.rows.push_back({DisplayRow::Kind::Footer, group_index, 0});
    };
    if (view.sections.empty()) {
        add_rows(0);
        return;
    }
    for (std::uint32_t g = 0; g < cache.groups.size(); ++g) {
        cache.rows.push_back({DisplayRow::Kind::Section, g, 0});
        // An item found solely in collapsed sections keeps kNoRow, which draw_table takes as
        // having no current row.
        if (!view.sections[g].collapsed) add_rows(g);
    }
}

}  // namespace zq::ui
