#pragma once

#include <chrono>
#include <functional>

#include "util/local_time.hpp"

namespace zq {

using MonotonicTime = std::chrono::steady_clock::time_point;

// The local calendar date of a wall-clock time.
inline date::year_month_day local_date_of(const OffsetDateTime& time) {
    return date::year_month_day{date::floor<date::days>(time.local)};
}

// Where the session reads the time: the local wall clock (dates, the day check,
// macro #DATE/#TIME) and a monotonic clock (autosave). Tests pass their own.
struct SessionClock {
    std::function<OffsetDateTime()> now;
    std::function<MonotonicTime()> monotonic;

    // The real clocks of the machine.
    static SessionClock system();
};

}  // namespace zq
