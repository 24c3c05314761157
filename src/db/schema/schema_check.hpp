#pragma once

#include <string_view>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// True for a database that some other program made: it holds tables, its user
// version is 0 and none of them is `items`. Opening it as a document would add
// this program's tables to someone else's file.
Result<bool> is_foreign_database(sql::Connection& connection);

// For a document of the current version, before the migration (which would
// create a missing table anew, empty): every table of the schema is there,
// else "{document_name} is damaged: table {table} is missing".
Status check_current_tables(sql::Connection& connection, std::string_view document_name);

// Checks that every table and column of the current schema is there, as the
// last step before a migrated document is used: "document schema is
// incomplete: no table {table}" or "... {table} has no column {column}".
Status check_schema_complete(sql::Connection& connection);

}  // namespace zq
