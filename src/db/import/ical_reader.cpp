#include "db/import/ical_reader.hpp"

#include <algorithm>

#include "db/import/ical_values.hpp"
#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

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

// Whether the rest of the text starts with a continuation line.
bool starts_continuation(std::string_view rest) {
    return !rest.empty() && (rest.front() == ' ' || rest.front() == '\t');
}

}  // namespace

std::string_view IcsLineReader::take_physical_line() {
    const std::string_view rest = text_.substr(offset_);
    // A final line feed ends the last line rather than starting an empty one.
    std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) end = rest.size();
    offset_ += std::min(end + 1, rest.size());
    std::string_view line = rest.substr(0, end);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::optional<std::string_view> IcsLineReader::next() {
    if (offset_ >= text_.size()) return std::nullopt;
    // Only the first line of the text can start with a blank here: every
    // later one that does was taken as a continuation. It starts a line of
    // its own, blank included.
    const std::string_view first = take_physical_line();
    if (!starts_continuation(text_.substr(offset_))) return first;
    unfolded_.assign(first);
    while (starts_continuation(text_.substr(offset_))) {
        unfolded_.append(take_physical_line().substr(1));
    }
    return std::string_view(unfolded_);
}

std::optional<IcsComponent> IcsComponentReader::next() {
    std::optional<IcsComponent> open;
    while (std::optional<std::string_view> line = lines_.next()) {
        if (*line == "BEGIN:VTODO" || *line == "BEGIN:VEVENT") {
            open.emplace();
            continue;
        }
        if (*line == "END:VTODO" || *line == "END:VEVENT") {
            if (open) return open;
            continue;
        }
        if (!open) continue;
        const std::size_t colon = line->find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = line->substr(0, colon);
        name = name.substr(0, name.find(';'));
        apply_property(*open, name, line->substr(colon + 1));
    }
    return std::nullopt;
}

std::vector<std::string> ics_logical_lines(std::string_view text) {
    std::vector<std::string> lines;
    IcsLineReader reader(text);
    while (std::optional<std::string_view> line = reader.next()) lines.emplace_back(*line);
    return lines;
}

std::vector<IcsComponent> read_ics_components(std::string_view text) {
    std::vector<IcsComponent> components;
    IcsComponentReader reader(text);
    while (std::optional<IcsComponent> component = reader.next()) {
        components.push_back(std::move(*component));
    }
    return components;
}

}  // namespace zq
