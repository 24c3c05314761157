// Parses a filter text and evaluates what parses against a sample item, so the
// parser and the evaluator meet every shape of expression.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"
#include "model/records.hpp"
#include "util/rfc3339.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto filter = zq::parse_filter(text);
    if (!filter) return 0;

    static const zq::OffsetDateTime now = zq::parse_rfc3339("2026-03-29T12:00:00+02:00").value();
    zq::Item item;
    item.id = 7;
    item.text = "Call Ann about the report";
    item.note = "second line\nthird";
    item.priority = 2;
    item.when = "2026-03-30T09:00:00+02:00";
    item.alarm = "2026-03-30T08:45:00+02:00";
    item.value = 12.5;
    item.recurrence = "weekly";
    zq::evaluate_filter(*filter, item, now);
    item.when.reset();
    item.done = "not a date";
    item.value.reset();
    zq::evaluate_filter(*filter, item, now);
    return 0;
}
