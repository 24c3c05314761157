#pragma once

#include <string>

#include "model/settings_kinds.hpp"

namespace zq {

// What reading a date phrase needs from the document settings. The times are
// 24-hour "HH:MM" texts, read only when a phrase uses them.
struct DatePhraseSettings {
    std::string default_time = "09:00";        // a phrase that names no time
    std::string morning_time = "09:00";        // "morning"
    std::string afternoon_time = "13:00";      // "afternoon"
    std::string evening_time = "18:00";        // "evening" and "tonight"
    DateOrder date_order = DateOrder::Ymd;     // order of the three numbers of 5/1/2026
    WeekStart week_start = WeekStart::Monday;  // first day of "this week" and "next week"
};

}  // namespace zq
