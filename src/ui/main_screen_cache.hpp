#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>


namespace zq::ui {

// The rows one section (or, in a view without sections, the whole list) puts
// on screen, with what its footer and percent cells need.
struct RowGroup {
    std::optional<std::size_t> section;  // index into the view's sections; none: whole list
    std::vector<std::size_t> positions;  // positions in the App's items, in list order
    std::vector<std::string> footers;    // per view column: its aggregate text
    std::vector<double> percent_totals;  // per view column: the sum of its numbers
};

// One line of the item list before scrolling.
struct DisplayRow {
    enum class Kind : std::uint8_t { Section, Header, Item, Footer };
    Kind kind = Kind::Item;
    std::uint32_t group = 0;   // index into the groups
    std::size_t position = 0;  // Item: the item's position in the App's items
};

// The main screen's work kept between frames, so that an idle frame costs what
// is visible: display rows, section membership and footers are rebuilt only
// when the App's content changes or the minute moves on (date filters follow
// the clock); open-prerequisite counts are kept per item drawn until the next
// change; due alarms are counted after a change, and otherwise at most once a
// second and only once the clock has reached the next alarm.
struct MainScreenCache {
    struct RowsKey {
        std::uint64_t generation = 0;
        std::int64_t minute = 0;
        std::size_t view_index = 0;
        std::size_t item_count = 0;
        bool footers_shown = false;
        bool operator==(const RowsKey&) const = default;
    };
    std::optional<RowsKey> rows_key;
    std::vector<RowGroup> groups;
    std::vector<DisplayRow> rows;
    // Per item position: the index of its first item row; kNoRow when it has none.
    static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
    std::vector<std::size_t> first_row_of_position;
    // The index of each item row among the display rows, in drawn order (the
    // App's `drawn_row` counts these).
    std::vector<std::size_t> item_rows;
    // The current item of the last frame, its view and how far below the top
    // of the band it was drawn: after a change it is drawn there again.
    struct DrawnCurrent {
        std::int64_t item_id = 0;
        std::size_t view_index = 0;
        std::size_t offset = 0;
    };
    std::optional<DrawnCurrent> drawn_current;

    // The datebook's lines, laid out again only when the content, the view or
    // the date format changes: a date line before the first item of each date,
    // then a line per item.
    struct DatebookKey {
        std::uint64_t generation = 0;
        std::size_t view_index = 0;
        std::size_t item_count = 0;
        std::string date_format;
        bool clock_24h = true;
        bool operator==(const DatebookKey&) const = default;
    };
    struct DatebookLine {
        bool date_line = false;
        std::size_t position = 0;  // item line: the item's position in the App's items
        std::string text;          // the date, or the item's time
    };
    std::optional<DatebookKey> datebook_key;
    std::vector<DatebookLine> datebook_lines;
    std::vector<std::size_t> datebook_line_of_position;

    std::optional<std::uint64_t> prerequisites_generation;
    std::unordered_map<std::int64_t, std::int64_t> open_prerequisites;

    // The last due-alarm count: when it was taken, and the next alarm to come,
    // before which only a change (or the clock set back) can move it.
    struct AlarmCount {
        std::uint64_t generation = 0;
        std::int64_t second = 0;
        std::string now;                  // the clock as stored text
        std::optional<std::string> next;  // the next alarm's stored text
        std::optional<std::int64_t> due;  // none when the count failed
    };
    std::optional<AlarmCount> alarms;
};

}  // namespace zq::ui
