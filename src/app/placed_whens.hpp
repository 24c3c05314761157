#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "filter/filter_eval.hpp"
#include "model/records.hpp"
#include "util/local_time.hpp"

namespace zq {

// Each item's when placed in the local zone, kept by item id with the text it
// was placed from: the section filters of a new reading place only the whens that
// changed since the last one (placing one reads the zone rules, which costs
// more than the rest of a section test).
class PlacedWhens final : public FilterItem::WhenPlacements {
public:
    const std::optional<OffsetDateTime>& place(const Item& item) override;
    // Drops what no longer helps: called before a rebuild over `item_count`
    // items, it forgets every placement once they far outnumber the items.
    void trim(std::size_t item_count);

private:
    struct Placed {
        CompactText text;
        std::optional<OffsetDateTime> local;
    };
    std::unordered_map<std::int64_t, Placed> by_id_;
    static inline const std::optional<OffsetDateTime> kUndated{};
};

}  // namespace zq
