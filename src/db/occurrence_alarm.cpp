#include "db/occurrence_alarm.hpp"

#include "util/local_time.hpp"
#include "util/rfc3339.hpp"

namespace zq {

namespace {

// The wall-clock span that stored texts can hold.
bool within_stored_years(LocalTime wall) {
    const LocalTime first{date::local_days{date::year{kFirstStoredYear} / 1 / 1}};
    const LocalTime past_last{date::local_days{date::year{kLastStoredYear + 1} / 1 / 1}};
    return wall >= first && wall < past_last;
}

}  // namespace

std::optional<std::string> next_occurrence_alarm(std::optional<std::string_view> alarm,
                                                 std::string_view when,
                                                 std::string_view next_when) {
    if (!alarm) return std::nullopt;
    auto alarm_time = parse_rfc3339(*alarm);
    auto when_time = parse_rfc3339(when);
    auto next_time = parse_rfc3339(next_when);
    if (!alarm_time || !when_time || !next_time) return std::nullopt;

    // Checked arithmetic, so no pair of texts can overflow the tick count.
    TimeTick::rep lead = 0;
    TimeTick::rep shifted = 0;
    if (__builtin_sub_overflow(alarm_time->local.time_since_epoch().count(),
                               when_time->local.time_since_epoch().count(), &lead) ||
        __builtin_add_overflow(next_time->local.time_since_epoch().count(), lead, &shifted)) {
        return std::nullopt;
    }
    const LocalTime wall{TimeTick{shifted}};
    if (!within_stored_years(wall)) return std::nullopt;
    // An alarm time skipped by a clock change gives no alarm (unlike the next
    // when date, which moves on by the gap); a repeated one takes the earlier.
    auto placed = resolve_local_earliest(wall);
    if (!placed) return std::nullopt;
    return format_rfc3339(*placed);
}

}  // namespace zq
