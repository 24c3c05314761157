#include "util/local_time.hpp"

#include <ctime>

namespace zq {

using std::chrono::seconds;

seconds local_offset_at(SysTime instant) {
    auto whole = std::chrono::floor<seconds>(instant).time_since_epoch().count();
    std::time_t time = static_cast<std::time_t>(whole);
    std::tm parts{};
    if (localtime_r(&time, &parts) == nullptr) return seconds{0};
    return seconds{parts.tm_gmtoff};
}

OffsetDateTime to_local(SysTime instant) {
    auto offset = local_offset_at(instant);
    return OffsetDateTime{LocalTime{instant.time_since_epoch() + offset}, offset};
}

OffsetDateTime local_now() {
    return to_local(std::chrono::time_point_cast<TimeTick>(std::chrono::system_clock::now()));
}

LocalResolution resolve_local(LocalTime wall) {
    // The offsets in force a day either side cover every zone transition near
    // the wall time; try each as the offset of the wanted instant.
    const auto day = std::chrono::hours{24};
    auto as_if_utc = SysTime{wall.time_since_epoch()};
    seconds before = local_offset_at(as_if_utc - day);
    seconds after = local_offset_at(as_if_utc + day);

    auto fits = [&](seconds offset) {
        SysTime instant{wall.time_since_epoch() - offset};
        return local_offset_at(instant) == offset;
    };
    bool before_fits = fits(before);
    bool after_fits = before != after && fits(after);

    LocalResolution result;
    if (before_fits && after_fits) {
        // Two instants: the larger offset is the earlier instant.
        seconds early = before > after ? before : after;
        seconds late = before > after ? after : before;
        result.kind = LocalResolution::Kind::Ambiguous;
        result.earliest = OffsetDateTime{wall, early};
        result.latest = OffsetDateTime{wall, late};
        return result;
    }
    if (before_fits || after_fits) {
        result.earliest = OffsetDateTime{wall, before_fits ? before : after};
        result.latest = result.earliest;
        return result;
    }
    // In a gap: read the wall time with the offset before the gap, which lands
    // the same distance past the gap's end.
    result.kind = LocalResolution::Kind::Nonexistent;
    result.earliest = to_local(SysTime{wall.time_since_epoch() - before});
    result.latest = result.earliest;
    return result;
}

std::optional<OffsetDateTime> resolve_local_earliest(LocalTime wall) {
    auto resolution = resolve_local(wall);
    if (resolution.kind == LocalResolution::Kind::Nonexistent) return std::nullopt;
    return resolution.earliest;
}

void reload_time_zone() { tzset(); }

}  // namespace zq
