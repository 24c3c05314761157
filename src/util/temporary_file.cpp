#include "util/temporary_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zq {

namespace {

// How many names are tried before giving up; each clash means another writer
// (or a planted file) holds that name.
constexpr int kNameAttempts = 64;

std::uint64_t random_bits() {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
        return bits;
    }
    // No entropy to be had: the process id and the clock still differ between
    // writers, and a clash only costs another attempt.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return (static_cast<std::uint64_t>(::getpid()) << 32) ^ static_cast<std::uint64_t>(ticks);
}

}  // namespace

std::string TemporaryFile::random_name(std::string_view path) {
    constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t bits = random_bits();
    std::string name(path);
    name += ".tmp.";
    for (int i = 0; i < 10; ++i) {
        name += kLetters[bits % kLetters.size()];
        bits /= kLetters.size();
    }
    return name;
}

Result<TemporaryFile> TemporaryFile::create_beside(std::string_view path, unsigned mode,
                                                   const NameSource& names) {
    int error_number = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && error_number == EEXIST; ++attempt) {
        std::string name = names(path);
        int fd = -1;
        do {
            fd = ::open(name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                        static_cast<mode_t>(mode));
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) return TemporaryFile(std::move(name), FileDescriptor(fd));
        error_number = errno;
    }
    return Error(os_error_text(error_number));
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::move(other.path_)), file_(std::move(other.file_)) {
    other.path_.clear();
}

TemporaryFile::~TemporaryFile() {
    file_.close();
    if (!path_.empty()) ::unlink(path_.c_str());
}

Status TemporaryFile::set_mode(unsigned mode) {
    if (::fchmod(file_.get(), static_cast<mode_t>(mode)) != 0) return Error(os_error_text(errno));
    return success();
}

Status TemporaryFile::write_and_sync(std::string_view bytes) {
    ZQ_TRY_STATUS(write_all(file_.get(), bytes));
    // On disk before the rename, so a crash cannot leave an empty file in its place.
    if (::fsync(file_.get()) != 0) return Error(os_error_text(errno));
    return close();
}

Status TemporaryFile::close() {
    if (int error_number = file_.close(); error_number != 0) {
        return Error(os_error_text(error_number));
    }
    return success();
}

Status TemporaryFile::rename_to(const std::string& target) {
    ZQ_TRY_STATUS(close());
    if (std::rename(path_.c_str(), target.c_str()) != 0) return Error(os_error_text(errno));
    path_.clear();
    return success();
}

}  // namespace zq
