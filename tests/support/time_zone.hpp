#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "util/local_time.hpp"

namespace zq::testing {

// Sets the C library's zone for one test and puts UTC back afterwards.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        reload_time_zone();
    }
    ~ScopedTimeZone() {
        setenv("TZ", "UTC", 1);
        reload_time_zone();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
};

// A local wall-clock time.
inline LocalTime wall_time(int year, unsigned month, unsigned day, int hour = 0, int minute = 0) {
    return LocalTime{date::local_days{date::year{year} / month / day}} + std::chrono::hours{hour} +
           std::chrono::minutes{minute};
}

// A wall-clock time placed in the current zone (the earlier instant when repeated).
inline OffsetDateTime local_at(int year, unsigned month, unsigned day, int hour = 0,
                               int minute = 0) {
    return resolve_local(wall_time(year, month, day, hour, minute)).earliest;
}

}  // namespace zq::testing
