#include "db/document.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

#include "db/default_rows.hpp"
#include "db/reader_pool.hpp"
#include "db/schema/migrate.hpp"
#include "db/schema/schema_check.hpp"
#include "db/sqlite/file_name.hpp"
#include "db/document_connection.hpp"
#include "util/file_io.hpp"

namespace zq {

namespace {

// A file "existed" when it is there and not empty; a size that cannot be read
// counts as empty.
bool file_has_content(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return !error && size != 0;
}

// Why a document cannot be written, before SQLite is given it: a read-only
// file would be opened for reading only, and its first read would leave
// companion files (log and shared memory) beside it that keep the document
// unopenable once it is writable again; a read-only folder takes no
// companion file at all. None when it can be written.
std::optional<std::string> read_only_cause(const std::string& path) {
    auto followed = follow_links(path);
    const std::filesystem::path target = followed ? *followed : path;
    auto refused = [](const std::filesystem::path& where) {
        if (::faccessat(AT_FDCWD, where.c_str(), W_OK, AT_EACCESS) == 0) return false;
        return errno == EACCES || errno == EROFS || errno == EPERM;
    };
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode) && refused(target)) {
        return "the file is read-only";
    }
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (refused(folder)) return "the folder is read-only";
    return std::nullopt;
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
            // The migration would create a missing table anew, empty.
            ZQ_TRY_STATUS(check_current_tables(connection, document.path()));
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
    if (auto read_only = read_only_cause(path)) {
        return Error(open_message).with_cause(std::move(*read_only));
    }

    // Plain file names only: no URI names, whatever the path looks like.
    auto connection = sql::Connection::open(
        sql::plain_file_name(path), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
    if (!connection) return std::move(connection).error().context(open_message);
    // Opened for reading only after all (the checks above can be outdone by
    // the file system): refused before the first read creates any file.
    if (sqlite3_db_readonly(connection->handle(), "main") == 1) {
        return Error(open_message).with_cause("the file is read-only");
    }
    ZQ_TRY_STATUS(set_up_document_connection(*connection));

    // The file SQLite has just opened, for the connections that only read.
    Document document(path, std::move(connection).value(), !existed, file_identity(path));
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
