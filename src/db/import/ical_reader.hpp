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

// The logical lines of an iCalendar text: physical lines split at line feeds,
// trailing carriage returns removed, and a line starting with a blank or a tab
// appended to the one before it without that character (unfolding).
std::vector<std::string> ics_logical_lines(std::string_view text);

// The complete VTODO and VEVENT components of the text, in file order. Nested
// components are not recognised: their properties act on the enclosing one. A
// component still open at a new BEGIN or at the end of the text is dropped.
std::vector<IcsComponent> read_ics_components(std::string_view text);

}  // namespace zq
