#pragma once

// The items of the report fixture and three more for dates, stored values and
// special numbers, shared by the csv and json writer tests.

#include <limits>
#include <string>
#include <vector>

#include "db/export/report_fixture.hpp"

namespace zq::table_fixture {

inline ItemValue date_value(std::int64_t id, std::string name, std::string date) {
    ItemValue value;
    value.category_id = id;
    value.category_name = std::move(name);
    value.kind = CategoryKind::Date;
    value.date = std::move(date);
    value.assignment = "explicit";
    return value;
}

inline ItemValue hours(double number) {
    return report_fixture::hours(number);
}

// The report fixture (sections, aggregates, a percentage column, a note with
// quotes and one with a line break, non-ASCII text, a value of an excluded
// category) and three items for dates, stored values and special numbers.
inline std::vector<Item> fixture_items() {
    std::vector<Item> items = report_fixture::items();

    Item dated = report_fixture::item(5, "Tab\there\r\nend", 4);
    dated.alarm = "2026-02-01T08:00:00+01:00";
    dated.value = 8.0;
    ItemValue empty = date_value(9, "Odd", "");
    empty.date.reset();
    dated.values = {date_value(8, "Due", "2026-02-03T00:00:00+01:00"), hours(7.5), empty};
    dated.categories = {report_fixture::category(8, "Due", CategoryKind::Date),
                        report_fixture::kHours};
    items.push_back(dated);

    Item large = report_fixture::item(6, "", 1);
    large.value = -0.0;
    large.values = {hours(1e21)};
    large.recurrence = "daily";
    items.push_back(large);

    Item odd = report_fixture::item(7, "\x01\x1f", 2);
    odd.value = std::numeric_limits<double>::quiet_NaN();
    odd.values = {hours(-std::numeric_limits<double>::infinity())};
    items.push_back(odd);
    return items;
}

}  // namespace zq::table_fixture
