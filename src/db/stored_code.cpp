#include "db/stored_code.hpp"

#include <sqlite3.h>

#include <utility>

namespace zq {

Status refuse_stored_code(sql::Connection& connection) {
    const std::pair<int, int> switches[] = {
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
    };
    for (const auto& [option, wanted] : switches) {
        // SQLite writes the resulting setting here; -1 equals neither wanted value, so a setting
        // left unreported counts as failure.
        int now = -1;
        if (sqlite3_db_config(connection.handle(), option, wanted, &now) != SQLITE_OK ||
            now != wanted) {
            return Error("could not switch off the document's stored code");
        }
    }
    return connection.execute("PRAGMA trusted_schema = OFF");
}

}  // namespace zq
