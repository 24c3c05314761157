#include "db/document.hpp"

namespace zq {

Result<DueAlarms> Document::due_alarms(std::string_view now) {
    ZQ_TRY(auto statement,
           connection().prepare("SELECT COUNT(*) FILTER (WHERE alarm_at <= ?1), "
                                "MIN(alarm_at) FILTER (WHERE alarm_at > ?1) FROM items "
                                "WHERE discarded=0 AND done_at IS NULL AND alarm_at IS NOT NULL"));
    statement.bind(1, now);
    ZQ_TRY_STATUS(statement.step_row());
    DueAlarms alarms;
    ZQ_TRY(alarms.count, statement.column_int64(0));
    ZQ_TRY(alarms.next, statement.column_optional_text(1));
    return alarms;
}

}  // namespace zq
