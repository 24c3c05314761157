#include "db/schema/migrate.hpp"

#include <fmt/format.h>

#include <string>

#include "db/schema/schema_sql.hpp"

namespace zq {

namespace {

Status add_column_unless_present(sql::Connection& connection, std::string_view table,
                                 std::string_view column, const char* alter_statement) {
    ZQ_TRY(bool present, column_exists(connection, table, column));
    if (present) return success();
    return connection.execute(alter_statement);
}

// The first of "Numeric Value", "Numeric Value 2", "Numeric Value 3", ... that no
// category uses, so an older document that already has one still migrates.
Result<std::string> free_numeric_value_name(sql::Connection& connection) {
    for (int suffix = 1;; ++suffix) {
        std::string name = suffix == 1 ? "Numeric Value" : fmt::format("Numeric Value {}", suffix);
        ZQ_TRY(auto statement, connection.prepare_uncached(schema::kCategoryNameTaken));
        statement.bind(1, name);
        ZQ_TRY_STATUS(statement.step_row());
        ZQ_TRY(bool taken, statement.column_bool(0));
        if (!taken) return name;
    }
}

Status add_numeric_value_category_if_needed(sql::Connection& connection) {
    bool needed = false;
    {
        ZQ_TRY(auto statement, connection.prepare_uncached(schema::kNeedsNumericCategory));
        ZQ_TRY_STATUS(statement.step_row());
        ZQ_TRY(needed, statement.column_bool(0));
    }
    if (!needed) return success();
    ZQ_TRY(std::string name, free_numeric_value_name(connection));
    ZQ_TRY(auto insert, connection.prepare_uncached(schema::kInsertNumericCategory));
    insert.bind(1, name);
    return insert.run();
}

// Everything that makes a version-4 document a version-5 one. It runs inside
// the opening transaction, so a failure anywhere leaves a clean version-4 file
// that the next open tries again.
Status migrate_to_version_5(sql::Connection& connection) {
    // Cached statements may refer to the table about to be rebuilt.
    connection.clear_cache();
    ZQ_TRY_STATUS(connection.execute(schema::kAssignmentRebuild));
    for (const auto& column : schema::kVersion5ViewColumns) {
        ZQ_TRY_STATUS(add_column_unless_present(connection, "view_columns", column.name,
                                                column.alter_statement));
    }
    ZQ_TRY_STATUS(connection.execute(schema::kValueColumnsToNumeric));
    ZQ_TRY_STATUS(connection.execute(schema::kInsertValueCategory));
    ZQ_TRY_STATUS(add_numeric_value_category_if_needed(connection));
    ZQ_TRY_STATUS(connection.execute(schema::kMoveItemNumbers));
    return set_user_version(connection, 5);
}

}  // namespace

Result<bool> column_exists(sql::Connection& connection, std::string_view table,
                           std::string_view column) {
    ZQ_TRY(auto statement, connection.prepare_uncached("SELECT name FROM pragma_table_info(?1)"));
    statement.bind(1, table);
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) return false;
        ZQ_TRY(std::string name, statement.column_text(0));
        if (name == column) return true;
    }
}

Result<std::int64_t> user_version(sql::Connection& connection) {
    ZQ_TRY(auto statement, connection.prepare_uncached("PRAGMA user_version"));
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_int64(0);
}

Status set_user_version(sql::Connection& connection, std::int64_t version) {
    // A pragma takes no parameters; the number comes from this program only.
    return connection.execute(fmt::format("PRAGMA user_version = {}", version));
}

Status migrate_schema(sql::Connection& connection) {
    ZQ_TRY_STATUS(connection.execute(schema::kBaseTables));

    // Every later test uses the version found here, not those written on the way.
    ZQ_TRY(const std::int64_t version, user_version(connection));

    if (version <= 1) {
        ZQ_TRY_STATUS(
            add_column_unless_present(connection, "views", "filter_expr", schema::kAddViewFilterExpr));
        ZQ_TRY_STATUS(connection.execute(schema::kViewTables));
        ZQ_TRY_STATUS(set_user_version(connection, 2));
    } else {
        ZQ_TRY_STATUS(connection.execute(schema::kViewTables));
    }

    if (version <= 2) {
        ZQ_TRY_STATUS(
            add_column_unless_present(connection, "items", "recurrence", schema::kAddItemRecurrence));
        ZQ_TRY_STATUS(set_user_version(connection, 3));
    }

    ZQ_TRY_STATUS(connection.execute(schema::kMacroTables));

    if (version < 4) ZQ_TRY_STATUS(set_user_version(connection, 4));
    if (version > 4) return success();

    return migrate_to_version_5(connection);
}

}  // namespace zq
