/*
 * Turns items into an iCalendar stream in which a date or recurrence that cannot be read costs its
 * own line, not the export. IcsExport is called as begin, then add per item, then end, and appends
 * to the caller's string. Its one piece of state is the stamp of the current time, made at
 * construction, so items that fall back on it share the same value. export_ics drives the same
 * class over a list, which keeps the two ways of exporting alike.
 */
#include "db/export/ics_export.hpp"

#include <date/date.h>
#include <fmt/format.h>

#include "date/recurrence/recurrence.hpp"
#include "db/export/escapers.hpp"
#include "util/rfc3339.hpp"

namespace zq {

namespace {

std::string utc_stamp(SysTime instant) {
    // Flooring to whole seconds matters because %S would otherwise print the fraction as well. For
    // example 08:30:00.75 at +01:00 is the instant 07:30:00.75 UTC and ends in T073000Z.
    return date::format("%Y%m%dT%H%M%SZ", date::floor<std::chrono::seconds>(instant));
}

std::string_view frequency(RecurrenceUnit unit) {
    switch (unit) {
        case RecurrenceUnit::Days:
            return "DAILY";
        case RecurrenceUnit::Weeks:
            return "WEEKLY";
        case RecurrenceUnit::Months:
            return "MONTHLY";
        case RecurrenceUnit::Years:
            return "YEARLY";
    }
    // Reached by a unit value that has no case above.
    return "DAILY";
}

// The line goes out as given, so free text has to pass through ics_escape before it gets here.
void append_line(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

void append_todo(std::string& out, const Item& item, const std::string& now_stamp) {
    append_line(out, "BEGIN:VTODO");
    // Built from the item's id alone, so exporting an item again gives the same UID and a calendar
    // can recognise it.
    append_line(out, fmt::format("UID:zelvor-{}@local", item.id));
    append_line(out, "DTSTAMP:" + ics_utc_stamp(item.created_at).value_or(now_stamp));
    append_line(out, "SUMMARY:" + ics_escape(item.text));
    if (!item.note.empty())
        append_line(out, "DESCRIPTION:" + ics_escape(item.note));
    if (item.when) {
        // A due date that does not read is left out; the item itself is still written.
        if (std::optional<std::string> due = ics_utc_stamp(*item.when)) {
            append_line(out, "DUE:" + *due);
        }
    }
    append_line(out, fmt::format("PRIORITY:{}", item.priority));
    if (!item.categories.empty()) {
        // Joined by position, so a category with an empty name keeps its comma.
        std::string names;
        for (std::size_t index = 0; index < item.categories.size(); ++index) {
            if (index > 0)
                names += ',';
            // Each name is escaped before joining, so the commas between names remain separators.
            // The names Home, an empty one and Work give Home,,Work.
            names += ics_escape(item.categories[index].name);
        }
        append_line(out, "CATEGORIES:" + names);
    }
    if (std::optional<std::string> rule = ics_recurrence_rule(item.recurrence)) {
        append_line(out, "RRULE:" + *rule);
    }
    // Having a completion text is what marks the item completed. If that text does not read as a
    // date-time, the status stays COMPLETED and just the COMPLETED line is missing.
    if (item.done) {
        append_line(out, "STATUS:COMPLETED");
        if (std::optional<std::string> completed = ics_utc_stamp(*item.done)) {
            append_line(out, "COMPLETED:" + *completed);
        }
    } else {
        append_line(out, "STATUS:NEEDS-ACTION");
    }
    append_line(out, "END:VTODO");
}

}  // namespace

std::optional<std::string> ics_utc_stamp(std::string_view text) {
    Result<OffsetDateTime> time = parse_rfc3339(text);
    if (!time.ok())
        return std::nullopt;
    return utc_stamp(time->instant());
}

std::optional<std::string> ics_recurrence_rule(std::string_view recurrence) {
    // The recurrence reader trims, lower-cases and matches the every form with
    // the shared pattern; anything it refuses has no rule.
    Result<Recurrence> parsed = parse_recurrence(recurrence);
    if (!parsed.ok())
        return std::nullopt;
    switch (parsed->kind) {
        case RecurrenceKind::Daily:
            return "FREQ=DAILY";
        case RecurrenceKind::Weekly:
            return "FREQ=WEEKLY";
        case RecurrenceKind::Monthly:
            return "FREQ=MONTHLY";
        case RecurrenceKind::Yearly:
            return "FREQ=YEARLY";
        case RecurrenceKind::Weekdays:
            return "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
        case RecurrenceKind::Every:
            // The interval is copied as text, so no number conversion can overflow or reshape it:
            // the unit Weeks with the interval text 2 gives FREQ=WEEKLY;INTERVAL=2.
            return fmt::format("FREQ={};INTERVAL={}", frequency(parsed->unit),
                               parsed->interval_text);
    }
    return std::nullopt;
}

IcsExport::IcsExport(const OffsetDateTime& now) : now_stamp_(utc_stamp(now.instant())) {}

void IcsExport::begin(std::string& out) {
    append_line(out, "BEGIN:VCALENDAR");
    append_line(out, "VERSION:2.0");
    append_line(out, "PRODID:-//Zelvor Quandrel//EN");
    append_line(out, "CALSCALE:GREGORIAN");
}

void IcsExport::add(std::string& out, const Item& item) {
    append_todo(out, item, now_stamp_);
}

void IcsExport::end(std::string& out) {
    append_line(out, "END:VCALENDAR");
}

std::string export_ics(std::span<const Item> items, const OffsetDateTime& now) {
    IcsExport ics(now);
    std::string out;
    ics.begin(out);
    for (const Item& item : items) ics.add(out, item);
    ics.end(out);
    return out;
}

}  // namespace zq
