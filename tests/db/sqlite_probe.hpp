/*
 * Runs SQL against a database and hands the results back as plain strings, so tests can compare
 * them with literals. The single-value and column-name helpers all go through the row reader,
 * which records failures as non-fatal expectations and returns the rows read so far.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "db/sqlite/connection.hpp"

namespace zq::testing_support {

using Rows = std::vector<std::vector<std::string>>;

// Every row of a query, each value as text ("NULL" for NULL), for comparing
// whole tables in tests.
inline Rows query_rows(sql::Connection& connection, const std::string& sql) {
    Rows rows;
    auto statement = connection.prepare_uncached(sql);
    EXPECT_TRUE(statement.ok()) << sql << ": " << statement.error().message();
    // The expectation above does not stop the function, so a failed prepare must leave here before
    // the statement is used.
    if (!statement.ok()) return rows;
    while (true) {
        auto has_row = statement->step();
        EXPECT_TRUE(has_row.ok()) << sql;
        if (!has_row.ok() || !*has_row) break;
        std::vector<std::string> row;
        for (int column = 0; column < statement->column_count(); ++column) {
            // SQLite returns a null pointer for SQL NULL, and the text it returns lasts only until
            // the next step, so it is copied into the row. A stored text 'NULL' looks the same as
            // a real NULL in the result.
            const unsigned char* text = sqlite3_column_text(statement->handle(), column);
            row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

inline std::string query_text(sql::Connection& connection, const std::string& sql) {
    Rows rows = query_rows(connection, sql);
    return rows.empty() || rows[0].empty() ? "<no row>" : rows[0][0];
}

inline long long query_int(sql::Connection& connection, const std::string& sql) {
    // Without a row, or with NULL, the text is no number and std::stoll throws. It stops at the
    // first character that does not fit, so "2.5" gives 2.
    return std::stoll(query_text(connection, sql));
}

// The column names of a table in file order.
inline std::vector<std::string> column_names(sql::Connection& connection,
                                             const std::string& table) {
    std::vector<std::string> names;
    for (auto& row : query_rows(connection, "SELECT name FROM pragma_table_info('" + table + "')")) {
        names.push_back(row[0]);
    }
    return names;
}

inline sql::Connection open_raw(const std::string& path) {
    auto connection = sql::Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    EXPECT_TRUE(connection.ok());
    return std::move(connection).value();
}

}  // namespace zq::testing_support
