// Bringing the listed items up to date after a command that changed known items:
// only those items are read again, and each is put back at its place in the
// view's order. A rule run only ever writes rows of its own item, so every other
// listed item is as the last listing read it.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "app/app.hpp"
#include "app/listing_refresh.hpp"
#include "db/view_order.hpp"

namespace zq {

namespace {

// Past this many items a full listing costs no more than placing them one by one.
constexpr std::size_t kMostItemsPlaced = 256;

}  // namespace

Status App::refresh_items(const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> touched(ids);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    if (touched.size() > kMostItemsPlaced || views.empty()) return reload();
    // The rest of the list is as last read only while no one else wrote.
    ZQ_TRY(bool changed_elsewhere, document.changed_elsewhere());
    if (changed_elsewhere) return reload_after_other_connection();

    const OffsetDateTime now = clock_.now();
    ManualPositions manual(document.connection());
    ZQ_TRY(std::optional<ListingChange> change,
           listing_change_at(document, current_view(), search, listed_at_, now, items,
                             item_positions_, touched, manual));
    if (!change) return reload();

    std::optional<std::int64_t> current_id;
    if (const Item* item = current_item()) current_id = item->id;
    // A picker reading the listed items gets rows of its own before they move.
    if (auto* picker = mode.get_if<Mode::Prerequisites>();
        picker && (!change->leaving.empty() || !change->fresh.empty())) {
        picker->candidates.copy_rows(items);
    }
    apply_listing_change(items, item_positions_, touched, std::move(*change));
    listed_at_ = now;
    // What is drawn changed, and the search's kept items are dropped; the
    // listings kept of other views take in the same change.
    ++content_generation_;
    unsearched_.reset();
    refresh_kept_listings(touched, now, manual);
    note_listings_followed();
    keep_current_item(current_id);
    return success();
}

Result<bool> App::items_list_unsearched(const View& view, const OffsetDateTime& now) {
    if (&view != &current_view() || !search.empty()) return false;
    ZQ_TRY(bool moved, document.view_listing_moves(view, listed_at_, now));
    return !moved;
}

Status App::refresh_items_and_created(std::vector<std::int64_t> ids, std::int64_t last_id) {
    // Past the largest id, SQLite picks new ids at random.
    if (last_id == std::numeric_limits<std::int64_t>::max()) return reload();
    ZQ_TRY(std::vector<std::int64_t> created, document.item_ids_after(last_id));
    ids.insert(ids.end(), created.begin(), created.end());
    return refresh_items(ids);
}

void App::refresh_kept_listings(const std::vector<std::int64_t>& touched,
                                const OffsetDateTime& now, ManualPositions& manual) {
    const std::int64_t writes = write_count();
    // The writes since the listings were last made true must be this
    // change's alone: one transaction, ended. Writes that no refresh followed
    // would otherwise go unseen (the current listing, listed afresh at the
    // next full listing, is exposed to them only until then).
    const bool one_change = document.connection().in_autocommit() &&
                            document.commit_count() - followed_commit_count_ <= 1;
    kept_listings_.update_each([&](KeptListing& kept) {
        // A listing kept while writes went unfollowed is dropped too.
        if (!one_change || kept.write_count != followed_write_count_) return false;
        auto taken = take_in_change(kept, touched, now, manual);
        if (!taken || !*taken) return false;
        kept.write_count = writes;
        kept.listed_at = now;
        return true;
    });
}

Result<bool> App::take_in_change(KeptListing& kept, const std::vector<std::int64_t>& touched,
                                 const OffsetDateTime& now, ManualPositions& manual) {
    if (!kept.positions) {
        kept.positions.emplace();
        kept.positions->assign(kept.items);
    }
    ZQ_TRY(std::optional<ListingChange> change,
           listing_change_at(document, kept.view, "", kept.listed_at, now, kept.items,
                             *kept.positions, touched, manual));
    if (!change) return false;
    apply_listing_change(kept.items, *kept.positions, touched, std::move(*change));
    return true;
}

}  // namespace zq
