#include "db/document.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>

#include "db/schema/migrate.hpp"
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

Status set_connection_pragmas(sql::Connection& connection) {
    ZQ_TRY_STATUS(connection.execute("PRAGMA foreign_keys = ON"));
    ZQ_TRY_STATUS(connection.execute("PRAGMA journal_mode = WAL"));
    // Up to 32 MiB of pages in memory (the default holds 2 MiB), taken only as
    // a document grows: a document of 100,000 items with its indexes fits.
    ZQ_TRY_STATUS(connection.execute("PRAGMA cache_size = -32768"));
    return connection.execute("PRAGMA synchronous = NORMAL");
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
    ZQ_TRY_STATUS(migrate_schema(document.connection_));
    ZQ_TRY_STATUS(document.seed_defaults());
    if (existed) {
        // The settings are only checked here; every operation reads them anew.
        ZQ_TRY(DocumentSettings settings, document.load_settings());
        if (settings.backup_on_open) ZQ_TRY_STATUS(document.backup());
    }
    return document;
}

}  // namespace zq
