/*
 * Flips items between done and open, one id at a time, and gives a recurring item that becomes
 * done a successor at its next date. For each id the item is loaded, the next date is worked out,
 * and a single write transaction adds the successor and updates the item. The rules run after that
 * transaction, on the toggled item and then on the successor. An error ends the call at once, and
 * nothing here takes back the ids already handled.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "date/recurrence/recurrence.hpp"
#include "db/document.hpp"
#include "db/occurrence_alarm.hpp"
#include "db/write_clock.hpp"

namespace zq {

namespace {

// Creates the next occurrence of `item` (id `source_id`) at `next_when`; returns its id.
Result<std::int64_t> create_next_occurrence(Document& document, std::int64_t source_id,
                                            const Item& item, const std::string& next_when,
                                            const DocumentSettings& settings,
                                            const WriteClock& clock) {
    auto& connection = document.connection();
    // `item.when` is dereferenced unchecked, so the caller must pass an item that has a date;
    // `toggle_items` computes `next_when` only for such items.
    const auto alarm = next_occurrence_alarm(item.alarm, *item.when, next_when);
    {
        // The subquery puts the new item after all others: with a highest sort_order of 8 it gets
        // 9, and in an empty table 1. ?7 fills both created_at and updated_at.
        ZQ_TRY(auto insert,
               connection.prepare("INSERT INTO items(text,note,priority,when_at,alarm_at,"
                                  "recurrence,created_at,updated_at,sort_order) "
                                  "VALUES(?1,?2,?3,?4,?5,?6,?7,?7,(SELECT "
                                  "COALESCE(MAX(sort_order),0)+1 FROM items))"));
        insert.bind_all(item.text, item.note, item.priority, next_when, alarm, item.recurrence,
                        clock.stamp());
        ZQ_TRY_STATUS(insert.run());
    }
    // Read before filing and the copies below, because their inserts would change the connection's
    // last row id.
    const std::int64_t new_id = connection.last_insert_rowid();
    // Filing comes before the copies, so that where a filed row and a carried one collide on a
    // unique key, OR REPLACE lets the carried one win.
    if (settings.automatic_filing) ZQ_TRY_STATUS(document.auto_file_item(new_id, item.text));
    // What the user (or an explicit source) decided carries over; filing and
    // the rules make the automatic and conditional rows anew.
    {
        ZQ_TRY(auto copy, connection.prepare(
                              "INSERT OR REPLACE INTO item_categories(item_id,category_id,"
                              "assignment) SELECT ?1,category_id,assignment FROM item_categories "
                              "WHERE item_id=?2 AND assignment IN ('explicit','excluded')"));
        copy.bind_all(new_id, source_id);
        ZQ_TRY_STATUS(copy.run());
    }
    {
        ZQ_TRY(auto copy,
               connection.prepare("INSERT OR REPLACE INTO item_values(item_id,category_id,"
                                  "numeric_value,date_value,assignment) SELECT ?1,category_id,"
                                  "numeric_value,date_value,assignment FROM item_values "
                                  "WHERE item_id=?2 AND assignment='explicit'"));
        copy.bind_all(new_id, source_id);
        ZQ_TRY_STATUS(copy.run());
    }
    return new_id;
}

Status toggle_items(Document& document, const std::vector<std::int64_t>& ids,
                    const WriteClock& clock) {
    ZQ_TRY(DocumentSettings settings, document.load_settings());
    auto& connection = document.connection();
    for (std::int64_t id : ids) {
        // Loaded afresh for each id, so an id listed twice is toggled twice: an open item ends
        // open again, yet a successor made on the first pass stays. Ids without an item are
        // skipped.
        ZQ_TRY(std::optional<Item> item, document.load_item(id));
        if (!item) continue;
        const bool completing = !item->done;

        // A recurrence that does not step stops here, before this id writes.
        std::optional<std::string> next_when;
        if (completing && !item->recurrence.empty() && item->when) {
            ZQ_TRY(next_when, next_occurrence(*item->when, item->recurrence));
        }

        std::optional<std::int64_t> occurrence_id;
        // Successor and update share one transaction, so a failed update also takes back the new
        // item.
        ZQ_TRY_STATUS(sql::with_write_transaction(connection, [&]() -> Status {
            if (next_when) {
                ZQ_TRY(occurrence_id,
                       create_next_occurrence(document, id, *item, *next_when, settings, clock));
            }
            // The CASE on done_at does the flip: a null becomes the stamp, a set one becomes null.
            // ?3 is true just when completing under the Trash policy; reopening leaves `discarded`
            // as it was.
            ZQ_TRY(auto update,
                   connection.prepare("UPDATE items SET done_at=CASE WHEN done_at IS NULL THEN "
                                      "?1 ELSE NULL END,discarded=CASE WHEN ?3 THEN 1 ELSE "
                                      "discarded END,updated_at=?1 WHERE id=?2"));
            update.bind_all(clock.stamp(), id,
                            completing && settings.done_policy == DonePolicy::Trash);
            return update.run();
        }));

        ZQ_TRY_STATUS(document.apply_rules(id, clock.now()));
        if (occurrence_id) ZQ_TRY_STATUS(document.apply_rules(*occurrence_id, clock.now()));
    }
    return success();
}

}  // namespace

Status Document::toggle_done(const std::vector<std::int64_t>& ids) {
    return toggle_items(*this, ids, WriteClock());
}

Status Document::toggle_done(const std::vector<std::int64_t>& ids, const OffsetDateTime& now) {
    return toggle_items(*this, ids, WriteClock(now));
}

}  // namespace zq
