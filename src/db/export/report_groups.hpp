#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "model/records.hpp"
#include "model/view/view_section.hpp"
#include "util/local_time.hpp"

namespace zq {

// The items of one table of a report: a heading (empty for the single group
// of a view without sections) and the positions of its items in the view's
// list, in that list's order.
struct ReportGroup {
    std::string heading;
    std::vector<std::size_t> rows;

    bool operator==(const ReportGroup&) const = default;
};

// The items that the section's filter selects. A filter that no longer parses
// selects nothing, so its section shows an empty table rather than failing the
// report. `now` is the local time the due and overdue predicates compare with.
ReportGroup section_group(const ViewSection& section, std::span<const Item> items,
                          const OffsetDateTime& now);

// One group per section, in section order (an item may be in several or in
// none; collapsing plays no part); without sections one unnamed group of
// every item.
std::vector<ReportGroup> section_items(std::span<const ViewSection> sections,
                                       std::span<const Item> items, const OffsetDateTime& now);

}  // namespace zq
