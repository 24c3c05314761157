#pragma once

#include <date/date.h>

#include <chrono>
#include <optional>

namespace zq {

using Nanoseconds = std::chrono::nanoseconds;
using SysTime = std::chrono::sys_time<Nanoseconds>;
using LocalTime = date::local_time<Nanoseconds>;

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
