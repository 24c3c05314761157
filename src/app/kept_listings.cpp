/*
 * Holds listings by view id, each stamped with the epoch it was kept in; raising the epoch retires
 * them all without freeing any.
 */
#include "app/kept_listings.hpp"

#include <algorithm>
#include <utility>

namespace zq {

void KeptListings::keep(KeptListing listing) {
    std::erase_if(listings_, [&](const Entry& kept) {
        return kept.epoch != epoch_ || kept.listing.view.id == listing.view.id;
    });
    // With no capacity, the erase below would run on an empty vector.
    if (capacity_ == 0) return;
    // Stale entries are already gone, so this drops a listing that could still be taken.
    if (listings_.size() == capacity_) listings_.erase(listings_.begin());
    listings_.push_back(Entry{std::move(listing), epoch_});
}

std::optional<KeptListing> KeptListings::take(std::int64_t view_id) {
    auto found = std::find_if(listings_.begin(), listings_.end(), [&](const Entry& kept) {
        return kept.epoch == epoch_ && kept.listing.view.id == view_id;
    });
    if (found == listings_.end()) return std::nullopt;
    std::optional<KeptListing> taken(std::move(found->listing));
    listings_.erase(found);
    return taken;
}

void KeptListings::drop_stale() {
    std::erase_if(listings_, [&](const Entry& kept) { return kept.epoch != epoch_; });
}

}  // namespace zq
