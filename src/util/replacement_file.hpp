#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "util/error.hpp"
#include "util/file_io.hpp"
#include "util/temporary_file.hpp"

namespace zq {

// The file that a new version takes the place of.
struct ReplacedFile {
    std::string path;                   // links followed
    std::optional<struct stat> status;  // none while nothing is there yet

    // True when nothing is there yet or a regular file is.
    bool replaceable() const { return !status || S_ISREG(status->st_mode); }
};

// `path` with its links followed and what is there now.
Result<ReplacedFile> find_replaced_file(const std::string& path);

// A new version of a file, written piece by piece into a file of its own beside
// the target and moved over the target in one step by `commit`. Until then the
// old file stays whole, byte for byte; a replacement that is dropped without a
// commit (a failed write, a full disk, an error of the caller) removes its
// temporary file.
class ReplacementFile {
public:
    // Creates the temporary file beside the target (see `TemporaryFile`) with
    // the permission bits of the old file, or those of a new file (0666 less
    // the umask) when there is none. A target that is not a regular file is
    // refused with "not a regular file" before anything is created. The errors
    // are the system's texts.
    static Result<ReplacementFile> create(const ReplacedFile& target);

    ReplacementFile(ReplacementFile&&) noexcept = default;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;

    const std::string& target() const { return target_; }
    const std::string& temporary_path() const { return temporary_.path(); }

    // Writes a piece of the new content as it comes (a caller of many small
    // pieces gathers them first, as `ExportText` does).
    Status write(std::string_view piece);
    // Flushes the file to disk and closes it, so a crash after the rename
    // cannot leave an empty or partial file in its place.
    Status finish_writing();
    // Finishes writing (when not done yet) and renames the file over the target.
    Status commit();

private:
    ReplacementFile(std::string target, TemporaryFile temporary)
        : target_(std::move(target)), temporary_(std::move(temporary)) {}

    std::string target_;
    TemporaryFile temporary_;
    bool finished_ = false;
};

}  // namespace zq
