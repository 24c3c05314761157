#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/item_positions.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"
#include "util/local_time.hpp"

namespace zq {

// A view's items as listed without a search, left on screen by a switch to
// another view, with what they were true for: the view as stored then, the
// time they were listed at and the count of this connection's writes when the
// view was left.
struct KeptListing {
    View view;
    std::vector<Item> items;
    // The id index of `items`; none when it has to be built again.
    std::optional<ItemPositions> positions;
    OffsetDateTime listed_at;
    std::int64_t write_count = 0;
};

// The listings of the last views shown, so that going back to one lists
// nothing again. At a million items a listing is hundreds of megabytes: only
// `capacity` are kept, the one left last dropping the oldest. With one kept, a
// switch holds no more than it would without: the listing left and the one
// read. A change of known items is taken in by each kept listing as by the
// current one (app_refresh.cpp); any other change of the content makes every
// kept listing stale at once;
// freeing a million items costs more than a frame, so stale ones are freed at
// the next switch, before it lists anything.
class KeptListings {
public:
    static constexpr std::size_t kDefaultCapacity = 1;

    explicit KeptListings(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

    // Keeps `listing` in place of any kept for the same view.
    void keep(KeptListing listing);
    // Takes out the listing kept for the view with this id, if any is kept
    // since the last `mark_stale`.
    std::optional<KeptListing> take(std::int64_t view_id);
    // Calls `update` with each listing that may still be taken, dropping
    // those for which it returns false.
    template <typename Update>
    void update_each(const Update& update) {
        std::erase_if(listings_, [&](Entry& kept) {
            return kept.epoch == epoch_ && !update(kept.listing);
        });
    }
    // None of the listings kept so far may be taken any more.
    void mark_stale() { ++epoch_; }
    // Frees the listings made stale.
    void drop_stale();
    // The listings kept, stale ones included.
    std::size_t size() const { return listings_.size(); }

private:
    struct Entry {
        KeptListing listing;
        std::uint64_t epoch = 0;
    };
    std::size_t capacity_;
    std::uint64_t epoch_ = 0;
    std::vector<Entry> listings_;  // oldest first
};

}  // namespace zq
