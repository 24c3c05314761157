/*
 * Moves items into and out of the trash and deletes them for good. The trash policy decides when:
 * Immediate deletes in discard_items, OnClose in close_maintenance, and otherwise rows stay marked
 * discarded until empty_trash is called.
 */
#include <cstdint>
#include <vector>

#include "db/document.hpp"
#include "util/rfc3339.hpp"

namespace zq {

namespace {

// Restoring changes updated_at as well. An id without a row matches nothing, which SQL doesn't
// treat as an error.
Status set_discarded(sql::Connection& connection, std::int64_t id, bool discarded) {
    ZQ_TRY(auto update,
           connection.prepare("UPDATE items SET discarded=?1,updated_at=?2 WHERE id=?3"));
    update.bind_all(discarded, now_rfc3339(), id);
    return update.run();
}

}  // namespace

Status Document::discard_items(const std::vector<std::int64_t>& ids, bool discard) {
    // Restoring never deletes, whatever the policy.
    if (!discard) {
        for (std::int64_t id : ids) ZQ_TRY_STATUS(set_discarded(connection_, id, false));
        return success();
    }
    // Read once, so the whole batch follows one policy.
    ZQ_TRY(DocumentSettings settings, load_settings());
    for (std::int64_t id : ids) {
        if (settings.trash_policy == TrashPolicy::Immediate) {
            // The schema's cascades remove assignments, values and links.
            ZQ_TRY(auto remove, connection_.prepare("DELETE FROM items WHERE id=?1"));
            remove.bind(1, id);
            ZQ_TRY_STATUS(remove.run());
        } else {
            ZQ_TRY_STATUS(set_discarded(connection_, id, true));
        }
    }
    return success();
}

Result<std::int64_t> Document::empty_trash() {
    ZQ_TRY(auto remove, connection_.prepare("DELETE FROM items WHERE discarded=1"));
    ZQ_TRY_STATUS(remove.run());
    // Counts the deleted items; SQLite leaves rows removed by cascades out of this number.
    return connection_.changes();
}

Status Document::close_maintenance() {
    ZQ_TRY(DocumentSettings settings, load_settings());
    if (settings.trash_policy == TrashPolicy::OnClose) ZQ_TRY_STATUS(empty_trash());
    // Runs after the purge so its deletions can be checkpointed too. PASSIVE doesn't wait for
    // other readers or writers.
    return connection_.execute("PRAGMA wal_checkpoint(PASSIVE)");
}

}  // namespace zq
