#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/records.hpp"

namespace zq {

// Where each listed item stands in the list, by id. Item ids are mostly the
// small, dense numbers SQLite hands out, so they index an array: rewriting the
// places of half a million items after a change then costs a pass over
// memory, not half a million hash lookups. Ids outside the array (negative,
// far beyond the largest listed one, or created after the last full listing)
// go to a hash table.
class ItemPositions {
public:
    // Every item of `items` at its index; nothing else.
    void assign(const std::vector<Item>& items);

    std::optional<std::size_t> find(std::int64_t id) const {
        if (in_array(id)) {
            const std::size_t position = by_id_[static_cast<std::size_t>(id)];
            if (position == kNone) return std::nullopt;
            return position;
        }
        auto found = others_.find(id);
        if (found == others_.end()) return std::nullopt;
        return found->second;
    }

    void set(std::int64_t id, std::size_t position) {
        if (in_array(id))
            by_id_[static_cast<std::size_t>(id)] = position;
        else
            others_[id] = position;
    }

    void erase(std::int64_t id) {
        if (in_array(id))
            by_id_[static_cast<std::size_t>(id)] = kNone;
        else
            others_.erase(id);
    }

private:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    bool in_array(std::int64_t id) const {
        return id >= 0 && static_cast<std::uint64_t>(id) < by_id_.size();
    }

    std::vector<std::size_t> by_id_;
    std::unordered_map<std::int64_t, std::size_t> others_;
};

}  // namespace zq
