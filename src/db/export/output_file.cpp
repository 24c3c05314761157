#include "db/export/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/file_io.hpp"

namespace zq {

namespace {

// Whether the open file is one of the guarded ones; a guarded path that does
// not exist matches nothing.
bool is_guarded(const struct stat& output, const std::vector<std::string>& guarded_paths) {
    for (const std::string& guarded : guarded_paths) {
        struct stat status {};
        if (::stat(guarded.c_str(), &status) != 0) continue;
        if (status.st_dev == output.st_dev && status.st_ino == output.st_ino) return true;
    }
    return false;
}

}  // namespace

Status write_output_file(const std::string& path, std::string_view contents,
                         const std::vector<std::string>& guarded_paths) {
    const std::string context = fmt::format("could not write {}", path);
    // The C library would silently cut the path at the NUL and write elsewhere.
    if (path.find('\0') != std::string::npos) return Error(os_error_text(EINVAL)).context(context);

    // Opened without truncating: what the path names is only known once it is
    // open (a link is followed), and a guarded file must not lose a byte.
    auto file = open_file(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (!file) return std::move(file).error().context(context);
    struct stat output {};
    if (::fstat(file->get(), &output) != 0) return Error(os_error_text(errno)).context(context);
    if (is_guarded(output, guarded_paths)) {
        return Error("the output is the document or one of its files").context(context);
    }
    // Only a regular file has a length to cut; a device or a pipe is written as it is.
    if (S_ISREG(output.st_mode) && ::ftruncate(file->get(), 0) != 0) {
        return Error(os_error_text(errno)).context(context);
    }
    // One write call normally takes the whole text; a short write (a signal, a
    // full disk) is continued so that a cut-off file is never reported as written.
    auto written = write_all(file->get(), contents);
    if (!written) return std::move(written).error().context(context);
    if (int error_number = file->close(); error_number != 0) {
        return Error(os_error_text(error_number)).context(context);
    }
    return success();
}

}  // namespace zq
