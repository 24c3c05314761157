/*
 * Wraps the POSIX calls for opening, reading, writing and closing files, turning errno failures
 * into Error values that carry the system's text. An opened descriptor is owned by a
 * FileDescriptor, while the read and write loops borrow a plain fd and leave it open. Link
 * following works on paths alone and opens nothing.
 */
#include "util/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace zq {

std::string os_error_text(int error_number) {
    return std::generic_category().message(error_number);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this check a self-move would close the descriptor and then lose it.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    // Cleared even when the close failed, so the destructor cannot close a number that may since
    // have been reused.
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

Result<FileDescriptor> open_file(const std::string& path, int flags, unsigned mode) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Error(os_error_text(errno));
    return FileDescriptor(fd);
}

Result<std::string> read_all(int fd) {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            // Bytes read before the failure are dropped; callers get the whole content or an
            // error.
            return Error(os_error_text(errno));
        }
        if (count == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

Result<std::string> read_file_bytes(const std::string& path) {
    ZQ_TRY(FileDescriptor file, open_file(path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    return read_all(file.get());
}

Status write_all(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Error(os_error_text(errno));
        }
        written += static_cast<std::size_t>(count);
    }
    return success();
}

Result<std::string> follow_links(const std::string& path) {
    // The system's own limit on links followed in one lookup.
    constexpr int kMaxLinks = 40;
    std::filesystem::path current = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat status {};
        // A failed lstat also ends the walk, so a dangling link yields the missing path it names.
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return current.string();
        }
        std::error_code error;
        std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) return Error(error.message());
        // From /a/b, a link to ../c gives /a/../c; the ".." stays for the system to resolve.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return Error(os_error_text(ELOOP));
}

}  // namespace zq
