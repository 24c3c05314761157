#include "db/rule_item_pick.hpp"

#include <optional>

namespace zq {

namespace {

// The visit that adds the id of every state passing `test` to `picked`.
RuleItemVisit picking_into(const RuleItemTest& test, std::vector<std::int64_t>& picked) {
    return [&test, &picked](std::int64_t id, const RuleItemState& state) -> Status {
        if (test(state)) picked.push_back(id);
        return success();
    };
}

// The ranges the walk splits into, none when not worth it. The bounds only
// balance the parts (`reaching_every_id`).
Result<std::vector<IdRange>> walk_ranges(sql::Connection& main, const ReaderPool& readers) {
    ZQ_TRY(std::optional<IdRange> span, item_id_span(main));
    if (!span) return std::vector<IdRange>{};
    return reaching_every_id(readers.split(span->first_id, span->last_id));
}

}  // namespace

Result<std::vector<std::int64_t>> pick_live_rule_items(sql::Connection& main, ReaderPool& readers,
                                                       const RuleItemTest& test) {
    // Without the bounds the walk is left to the main connection.
    const Result<std::vector<IdRange>> ranges = walk_ranges(main, readers);
    if (ranges.ok() && !ranges->empty()) {
        std::vector<std::vector<std::int64_t>> parts(ranges->size());
        const bool read = readers.read_in_parts(
            main, *ranges,
            [&](std::size_t part, const IdRange& ids, sql::Connection& connection) -> Status {
                return each_live_rule_item_state(connection, ids, picking_into(test, parts[part]));
            });
        if (read) {
            std::size_t count = 0;
            for (const auto& part : parts) count += part.size();
            std::vector<std::int64_t> picked;
            picked.reserve(count);
            for (const auto& part : parts) picked.insert(picked.end(), part.begin(), part.end());
            return picked;
        }
    }
    std::vector<std::int64_t> picked;
    ZQ_TRY_STATUS(each_live_rule_item_state(main, picking_into(test, picked)));
    return picked;
}

}  // namespace zq
