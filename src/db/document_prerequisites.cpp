/*
 * Keeps the links that say which item waits for which, and counts those still open.
 * `toggle_prerequisite` removes an existing link or adds a new one, and refuses an addition that
 * would close a loop.
 */
#include "db/document.hpp"

namespace zq {

Result<std::vector<std::int64_t>> Document::prerequisite_ids(std::int64_t item_id) {
    ZQ_TRY(auto statement,
           connection_.prepare("SELECT prerequisite_id FROM dependencies WHERE item_id=?1"));
    statement.bind(1, item_id);
    std::vector<std::int64_t> ids;
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) return ids;
        ZQ_TRY(std::int64_t id, statement.column_int64(0));
        ids.push_back(id);
    }
}

Status Document::toggle_prerequisite(std::int64_t item_id, std::int64_t prerequisite_id) {
    // The walk below starts from the prerequisite's own links, so for an item without links it
    // would not notice a link to itself.
    if (item_id == prerequisite_id) return Error("an item cannot depend on itself");
    {
        ZQ_TRY(auto exists, connection_.prepare("SELECT EXISTS(SELECT 1 FROM dependencies WHERE "
                                                "item_id=?1 AND prerequisite_id=?2)"));
        exists.bind_all(item_id, prerequisite_id);
        ZQ_TRY_STATUS(exists.step_row());
        ZQ_TRY(bool linked, exists.column_bool(0));
        // Removal returns before the cycle test, since taking a link away cannot create a loop.
        if (linked) {
            ZQ_TRY(auto remove, connection_.prepare(
                                    "DELETE FROM dependencies WHERE item_id=?1 AND prerequisite_id=?2"));
            remove.bind_all(item_id, prerequisite_id);
            return remove.run();
        }
    }
    {
        // Everything the prerequisite waits for, directly or not; UNION visits
        // each item once, so the walk ends on any graph.
        ZQ_TRY(auto reach,
               connection_.prepare(
                   "WITH RECURSIVE reach(id) AS ("
                   "SELECT prerequisite_id FROM dependencies WHERE item_id=?1 "
                   "UNION SELECT d.prerequisite_id FROM dependencies d JOIN reach r ON d.item_id=r.id"
                   ") SELECT EXISTS(SELECT 1 FROM reach WHERE id=?2)"));
        // The walk starts at the prerequisite and looks for the item. If 1 waits for 2 and 2 for
        // 3, making 3 wait for 1 walks from 1 to 2 and 3, finds 3 and is refused.
        reach.bind_all(prerequisite_id, item_id);
        ZQ_TRY_STATUS(reach.step_row());
        ZQ_TRY(bool cycle, reach.column_bool(0));
        if (cycle) return Error("dependency would contain a cycle");
    }
    ZQ_TRY(auto insert,
           connection_.prepare("INSERT INTO dependencies(item_id,prerequisite_id) VALUES(?1,?2)"));
    insert.bind_all(item_id, prerequisite_id);
    return insert.run();
}

Result<std::int64_t> Document::count_open_prerequisites(std::int64_t item_id) {
    // Openness depends on done_at alone, so a discarded prerequisite that was never done still
    // counts. The join leaves out links whose prerequisite has no row in `items`.
    ZQ_TRY(auto statement,
           connection_.prepare("SELECT COUNT(*) FROM dependencies d JOIN items p ON "
                               "p.id=d.prerequisite_id WHERE d.item_id=?1 AND p.done_at IS NULL"));
    statement.bind(1, item_id);
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_int64(0);
}

}  // namespace zq
