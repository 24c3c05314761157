/*
 * Replaces a file by resolving its real path, filling a temporary file beside it, then syncing and
 * renaming. Each step returns early on error, so the rename is reached only after a successful
 * sync.
 */
#include "util/replacement_file.hpp"

#include <unistd.h>

#include <cerrno>

#include "util/file_io.hpp"

namespace zq {

Result<ReplacedFile> find_replaced_file(const std::string& path) {
    // Renaming onto a link would replace the link itself, so its target is used.
    ZQ_TRY(std::string target, follow_links(path));
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT) return Error(os_error_text(errno));
        return ReplacedFile{std::move(target), std::nullopt};
    }
    return ReplacedFile{std::move(target), status};
}

Result<ReplacementFile> ReplacementFile::create(const ReplacedFile& target) {
    if (!target.replaceable()) return Error("not a regular file");
    ZQ_TRY(TemporaryFile temporary, TemporaryFile::create_beside(target.path));
    // Drops the file type bits: 0100644 becomes 0644.
    if (target.status) ZQ_TRY_STATUS(temporary.set_mode(target.status->st_mode & 07777));
    return ReplacementFile(target.path, std::move(temporary));
}

Status ReplacementFile::write(std::string_view piece) {
    return write_all(temporary_.fd(), piece);
}

Status ReplacementFile::finish_writing() {
    if (finished_) return success();
    ZQ_TRY_STATUS(temporary_.write_and_sync(""));
    // Set only after success, so commit syncs again if an earlier attempt failed.
    finished_ = true;
    return success();
}

Status ReplacementFile::commit() {
    ZQ_TRY_STATUS(finish_writing());
    return temporary_.rename_to(target_);
}

}  // namespace zq
