#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// One to-do or event read from an iCalendar file, before it becomes an item.
struct IcsComponent {
    std::string summary;
    std::string description;
    std::optional<std::string> when;  // stored date-time text (DTSTART, DUE)
    std::string recurrence;           // recurrence text, empty for none (RRULE)
    std::optional<std::int64_t> priority;
    std::vector<std::string> categories;
    bool completed = false;
    std::optional<std::string> completed_at;

    bool operator==(const IcsComponent&) const = default;
};

// The logical lines of an iCalendar text, one at a time: physical lines split
// at line feeds, trailing carriage returns removed, and a line starting with a
// blank or a tab appended to the one before it without that character
// (unfolding). It works on bytes, so a fold inside a multi-byte character
// joins the character again. A line that needs no unfolding is a view of the
// text; only a folded one is copied.
class IcsLineReader {
public:
    explicit IcsLineReader(std::string_view text) : text_(text) {}

    // The next logical line, valid until the next call; none after the last.
    std::optional<std::string_view> next();

private:
    // The physical line at the offset without its trailing carriage returns;
    // the offset moves past its line feed.
    std::string_view take_physical_line();

    std::string_view text_;
    std::size_t offset_ = 0;
    std::string unfolded_;
};

// The complete VTODO and VEVENT components of an iCalendar text, one at a
// time in file order, read as the text's logical lines go by. Nested
// components are not recognised: their properties act on the enclosing one. A
// component still open at a new BEGIN or at the end is dropped.
class IcsComponentReader {
public:
    explicit IcsComponentReader(std::string_view text) : lines_(text) {}

    // The next complete component; none after the last.
    std::optional<IcsComponent> next();

private:
    IcsLineReader lines_;
};

// Every logical line of the text (see `IcsLineReader`).
std::vector<std::string> ics_logical_lines(std::string_view text);

// Every component of the text (see `IcsComponentReader`).
std::vector<IcsComponent> read_ics_components(std::string_view text);

}  // namespace zq
