// Bringing the listed items up to date after a command that changed known items:
// only those items are read again, and each is put back at its place in the
// view's order. A rule run only ever writes rows of its own item, so every other
// listed item is as the last listing read it.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "app/app.hpp"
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

    const View& view = current_view();
    const OffsetDateTime now = clock_.now();
    // A window or filter that moved with the clock can take in or drop items
    // that did not change.
    ZQ_TRY(bool moved, document.view_listing_moves(view, listed_at_, now));
    if (moved) return reload();
    std::vector<Item> fresh;
    if (!touched.empty()) {
        ZQ_TRY(fresh, document.list_view_items_among(view, search, now, touched));
    }

    // Where the touched items stand now, ascending.
    std::vector<std::size_t> leaving;
    for (std::int64_t id : touched)
        if (auto position = position_of(id)) leaving.push_back(*position);
    std::sort(leaving.begin(), leaving.end());

    // The list without them, seen through its indexes.
    const std::size_t remaining = items.size() - leaving.size();
    auto remaining_at = [this, &leaving](std::size_t index) -> const Item& {
        for (std::size_t position : leaving) {
            if (position > index) break;
            ++index;
        }
        return items[index];
    };

    // Each item's place among the remaining ones, found before anything
    // changes, so that falling back to a full listing starts from the old list.
    ViewOrder order(view);
    ManualPositions manual(document.connection());
    std::vector<std::size_t> places;
    places.reserve(fresh.size());
    for (std::size_t index = 0; index < fresh.size(); ++index) {
        ZQ_TRY(std::optional<std::size_t> place,
               view_position(order, remaining, remaining_at, fresh[index], manual));
        if (!place) return reload();
        if (index > 0) {
            // Two of them tied are in the order of the narrowed statement, which
            // need not be the order of the full one.
            ZQ_TRY(ViewOrder::Place between, order.compare(fresh[index - 1], fresh[index], manual));
            if (between != ViewOrder::Place::Before) return reload();
        }
        places.push_back(*place);
    }

    std::optional<std::int64_t> current_id;
    if (const Item* item = current_item()) current_id = item->id;
    if (!leaving.empty() || !fresh.empty()) place_items(touched, leaving, std::move(fresh), places);

    listed_at_ = now;
    mark_content_changed();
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

void App::place_items(const std::vector<std::int64_t>& touched,
                      const std::vector<std::size_t>& leaving, std::vector<Item> fresh,
                      const std::vector<std::size_t>& places) {
    // Only the stretch from the first change to the last one (up to `high`)
    // moves; when the list changes length, it runs to the end. Each item is
    // indexed where it is moved to, while it is at hand: at a million items a
    // second pass over the stretch costs as much as the moves.
    const std::size_t old_size = items.size();
    std::size_t high = old_size;
    if (leaving.size() == fresh.size())
        high = std::min(old_size, std::max(leaving.back() + 1, places.back() + leaving.size()));
    if (auto* picker = mode.get_if<Mode::Prerequisites>()) picker->candidates.copy_rows(items);
    for (std::int64_t id : touched) item_positions_.erase(id);
    auto put = [this](std::size_t to, Item&& item) {
        item_positions_.set(item.id, to);
        items[to] = std::move(item);
    };

    // The leaving items are taken out: the later ones of the stretch close up,
    // so that each remaining item stands at its index among the remaining.
    if (!leaving.empty()) {
        std::size_t write = leaving.front();
        std::size_t next = 0;
        for (std::size_t read = leaving.front(); read < high; ++read) {
            if (next < leaving.size() && leaving[next] == read) {
                ++next;
                continue;
            }
            put(write++, std::move(items[read]));
        }
    }
    const std::size_t end = high - leaving.size() + fresh.size();
    if (high == old_size) {
        if (end < old_size) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(end), items.end());
        } else {
            items.resize(end);
        }
    }
    // The fresh items go in from the back, each before the remaining item at
    // its place.
    std::size_t write = end;
    std::size_t read = high - leaving.size();
    for (std::size_t next = fresh.size(); next-- > 0;) {
        while (read > places[next]) {
            --write;
            put(write, std::move(items[--read]));
        }
        put(--write, std::move(fresh[next]));
    }
}

}  // namespace zq
