// Reads a calendar file's text into components, and every value through the
// date-time and recurrence readers the import uses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/import/ical_reader.hpp"
#include "db/import/ical_values.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zq::read_ics_components(text);
    for (const std::string& line : zq::ics_logical_lines(text)) {
        const std::string_view value = std::string_view(line).substr(line.find(':') + 1);
        zq::parse_ics_datetime(value);
        zq::rrule_to_recurrence(value);
        zq::split_ics_categories(value);
    }
    return 0;
}
