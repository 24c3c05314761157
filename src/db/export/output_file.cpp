#include "db/export/output_file.hpp"

#include <fcntl.h>

#include <cerrno>

#include "util/file_io.hpp"

namespace zq {

Status write_output_file(const std::string& path, std::string_view contents) {
    const std::string context = fmt::format("could not write {}", path);
    // The C library would silently cut the path at the NUL and write elsewhere.
    if (path.find('\0') != std::string::npos) return Error(os_error_text(EINVAL)).context(context);

    auto file = open_file(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (!file) return std::move(file).error().context(context);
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
