#pragma once

#include <date/date.h>

#include <chrono>
#include <optional>

namespace zq {

// Date-times are counted in microseconds since 1970 in 64 bits, which spans far
// more than the years 0000-9999 that RFC 3339 texts can write.
using TimeTick = std::chrono::microseconds;
using SysTime = std::chrono::sys_time<TimeTick>;
using LocalTime = date::local_time<TimeTick>;

// The years a stored date-time text can hold; computed dates stay inside them.
inline constexpr int kFirstStoredYear = 0;
inline constexpr int kLastStoredYear = 9999;

// A wall-clock time together with its offset from UTC (local = UTC + offset),
// as RFC 3339 texts carry it.
struct OffsetDateTime {
    LocalTime local{};
    std::chrono::seconds offset{0};

    SysTime instant() const { return SysTime{local.time_since_epoch() - offset}; }
    bool operator==(const OffsetDateTime&) const = default;
};

// Offset of the C library's local zone (TZ) at an instant.
std::chrono::seconds local_offset_at(SysTime instant);

// The instant as local wall-clock time with its offset.
OffsetDateTime to_local(SysTime instant);

// The current local time from the real-time clock.
OffsetDateTime local_now();

// How a local wall-clock time maps to instants in the local zone.
struct LocalResolution {
    enum class Kind { Unique, Ambiguous, Nonexistent };
    Kind kind = Kind::Unique;
    // Unique: the one instant. Ambiguous: the earlier instant. Nonexistent: the
    // time moved forward by the length of the gap.
    OffsetDateTime earliest;
    // Ambiguous: the later instant; otherwise equal to `earliest`.
    OffsetDateTime latest;
};
LocalResolution resolve_local(LocalTime wall);

// The earlier instant of a unique or ambiguous wall-clock time; none in a gap.
std::optional<OffsetDateTime> resolve_local_earliest(LocalTime wall);

// Re-reads TZ; tests call it after changing the zone.
void reload_time_zone();

}  // namespace zq
