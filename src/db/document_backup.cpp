#include "db/document.hpp"
#include "util/file_io.hpp"

#include <fmt/format.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/sqlite/file_name.hpp"

namespace zq {

namespace {


// A file of its own next to the backup, created exclusively so no link planted
// there is followed; removed again unless it was renamed into place.
class TemporaryFile {
public:
    // The file gets the permission bits of `mode_source` when those can be read.
    static Result<TemporaryFile> create_next_to(const std::string& path,
                                                const std::string& mode_source) {
        std::string pattern = path + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0) return Error(os_error_text(errno));
        struct stat source_status {};
        if (::stat(mode_source.c_str(), &source_status) == 0) {
            (void)::fchmod(fd, source_status.st_mode & 07777);
        }
        ::close(fd);
        return TemporaryFile(std::string(name.data()));
    }
    TemporaryFile(TemporaryFile&& other) noexcept : path_(std::move(other.path_)) {
        other.path_.clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    const std::string& path() const { return path_; }
    // Moves the file over `target`, which is replaced (a link there is not followed).
    Status rename_to(const std::string& target) {
        if (std::rename(path_.c_str(), target.c_str()) != 0) return Error(os_error_text(errno));
        path_.clear();
        return success();
    }

private:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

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
    auto temporary = TemporaryFile::create_next_to(target, path_);
    if (!temporary) return failure(std::move(temporary).error());
    auto copied = copy_database(connection_.handle(), temporary->path());
    if (!copied) return failure(std::move(copied).error());
    auto renamed = temporary->rename_to(target);
    if (!renamed) return failure(std::move(renamed).error());
    return target;
}

Status Document::checkpoint() { return connection_.execute("PRAGMA wal_checkpoint(PASSIVE)"); }

}  // namespace zq
