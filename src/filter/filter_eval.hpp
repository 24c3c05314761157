#pragma once

#include <optional>
#include <string_view>

#include "filter/filter_expr.hpp"
#include "model/records.hpp"
#include "util/error.hpp"
#include "util/local_time.hpp"

namespace zq {

// Whether the item matches. `now` is the current local time, which the due and
// overdue predicates compare with; evaluation never fails.
bool evaluate_filter(const FilterExpr& expr, const Item& item, const OffsetDateTime& now);

// One item as filters read it, for trying several filters on the same item:
// what costs to work out (its when placed in the local zone) is worked out at
// most once. The item must outlive it.
class FilterItem {
public:
    // Where a caller keeps the items' whens placed in the local zone across
    // many readings: `place` gives `parse_stored_local` of the item's when (none
    // when undated), kept where it stays until the reading ends.
    class WhenPlacements {
    public:
        virtual const std::optional<OffsetDateTime>& place(const Item& item) = 0;

    protected:
        ~WhenPlacements() = default;
    };

    explicit FilterItem(const Item& item) : item_(item) {}
    FilterItem(const Item& item, WhenPlacements& placements)
        : item_(item), placements_(&placements) {}
    const Item& item() const { return item_; }
    // `parse_stored_local` of the item's when; none when undated.
    const std::optional<OffsetDateTime>& local_when() const;

private:
    const Item& item_;
    WhenPlacements* placements_ = nullptr;
    mutable const std::optional<OffsetDateTime>* placed_ = nullptr;
    mutable std::optional<std::optional<OffsetDateTime>> local_when_;
};

// `evaluate_filter` on an item read through `FilterItem`.
bool evaluate_filter(const FilterExpr& expr, const FilterItem& item, const OffsetDateTime& now);

// Parses the text and evaluates it against one item.
Result<bool> filter_matches_text(std::string_view text, const Item& item,
                                 const OffsetDateTime& now);

// A stored date-time read as its wall-clock time placed in the local zone (the
// stored offset is dropped): the earlier instant when the wall time is
// ambiguous, none in a gap or when the text does not read.
std::optional<OffsetDateTime> parse_stored_local(std::string_view text);

// True when `time` is earlier than `now`.
bool is_before_now(const OffsetDateTime& time, const OffsetDateTime& now);

}  // namespace zq
