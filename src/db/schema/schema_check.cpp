/*
 * Compares an open database with a fixed list of expected names by querying SQLite's own
 * catalogue, and writes nothing. The one list serves both the check made before the migration,
 * which looks at tables alone, and the check made after it, which looks at columns too. That order
 * matters: the migration's CREATE TABLE IF NOT EXISTS would put an empty table in place of a lost
 * one before the loss was noticed. Queries go through the connection's statement cache, so the
 * loops compile each SQL text once.
 */
#include "db/schema/schema_check.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "db/schema/migrate.hpp"

namespace zq {

namespace {

// `columns` refers to its names without owning them. The arrays behind it last as long as
// `kCurrentSchema` because they are written inside that initializer.
struct TableColumns {
    const char* table;
    std::initializer_list<const char*> columns;
};

// Every table of the current schema with its columns.
const TableColumns kCurrentSchema[] = {
    {"meta", {"key", "value"}},
    {"items",
     {"id", "text", "note", "priority", "when_at", "done_at", "alarm_at", "numeric_value",
      "created_at", "updated_at", "sort_order", "discarded", "recurrence"}},
    {"categories", {"id", "name", "parent_id", "kind", "match_text", "exclusive", "sort_order"}},
    {"item_categories", {"item_id", "category_id", "assignment"}},
    {"dependencies", {"item_id", "prerequisite_id"}},
    {"views",
     {"id", "name", "kind", "filter_value", "sort_key", "show_done", "sort_order", "filter_expr"}},
    {"view_columns",
     {"id", "view_id", "field", "heading", "width", "aggregate", "sort_order", "category_id",
      "number_label", "decimals", "decimal_separator", "thousands_separator", "negative_style",
      "percent_total", "alignment"}},
    {"view_sections", {"id", "view_id", "heading", "filter_expr", "collapsed", "sort_order"}},
    {"category_rules",
     {"id", "category_id", "condition_expr", "action_kind", "action_value", "enabled",
      "sort_order"}},
    {"macros", {"id", "name", "source", "key_binding", "sort_order"}},
    {"macro_variables", {"name", "value"}},
    {"item_values", {"item_id", "category_id", "numeric_value", "date_value", "assignment"}},
    {"rule_action_runs", {"rule_id", "item_id"}},
    {"rule_conflicts", {"item_id", "message", "updated_at"}},
};

constexpr std::string_view kIncomplete = "document schema is incomplete";

Result<std::vector<std::string>> column_names(sql::Connection& connection, std::string_view table) {
    ZQ_TRY(auto statement, connection.prepare("SELECT name FROM pragma_table_info(?1)"));
    statement.bind(1, table);
    std::vector<std::string> names;
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) return names;
        ZQ_TRY(std::string name, statement.column_text(0));
        names.push_back(std::move(name));
    }
}

Result<std::int64_t> count_of(sql::Connection& connection, const char* sql) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_int64(0);
}

}  // namespace

Result<bool> is_foreign_database(sql::Connection& connection) {
    ZQ_TRY(std::int64_t version, user_version(connection));
    // A non-zero version settles the question without a look at the tables.
    if (version != 0) return false;
    ZQ_TRY(std::int64_t tables,
           count_of(connection, "SELECT COUNT(*) FROM sqlite_master WHERE type='table'"));
    // A newly created file also has version 0 but no tables, so it is not foreign and the
    // migration may fill it.
    if (tables == 0) return false;
    ZQ_TRY(std::int64_t items, count_of(connection,
                                        "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                        "name='items' COLLATE NOCASE"));
    return items == 0;
}

Status check_current_tables(sql::Connection& connection, std::string_view document_name) {
    ZQ_TRY(std::int64_t version, user_version(connection));
    // A document of another version may rightly lack tables: a version-4 one has no `item_values`
    // until the migration creates it.
    if (version != kSchemaVersion) return success();
    for (const TableColumns& expected : kCurrentSchema) {
        // A view of the same name is no table: it would hold no rows of its own.
        ZQ_TRY(auto statement,
               connection.prepare("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' "
                                  "AND name=?1 COLLATE NOCASE)"));
        statement.bind(1, expected.table);
        ZQ_TRY_STATUS(statement.step_row());
        ZQ_TRY(bool present, statement.column_bool(0));
        if (!present) {
            return Error::format("{} is damaged: table {} is missing", document_name,
                                 expected.table);
        }
    }
    return success();
}

Status check_schema_complete(sql::Connection& connection) {
    for (const TableColumns& expected : kCurrentSchema) {
        ZQ_TRY(auto present, column_names(connection, expected.table));
        if (present.empty()) return Error::format("{}: no table {}", kIncomplete, expected.table);
        for (const char* column : expected.columns) {
            // Compares contents byte for byte, so a column whose name differs only in case counts
            // as missing. Columns beyond the expected ones are ignored.
            if (std::find(present.begin(), present.end(), column) == present.end()) {
                return Error::format("{}: {} has no column {}", kIncomplete, expected.table,
                                     column);
            }
        }
    }
    return success();
}

}  // namespace zq
