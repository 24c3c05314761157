/*
 * Wraps SQLite's C interface so that handles are released by destructors and failures come back as
 * values. A `Connection` compiles SQL into `Statement` objects, which are bound, stepped and read
 * column by column. Cached statements are lent out: the `Statement` marks its cache entry busy
 * while it lives and hands it back reset. That makes a lifetime rule: a `Statement` must be gone
 * before its connection is closed, moved or has its cache cleared. `WriteTransaction` rolls back
 * on destruction unless its commit succeeded.
 */
#include "db/sqlite/connection.hpp"

#include <fmt/format.h>

namespace zq::sql {

namespace {

const char* type_name(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "Integer";
        case SQLITE_FLOAT: return "Real";
        case SQLITE_TEXT: return "Text";
        case SQLITE_BLOB: return "Blob";
        default: return "Null";
    }
}

}  // namespace

// ---- Statement ----

Statement::Statement(Connection& connection, sqlite3_stmt* statement, bool* busy)
    : connection_(&connection), statement_(statement), busy_(busy) {
    // A null `busy_` means the statement belongs to no cache entry and is owned by this object;
    // otherwise it points into the entry, which must stay in place meanwhile.
    if (busy_ != nullptr) *busy_ = true;
}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_),
      statement_(other.statement_),
      busy_(other.busy_),
      bind_error_(other.bind_error_) {
    // Leaves the source's destructor with nothing to do, so it neither finalizes the statement nor
    // marks the entry free while the new object still uses it.
    other.statement_ = nullptr;
}

Statement::~Statement() {
    if (statement_ == nullptr) return;
    if (busy_ == nullptr) {
        sqlite3_finalize(statement_);
    } else {
        // A cached statement stays compiled for the next `prepare`. The reset ends a read left
        // part-way, and clearing the bindings keeps old values out of the next use, as a reset
        // alone retains them.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        *busy_ = false;
    }
}

// Indexes start at 1. A failed bind is only remembered, so that calls can be chained; the first
// error is kept and the next `step` reports it.
Statement& Statement::bind(int index, std::int64_t value) {
    int rc = sqlite3_bind_int64(statement_, index, value);
    if (rc != SQLITE_OK && bind_error_ == SQLITE_OK) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind(int index, double value) {
    int rc = sqlite3_bind_double(statement_, index, value);
    if (rc != SQLITE_OK && bind_error_ == SQLITE_OK) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's buffer may go
    // away before the statement is stepped.
    int rc = sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    if (rc != SQLITE_OK && bind_error_ == SQLITE_OK) bind_error_ = rc;
    return *this;
}

Statement& Statement::bind_null(int index) {
    int rc = sqlite3_bind_null(statement_, index);
    if (rc != SQLITE_OK && bind_error_ == SQLITE_OK) bind_error_ = rc;
    return *this;
}

Error Statement::bind_failure() const {
    return Error(sqlite3_errstr(bind_error_));
}

Result<bool> Statement::step() {
    // Checked before the statement runs, so a write whose binding failed changes nothing.
    if (bind_error_ != SQLITE_OK) return bind_failure();
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return connection_->last_error();
}

// Steps to the end and drops any rows, since a statement's work is sure to be complete only once
// SQLite reports it done.
Status Statement::run() {
    while (true) {
        ZQ_TRY(bool has_row, step());
        if (!has_row) return success();
    }
}

// For queries that must give a row: none at all is the error `kNoRows`. Rows after the first are
// left unread.
Status Statement::step_row() {
    ZQ_TRY(bool has_row, step());
    if (!has_row) return Error(kNoRows);
    return success();
}

int Statement::column_count() const { return sqlite3_column_count(statement_); }

bool Statement::is_null(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// Gives, for example, "invalid column type Null at index: 2, name: parent_id"; unlike bind
// indexes, column indexes start at 0.
Error Statement::column_type_error(int column) const {
    const char* name = sqlite3_column_name(statement_, column);
    return Error::format("invalid column type {} at index: {}, name: {}",
                         type_name(sqlite3_column_type(statement_, column)), column,
                         name ? name : "");
}

Result<std::optional<std::int64_t>> Statement::column_optional_int64(int column) const {
    if (is_null(column)) return std::optional<std::int64_t>{};
    ZQ_TRY(auto value, column_int64(column));
    return std::optional<std::int64_t>{value};
}

Result<double> Statement::column_double(int column) const {
    int type = sqlite3_column_type(statement_, column);
    if (type == SQLITE_FLOAT) return sqlite3_column_double(statement_, column);
    // SQLite may hand back a whole number as an integer, so a stored 3 reads as 3.0. Text is
    // refused even when it looks like a number.
    if (type == SQLITE_INTEGER) {
        return static_cast<double>(sqlite3_column_int64(statement_, column));
    }
    return column_type_error(column);
}

Result<std::optional<double>> Statement::column_optional_double(int column) const {
    if (is_null(column)) return std::optional<double>{};
    ZQ_TRY(auto value, column_double(column));
    return std::optional<double>{value};
}

Result<std::string> Statement::column_text(int column) const {
    // The type is tested before the fetch because `sqlite3_column_text` would convert a number to
    // text instead of refusing it. The length is asked for after the fetch, so it describes the
    // text just returned, and using it keeps any zero bytes inside the text.
    if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) return column_type_error(column);
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    int length = sqlite3_column_bytes(statement_, column);
    return std::string(data ? data : "", static_cast<std::size_t>(length));
}

Result<std::optional<std::string>> Statement::column_optional_text(int column) const {
    if (is_null(column)) return std::optional<std::string>{};
    ZQ_TRY(auto value, column_text(column));
    return std::optional<std::string>{std::move(value)};
}

Result<bool> Statement::column_bool(int column) const {
    ZQ_TRY(auto value, column_int64(column));
    return value != 0;
}

// ---- Connection ----

Result<Connection> Connection::open(const std::string& path, int flags) {
    // `c_str()` would end at the zero byte, and SQLite would open the file named by the part
    // before it.
    if (path.find('\0') != std::string::npos) return Error::format("could not open {}", path);
    // Once, before the library starts (afterwards the calls are refused and
    // change nothing). No page cache begins with a bulk allocation of its
    // own: SQLite makes a page cache for every temporary b-tree, and a CHECK
    // with a list of words builds one for each row it checks; a bulk block for
    // each made every such statement allocate, fault in and hand back memory.
    // No memory statistics: nothing reads them, and keeping them takes a
    // process-wide lock around every allocation the library makes.
    static const bool library_configured = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)library_configured;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It holds the fuller message, so
        // it is read first, and it must still be closed; closing a null handle does nothing.
        Error error(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return error;
    }
    sqlite3_extended_result_codes(db, 1);
    return Connection(db);
}

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_), cache_(std::move(other.cache_)) {
    other.db_ = nullptr;
    // Drops entries without finalizing them, as their statements now belong to the new connection.
    other.cache_.clear();
}

Connection& Connection::operator=(Connection&& other) noexcept {
    // Without this test, assigning a connection to itself would close the very handle it is meant
    // to keep.
    if (this != &other) {
        close();
        db_ = other.db_;
        cache_ = std::move(other.cache_);
        other.db_ = nullptr;
        other.cache_.clear();
    }
    return *this;
}

Connection::~Connection() { close(); }

void Connection::clear_cache() {
    for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.statement);
    cache_.clear();
}

void Connection::close() {
    if (db_ == nullptr) return;
    // Statements go first: `sqlite3_close_v2` keeps the database open behind the scenes until the
    // last one is finalized.
    clear_cache();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The key is the exact SQL text, so values should be bound, not spliced in, or each value adds an
// entry that stays until the cache is cleared.
Result<Statement> Connection::prepare(std::string_view sql) {
    std::string key(sql);
    auto found = cache_.find(key);
    if (found != cache_.end()) {
        // The same SQL is already in use, perhaps by an outer loop; sharing its statement would
        // reset that loop's position, so this caller gets one of its own.
        if (found->second.busy) return prepare_uncached(sql);
        return Statement(*this, found->second.statement, &found->second.busy);
    }
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) return last_error();
    // Text holding only blanks or comments compiles to no statement and no error code.
    if (statement == nullptr) return Error("empty SQL statement");
    auto [entry, inserted] = cache_.emplace(std::move(key), CachedStatement{statement, false});
    return Statement(*this, statement, &entry->second.busy);
}

Result<Statement> Connection::prepare_uncached(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) return last_error();
    if (statement == nullptr) return Error("empty SQL statement");
    return Statement(*this, statement, nullptr);
}

// Runs every statement in the text in turn, stopping at the first failure. Those before it keep
// their effect unless the caller's transaction is rolled back.
Status Connection::execute(std::string_view sql) {
    // `sqlite3_exec` needs a terminating zero, which a string view does not promise.
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Error error(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return error;
    }
    return success();
}

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(db_); }
std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }
bool Connection::in_autocommit() const { return sqlite3_get_autocommit(db_) != 0; }
// Describes the most recent call on this connection, so it must be read before another call
// replaces the message.
Error Connection::last_error() const { return Error(sqlite3_errmsg(db_)); }

// ---- WriteTransaction ----

Result<WriteTransaction> WriteTransaction::begin(Connection& connection) {
    // SQLite does not nest BEGIN, so inside an open transaction a savepoint takes its place.
    // Reusing one name at several depths works because SQLite picks the innermost match.
    if (!connection.in_autocommit()) {
        ZQ_TRY_STATUS(connection.execute("SAVEPOINT zq_write"));
        return WriteTransaction(connection, true);
    }
    // IMMEDIATE takes the write lock now, so a competing writer is met here and not at the first
    // write.
    ZQ_TRY_STATUS(connection.execute("BEGIN IMMEDIATE"));
    return WriteTransaction(connection, false);
}

WriteTransaction::WriteTransaction(WriteTransaction&& other) noexcept
    : connection_(other.connection_), nested_(other.nested_) {
    other.connection_ = nullptr;
}

WriteTransaction::~WriteTransaction() {
    // SQLite rolls back by itself after some errors, such as a full disk; being in autocommit
    // again shows that nothing is left to undo.
    if (connection_ == nullptr || connection_->in_autocommit()) return;
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow to
    // remove it. The outer transaction goes on.
    if (nested_) {
        (void)connection_->execute("ROLLBACK TO zq_write");
        (void)connection_->execute("RELEASE zq_write");
    } else {
        (void)connection_->execute("ROLLBACK");
    }
}

Status WriteTransaction::commit() {
    Connection* connection = connection_;
    auto result = connection->execute(nested_ ? "RELEASE zq_write" : "COMMIT");
    // After a failed commit the connection is kept, so the caller may try again or let the
    // destructor roll back. After a successful one the object is spent and must not be committed
    // again.
    if (result.ok()) connection_ = nullptr;
    return result;
}

}  // namespace zq::sql
