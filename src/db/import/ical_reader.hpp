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
// appended to the one before it without that character (unfolding). It works
// on bytes, so a fold inside a multi-byte character joins the character again.
std::vector<std::string> ics_logical_lines(std::string_view text);

// The complete VTODO and VEVENT components of the logical lines, in file order.
// Nested components are not recognised: their properties act on the enclosing
// one. A component still open at a new BEGIN or at the end is dropped.
std::vector<IcsComponent> ics_components_of_lines(const std::vector<std::string>& lines);

// `ics_components_of_lines` of the text's logical lines.
std::vector<IcsComponent> read_ics_components(std::string_view text);

}  // namespace zq
