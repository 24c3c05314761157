#include "db/presets/preset_dates.hpp"

#include <chrono>

#include "util/rfc3339.hpp"

namespace zq {

namespace {

// Far beyond any workspace's offsets, and well inside the span of years a
// stored date-time can hold, so the day arithmetic never overflows.
constexpr std::int64_t kMaxDayOffset = 36'500;

}  // namespace

Result<std::string> preset_local_datetime(std::int64_t days, std::uint32_t hour,
                                          std::uint32_t minute, const OffsetDateTime& now) {
    if (hour > 23 || minute > 59)
        return Error("preset contains an invalid time");
    constexpr const char* kMissing = "preset date does not exist in the local time zone";
    if (days > kMaxDayOffset || days < -kMaxDayOffset)
        return Error(kMissing);

    const auto today = date::floor<date::days>(now.local);
    const LocalTime wall = today + date::days{static_cast<int>(days)} + std::chrono::hours{hour} +
                           std::chrono::minutes{minute};
    const LocalResolution resolution = resolve_local(wall);
    if (resolution.kind == LocalResolution::Kind::Nonexistent)
        return Error(kMissing);
    return format_rfc3339(resolution.earliest);
}

Result<std::string> preset_local_datetime(std::int64_t days, std::uint32_t hour,
                                          std::uint32_t minute) {
    return preset_local_datetime(days, hour, minute, local_now());
}

}  // namespace zq
