#include "db/import/ical_reader.hpp"

#include "db/import/ical_values.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Physical lines split at line feeds; a final line feed ends the last line
// rather than starting an empty one.
template <typename Visit>
void for_each_physical_line(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// Sets one property of the open component; names not listed are ignored.
void apply_property(IcsComponent& component, std::string_view name, std::string_view raw) {
    if (name == "CATEGORIES") {
        component.categories = split_ics_categories(raw);
        return;
    }
    const std::string value = ics_unescape(raw);
    if (name == "SUMMARY") {
        component.summary = value;
    } else if (name == "DESCRIPTION") {
        component.description = value;
    } else if (name == "DTSTART" || name == "DUE") {
        component.when = parse_ics_datetime(value);
    } else if (name == "RRULE") {
        component.recurrence = rrule_to_recurrence(value);
    } else if (name == "PRIORITY") {
        auto priority = parse_i64(value);
        component.priority = priority ? std::optional<std::int64_t>(*priority) : std::nullopt;
    } else if (name == "STATUS") {
        if (nocase_equal(value, "completed")) component.completed = true;
    } else if (name == "COMPLETED") {
        component.completed = true;
        component.completed_at = parse_ics_datetime(value);
    }
}

}  // namespace

std::vector<std::string> ics_logical_lines(std::string_view text) {
    std::vector<std::string> lines;
    for_each_physical_line(text, [&](std::string_view line) {
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool continues = !line.empty() && (line.front() == ' ' || line.front() == '\t');
        if (continues && !lines.empty()) {
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
        }
    });
    return lines;
}

std::vector<IcsComponent> ics_components_of_lines(const std::vector<std::string>& lines) {
    std::vector<IcsComponent> components;
    std::optional<IcsComponent> open;
    for (const std::string& line : lines) {
        if (line == "BEGIN:VTODO" || line == "BEGIN:VEVENT") {
            open.emplace();
            continue;
        }
        if (line == "END:VTODO" || line == "END:VEVENT") {
            if (open) components.push_back(std::move(*open));
            open.reset();
            continue;
        }
        if (!open) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string_view name = std::string_view(line).substr(0, colon);
        name = name.substr(0, name.find(';'));
        apply_property(*open, name, std::string_view(line).substr(colon + 1));
    }
    return components;
}

std::vector<IcsComponent> read_ics_components(std::string_view text) {
    return ics_components_of_lines(ics_logical_lines(text));
}

}  // namespace zq
