#include "db/document.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>

#include "db/default_rows.hpp"
#include "db/schema/migrate.hpp"
#include "db/schema/schema_check.hpp"
#include "db/sqlite/file_name.hpp"

namespace zq {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// A file "existed" when it is there and not empty; a size that cannot be read
// counts as empty.
bool file_has_content(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return !error && size != 0;
}

// The pragmas that only concern this connection; none of them writes the file.
Status set_connection_pragmas(sql::Connection& connection) {
    ZQ_TRY_STATUS(connection.execute("PRAGMA foreign_keys = ON"));
    // Up to 32 MiB of pages in memory (the default holds 2 MiB), taken only as
    // a document grows: a document of 100,000 items with its indexes fits.
    ZQ_TRY_STATUS(connection.execute("PRAGMA cache_size = -32768"));
    return connection.execute("PRAGMA synchronous = NORMAL");
}

// Refuses a file of another program, migrates, checks the schema, seeds and,
// for a file that existed, reads the settings: one transaction, so a file that
// is refused or fails here stays byte for byte as it was.
Result<std::optional<DocumentSettings>> make_ready(Document& document, bool existed) {
    sql::Connection& connection = document.connection();
    return sql::with_write_transaction(
        connection, [&]() -> Result<std::optional<DocumentSettings>> {
            ZQ_TRY(bool foreign, is_foreign_database(connection));
            if (foreign) {
                return Error::format("{} is not a Zelvor Quandrel document", document.path());
            }
            ZQ_TRY_STATUS(migrate_schema(connection));
            ZQ_TRY_STATUS(check_schema_complete(connection));
            ZQ_TRY_STATUS(seed_default_rows(connection));
            if (!existed) return std::optional<DocumentSettings>{};
            // The settings are only checked here; every operation reads them anew.
            ZQ_TRY(DocumentSettings settings, document.load_settings());
            return std::optional<DocumentSettings>{std::move(settings)};
        });
}

}  // namespace

Result<Document> Document::open(const std::string& path) {
    const bool existed = file_has_content(path);
    const std::string open_message = fmt::format("could not open {}", path);
    // SQLite reads a C string, so a NUL would silently cut the path short.
    if (path.find('\0') != std::string::npos) return Error(open_message);

    // Plain file names only: no URI names, whatever the path looks like.
    auto connection = sql::Connection::open(
        sql::plain_file_name(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (!connection) return std::move(connection).error().context(open_message);
    sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMs);

    Document document(path, std::move(connection).value(), !existed);
    ZQ_TRY_STATUS(set_connection_pragmas(document.connection_));
    ZQ_TRY(std::optional<DocumentSettings> settings, make_ready(document, existed));
    // Switching to write-ahead logging rewrites the header of a file that is
    // not in that mode yet, so it waits until the file is known to be ours and
    // ready.
    ZQ_TRY_STATUS(document.connection_.execute("PRAGMA journal_mode = WAL"));
    // When this connection renamed a table before the switch (the version-5
    // migration does), SQLite refuses the first checkpoint after it with
    // "database table is locked" unless a statement has read the file in
    // between; this read is that statement.
    ZQ_TRY_STATUS(document.connection_.execute("SELECT COUNT(*) FROM sqlite_master"));
    if (settings && settings->backup_on_open) ZQ_TRY_STATUS(document.backup());
    return document;
}

}  // namespace zq
