#include "db/export/output_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zq {

namespace {

Error write_error(const std::string& path, int error_number) {
    Error error = Error::format("could not write {}", path);
    error.with_cause(std::generic_category().message(error_number));
    return error;
}

}  // namespace

Status write_output_file(const std::string& path, std::string_view contents) {
    // The C library would silently cut the path at the NUL and write elsewhere.
    if (path.find('\0') != std::string::npos) return write_error(path, EINVAL);

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return write_error(path, errno);

    // One write call normally takes the whole text; a short write (a signal, a
    // full disk) is continued so that a cut-off file is never reported as written.
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t count = ::write(fd, contents.data() + written, contents.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error_number = errno;
            ::close(fd);
            return write_error(path, error_number);
        }
        written += static_cast<std::size_t>(count);
    }
    if (::close(fd) != 0) return write_error(path, errno);
    return success();
}

}  // namespace zq
