#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "db/export/row_export.hpp"
#include "model/records.hpp"
#include "util/local_time.hpp"

namespace zq {

// A stored date-time (RFC 3339 with its offset) as a UTC stamp such as
// 20260105T073000Z, fractions of a second dropped; none when it does not read.
std::optional<std::string> ics_utc_stamp(std::string_view text);

// The iCalendar rule of a recurrence text (FREQ=..., with INTERVAL= and N's
// digits as written for the every form); none for an empty or unknown text.
std::optional<std::string> ics_recurrence_rule(std::string_view recurrence);

// An iCalendar stream of one VTODO per item, in order, every line ended by
// CR LF and never folded. `now` stands in for an item's creation stamp when
// that does not read.
std::string export_ics(std::span<const Item> items, const OffsetDateTime& now);

// The same stream, written as the items come.
class IcsExport final : public RowExport {
public:
    explicit IcsExport(const OffsetDateTime& now);
    void begin(std::string& out) override;
    void add(std::string& out, const Item& item) override;
    void end(std::string& out) override;

private:
    std::string now_stamp_;
};

}  // namespace zq
