#include "db/document.hpp"
#include "util/temporary_file.hpp"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

#include "db/sqlite/file_name.hpp"

namespace zq {

namespace {

// Copies every committed page of `source` into the file at `target_path` with
// SQLite's online backup, which reads through the write-ahead log.
Status copy_database(sqlite3* source, const std::string& target_path) {
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(sql::plain_file_name(target_path).c_str(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Error error(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
        sqlite3_close_v2(target);
        return error;
    }
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (backup == nullptr) {
        Error error(sqlite3_errmsg(target));
        sqlite3_close_v2(target);
        return error;
    }
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    Status result = success();
    if (rc != SQLITE_DONE) result = Error(sqlite3_errmsg(target));
    sqlite3_close_v2(target);
    return result;
}

}  // namespace

std::string Document::backup_path() const { return path_ + ".bak"; }

Result<std::string> Document::backup() {
    // Fold the log into the file first, so the document itself is whole too.
    ZQ_TRY_STATUS(connection_.execute("PRAGMA wal_checkpoint(FULL)"));

    const std::string target = backup_path();
    auto failure = [&](Error cause) {
        return std::move(cause).context(fmt::format("could not back up {} to {}", path_, target));
    };
    // A file of its own beside the backup, so a link planted there is not
    // followed; it takes the document's permission bits.
    auto temporary = TemporaryFile::create_beside(target);
    if (!temporary) return failure(std::move(temporary).error());
    struct stat document_status {};
    if (::stat(path_.c_str(), &document_status) == 0) {
        (void)temporary->set_mode(document_status.st_mode & 07777);
    }
    // SQLite opens the file by name; closing another descriptor later would drop its locks.
    if (auto closed = temporary->close(); !closed) return failure(std::move(closed).error());
    auto copied = copy_database(connection_.handle(), temporary->path());
    if (!copied) return failure(std::move(copied).error());
    auto renamed = temporary->rename_to(target);
    if (!renamed) return failure(std::move(renamed).error());
    return target;
}

Status Document::checkpoint() { return connection_.execute("PRAGMA wal_checkpoint(PASSIVE)"); }

}  // namespace zq
