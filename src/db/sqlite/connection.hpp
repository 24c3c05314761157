#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "util/error.hpp"

namespace zq::sql {

inline constexpr const char* kNoRows = "query returned no rows";

class Connection;

// A prepared statement borrowed from the connection's cache. It is reset and its
// bindings cleared when the borrow ends, so no statement stays active between
// operations.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    // Parameters are numbered from 1.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind_null(int index);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value) {
        if (value) return bind(index, *value);
        return bind_null(index);
    }

    // Binds each argument to the parameters 1, 2, ... in order.
    template <typename... Args>
    Statement& bind_all(const Args&... args) {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // True when a row is ready, false when the statement is done.
    Result<bool> step();
    // Runs to completion, ignoring rows.
    Status run();
    // Steps once and fails with "query returned no rows" when there is none.
    Status step_row();

    int column_count() const;
    bool is_null(int column) const;
    // Inline: listings read it for every row of large tables.
    Result<std::int64_t> column_int64(int column) const {
        if (sqlite3_column_type(statement_, column) != SQLITE_INTEGER) [[unlikely]] {
            return column_type_error(column);
        }
        return static_cast<std::int64_t>(sqlite3_column_int64(statement_, column));
    }
    Result<std::optional<std::int64_t>> column_optional_int64(int column) const;
    Result<double> column_double(int column) const;
    Result<std::optional<double>> column_optional_double(int column) const;
    Result<std::string> column_text(int column) const;
    Result<std::optional<std::string>> column_optional_text(int column) const;
    Result<bool> column_bool(int column) const;

    sqlite3_stmt* handle() const { return statement_; }

private:
    friend class Connection;
    Statement(Connection& connection, sqlite3_stmt* statement, bool* busy);
    Error column_type_error(int column) const;
    Error bind_failure() const;

    Connection* connection_;
    sqlite3_stmt* statement_;
    bool* busy_;  // the cache entry's in-use flag; null for a statement of its own
    int bind_error_ = SQLITE_OK;
};

// One SQLite connection with extended result codes and a cache of prepared
// statements keyed by SQL text.
class Connection {
public:
    static Result<Connection> open(const std::string& path, int flags);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    ~Connection();

    // A cached statement for the SQL text; while that one is borrowed (a nested
    // use of the same SQL) a statement of its own is prepared instead.
    Result<Statement> prepare(std::string_view sql);
    // A statement of its own, finalized when the borrow ends (for statements
    // built at run time that would only clutter the cache).
    Result<Statement> prepare_uncached(std::string_view sql);
    // Runs SQL text that may hold several statements.
    Status execute(std::string_view sql);

    sqlite3* handle() const { return db_; }
    std::int64_t last_insert_rowid() const;
    std::int64_t changes() const;
    bool in_autocommit() const;
    Error last_error() const;

    // Drops every cached statement (for example before rebuilding tables); only
    // between operations, when no statement is borrowed.
    void clear_cache();

private:
    explicit Connection(sqlite3* db) : db_(db) {}
    void close();

    sqlite3* db_ = nullptr;
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool busy = false;
    };
    std::unordered_map<std::string, CachedStatement> cache_;
};

// A write transaction: "BEGIN IMMEDIATE", then commit; when it ends without a
// commit it rolls back, but only while the connection is still inside a
// transaction, so the first error is the one reported. Taking the write lock at
// the start lets the busy timeout apply: a second program writing the same
// document waits for the first one's transaction to end, where a deferred
// transaction would fail at once when its first write met the other's lock.
// Begun inside a transaction it is a savepoint of that one: a command that
// writes through several operations holds them all in its own transaction.
class WriteTransaction {
public:
    static Result<WriteTransaction> begin(Connection& connection);
    WriteTransaction(WriteTransaction&& other) noexcept;
    WriteTransaction(const WriteTransaction&) = delete;
    ~WriteTransaction();

    Status commit();

private:
    WriteTransaction(Connection& connection, bool nested)
        : connection_(&connection), nested_(nested) {}
    Connection* connection_;
    bool nested_;
};

// Runs `work` inside a write transaction; commits on success, rolls back on error.
template <typename Work>
auto with_write_transaction(Connection& connection, Work&& work) -> decltype(work()) {
    using ResultType = decltype(work());
    auto transaction = WriteTransaction::begin(connection);
    if (!transaction) return ResultType(std::move(transaction).error());
    auto result = work();
    if (!result.ok()) return result;
    auto committed = transaction->commit();
    if (!committed) return ResultType(std::move(committed).error());
    return result;
}

}  // namespace zq::sql
