#pragma once

#include <cstdint>
#include <string_view>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

inline constexpr std::int64_t kSchemaVersion = 5;

// Brings an open document, new or written by an older version, up to the current
// schema. Runs on every open, after foreign keys are switched on, inside the
// caller's write transaction (it opens none of its own), so a failure leaves
// nothing of it once the caller rolls back. The first SQLite error ends it and
// is returned unchanged.
Status migrate_schema(sql::Connection& connection);

// Whether `table` has a column named exactly `column` (byte for byte). The table
// name is bound, never spliced into the SQL.
Result<bool> column_exists(sql::Connection& connection, std::string_view table,
                           std::string_view column);

Result<std::int64_t> user_version(sql::Connection& connection);
Status set_user_version(sql::Connection& connection, std::int64_t version);

}  // namespace zq
