/*
 * Readies a document's SQLite connection by setting its lock wait before restricting what its
 * schema may run, and reads the counter that reveals commits made elsewhere.
 */
#include "db/document_connection.hpp"

#include <sqlite3.h>

#include <utility>

namespace zq {

namespace {

constexpr int kBusyTimeoutMs = 5000;

}  // namespace

Status set_up_document_connection(sql::Connection& connection) {
    sqlite3_busy_timeout(connection.handle(), kBusyTimeoutMs);
    return refuse_stored_code(connection);
}

Status refuse_stored_code(sql::Connection& connection) {
    const std::pair<int, int> switches[] = {
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
    };
    for (const auto& [option, wanted] : switches) {
        // SQLite reports the resulting setting here; -1 matches neither wanted value, so an option
        // that reports nothing back counts as a failure.
        int now = -1;
        if (sqlite3_db_config(connection.handle(), option, wanted, &now) != SQLITE_OK ||
            now != wanted) {
            return Error("could not switch off the document's stored code");
        }
    }
    return connection.execute("PRAGMA trusted_schema = OFF");
}

// Compare only values read on the same connection; its own commits do not move the number.
Result<std::int64_t> read_data_version(sql::Connection& connection) {
    ZQ_TRY(auto statement, connection.prepare("PRAGMA data_version"));
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_int64(0);
}

}  // namespace zq
