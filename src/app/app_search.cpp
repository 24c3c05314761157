// A search of the current view. Its statement keeps the items whose text or
// note is LIKE "%{search}%"; narrowing the items listed without a search by
// SQLite's own LIKE test (`sqlite3_strlike`, no escape character, case folded
// as LIKE folds it) keeps the same items in the same order, as the search
// adds a condition to the statement and changes nothing else of it.

#include <fmt/format.h>
#include <sqlite3.h>

#include <utility>

#include "app/app.hpp"

namespace zq {

namespace {

bool like(const std::string& pattern, const std::string& text) {
    return sqlite3_strlike(pattern.c_str(), text.c_str(), 0) == 0;
}

}  // namespace

Result<const App::UnsearchedItems*> App::usable_unsearched(const OffsetDateTime& now) {
    const UnsearchedItems* kept = nullptr;
    if (unsearched_ && unsearched_->view_index == view_index && !views.empty()) {
        ZQ_TRY(bool moved,
               document.view_listing_moves(current_view(), unsearched_->listed_at, now));
        if (!moved) kept = &*unsearched_;
    }
    return kept;
}

Status App::set_search(std::string text) {
    // The kept items are trusted only while no one else changed the document.
    ZQ_TRY_STATUS(follow_other_connections());
    const OffsetDateTime now = clock_.now();
    std::optional<std::int64_t> current_id;
    if (const Item* item = current_item()) current_id = item->id;
    ZQ_TRY(const UnsearchedItems* kept, usable_unsearched(now));
    // The listed items move below; a picker reading them takes its own rows.
    if (auto* picker = mode.get_if<Mode::Prerequisites>()) picker->candidates.copy_rows(items);

    if (text.empty()) {
        search.clear();
        if (kept == nullptr) {
            unsearched_.reset();
            return reload();
        }
        items = std::move(unsearched_->items);
        listed_at_ = unsearched_->listed_at;
        unsearched_.reset();
    } else {
        const std::string pattern = fmt::format("%{}%", text);
        // A pattern past SQLite's limit fails the statement: it is left to fail.
        const int longest_pattern =
            sqlite3_limit(document.connection().handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
        const bool within_limit = pattern.size() <= static_cast<std::size_t>(longest_pattern);
        if (kept == nullptr && search.empty() && within_limit && !views.empty()) {
            ZQ_TRY(bool unsearched, items_list_unsearched(current_view(), now));
            if (unsearched) {
                unsearched_ = UnsearchedItems{std::move(items), listed_at_, view_index};
                kept = &*unsearched_;
            }
        }
        if (kept == nullptr || !within_limit) {
            search = std::move(text);
            unsearched_.reset();
            return reload();
        }
        std::vector<Item> found;
        for (const Item& item : kept->items)
            if (like(pattern, item.text) || like(pattern, item.note)) found.push_back(item);
        items = std::move(found);
        listed_at_ = kept->listed_at;
        search = std::move(text);
    }
    index_items();
    // What is on screen changed, not the content: what is kept stays.
    ++content_generation_;
    keep_current_item(current_id);
    return success();
}

}  // namespace zq
