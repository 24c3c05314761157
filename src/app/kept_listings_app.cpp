// Going back to a view shown before: its listing, kept when it was left, is
// taken again while it is what listing the view now gives. It is that while no
// one wrote to the document since (this connection's write count is as it was
// and another connection's commits were followed, or each change since was
// taken in as the current listing took it in, app_refresh.cpp), the view is
// stored as it was, and the time since it was listed cannot have changed what
// it lists.

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "app/app.hpp"

namespace zq {

std::int64_t App::write_count() {
    return sqlite3_total_changes64(document.connection().handle());
}

void App::note_listings_followed() {
    followed_write_count_ = write_count();
    followed_commit_count_ = document.commit_count();
}

void App::keep_current_listing() {
    if (views.empty() || view_index >= views.size()) return;
    // A picker reading the listed items gets rows of its own before they move.
    if (auto* picker = mode.get_if<Mode::Prerequisites>()) picker->candidates.copy_rows(items);
    const View& view = views[view_index];
    if (search.empty()) {
        kept_listings_.keep(KeptListing{view, std::move(items), std::move(item_positions_),
                                        listed_at_, write_count()});
    } else if (unsearched_ && unsearched_->view_index == view_index) {
        kept_listings_.keep(KeptListing{view, std::move(unsearched_->items), std::nullopt,
                                        unsearched_->listed_at, write_count()});
        unsearched_.reset();
    }
    items.clear();
    item_positions_ = ItemPositions{};
}

Result<std::optional<KeptListing>> App::usable_kept_listing(std::optional<KeptListing> kept,
                                                            const View& view,
                                                            const OffsetDateTime& now) {
    if (!kept) return kept;
    if (kept->view != view || kept->write_count != write_count())
        return std::optional<KeptListing>{};
    ZQ_TRY(bool moved, document.view_listing_moves(view, kept->listed_at, now));
    if (moved) return std::optional<KeptListing>{};
    return kept;
}

Status App::show_view(std::size_t index) {
    // The kept listings are true only once another connection's commits are followed.
    ZQ_TRY_STATUS(follow_other_connections());
    std::optional<std::int64_t> current_id;
    if (const Item* item = current_item()) current_id = item->id;
    // Freed before anything is listed, so that no more than the kept ones are held.
    kept_listings_.drop_stale();
    // The listing of the view gone to is taken out before the one left is
    // kept, which could push it out.
    std::optional<KeptListing> kept;
    if (!views.empty()) kept = kept_listings_.take(views[std::min(index, views.size() - 1)].id);
    keep_current_listing();
    search.clear();
    view_index = index;

    ZQ_TRY(views, document.load_views());
    ZQ_TRY(categories, document.list_categories());
    if (views.empty()) return Error("the document has no views");
    view_index = std::min(view_index, views.size() - 1);

    const OffsetDateTime now = clock_.now();
    ZQ_TRY(kept, usable_kept_listing(std::move(kept), views[view_index], now));
    if (kept) {
        items = std::move(kept->items);
        listed_at_ = kept->listed_at;
        if (kept->positions) {
            item_positions_ = std::move(*kept->positions);
        } else {
            index_items();
        }
    } else {
        ZQ_TRY(items, document.list_view_items(views[view_index], search, now));
        listed_at_ = now;
        index_items();
    }
    // What is on screen changed, not the content: the kept listings stay.
    ++content_generation_;
    unsearched_.reset();

    const std::size_t column_count = views[view_index].columns.size();
    selected_column = std::min(selected_column, column_count == 0 ? 0 : column_count - 1);
    note_listings_followed();
    keep_current_item(current_id);
    return success();
}

}  // namespace zq
