#include "db/document.hpp"

namespace zq {

Result<DueAlarms> Document::due_alarms(std::string_view now) {
    // Through the partial index of open alarms, which every open creates: the
    // planner would otherwise walk every open item by its done date.
    ZQ_TRY(auto statement,
           connection().prepare("SELECT COUNT(*) FILTER (WHERE alarm_at <= ?1), "
                                "MIN(alarm_at) FILTER (WHERE alarm_at > ?1) "
                                "FROM items INDEXED BY idx_items_open_alarms "
                                "WHERE discarded=0 AND done_at IS NULL AND alarm_at IS NOT NULL"));
    statement.bind(1, now);
    ZQ_TRY_STATUS(statement.step_row());
    DueAlarms alarms;
    ZQ_TRY(alarms.count, statement.column_int64(0));
    ZQ_TRY(alarms.next, statement.column_optional_text(1));
    return alarms;
}

}  // namespace zq
