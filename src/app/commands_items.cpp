// Commands on items: completing, marking, discarding and restoring, emptying the
// trash and opening the prerequisite picker.

#include <algorithm>
#include <string>

#include "app/app.hpp"
#include "app/prerequisite_candidates.hpp"

namespace zq {

Status App::toggle_done_targets() {
    const std::vector<std::int64_t> ids = target_item_ids();
    if (ids.empty()) return success();
    // The next occurrences a completion creates take ids above the largest one.
    ZQ_TRY(std::int64_t last_id, document.last_item_id());
    // Every target, with the occurrences it creates, or none of them.
    ZQ_TRY_STATUS(sql::with_write_transaction(
        document.connection(), [&] { return document.toggle_done(ids, clock_.now()); }));
    marked.clear();
    ZQ_TRY_STATUS(refresh_items_and_created(ids, last_id));
    status = "Updated " + std::to_string(ids.size()) + " item(s)";
    return success();
}

void App::toggle_mark() {
    const Item* item = current_item();
    if (item == nullptr) return;
    // `erase` returns how many ids it removed, so 0 means the item was not marked and gets marked
    // now. The same key thus sets and clears a mark.
    if (marked.erase(item->id) == 0) marked.insert(item->id);
    status = std::to_string(marked.size()) + " item(s) marked";
}

Status App::discard_items(const std::vector<std::int64_t>& ids, bool restore) {
    ZQ_TRY_STATUS(sql::with_write_transaction(
        document.connection(), [&] { return document.discard_items(ids, !restore); }));
    marked.clear();
    ZQ_TRY_STATUS(refresh_items(ids));
    const std::string count = std::to_string(ids.size());
    if (restore)
        status = "Restored " + count + " item(s)";
    else if (settings.trash_policy == TrashPolicy::Immediate)
        status = "Permanently deleted " + count + " item(s)";
    else
        status = "Moved " + count + " item(s) to Trash";
    return success();
}

Status App::empty_trash() {
    ZQ_TRY(std::int64_t removed, document.empty_trash());
    mode = Mode::View{};
    // Marks on items that were just removed are dropped before the reload, so later commands on
    // marked items do not get ids that no longer exist.
    ZQ_TRY_STATUS(forget_removed_marks());
    ZQ_TRY_STATUS(reload());
    status = "Permanently removed " + std::to_string(removed) + " Trash item(s)";
    return success();
}

Status App::open_prerequisites() {
    // The listed items are reused only while no one else changed the document.
    ZQ_TRY_STATUS(follow_other_connections());
    const Item* item = current_item();
    if (item == nullptr) return success();
    const bool has_list_view = std::any_of(
        views.begin(), views.end(), [](const View& view) { return view.kind == ViewKind::List; });
    if (!has_list_view) return success();
    const std::int64_t item_id = item->id;
    ZQ_TRY(PrerequisiteCandidates candidates, prerequisite_entries(item_id));
    mode = Mode::Prerequisites{item_id, std::move(candidates), 0};
    return success();
}

Result<PrerequisiteCandidates> App::prerequisite_entries(std::int64_t item_id) {
    auto list_view = std::find_if(views.begin(), views.end(),
                                  [](const View& view) { return view.kind == ViewKind::List; });
    if (list_view == views.end()) return PrerequisiteCandidates{};
    const OffsetDateTime now = clock_.now();
    ZQ_TRY(bool listed, items_list_unsearched(*list_view, now));
    // The view is on screen: its items are listed already, and are read where
    // they are.
    if (listed) return PrerequisiteCandidates::of_listing(items, item_id);
    ZQ_TRY(std::vector<ItemTextRow> rows, document.list_view_item_texts(*list_view, "", now));
    std::erase_if(rows,
                  [item_id](const ItemTextRow& candidate) { return candidate.id == item_id; });
    return PrerequisiteCandidates(std::move(rows));
}

}  // namespace zq
