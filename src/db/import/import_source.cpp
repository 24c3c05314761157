#include "db/import/import_source.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string system_error_text(int code) {
    return fmt::format("{} (os error {})", std::strerror(code), code);
}

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The bytes of the file, or the system's reason for not reading them.
Result<std::string> read_bytes(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        return Error("file name contains an unexpected NUL byte");
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return Error(system_error_text(errno));
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Error(system_error_text(errno));
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
}

}  // namespace

bool is_icalendar_path(std::string_view path) {
    std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    return nocase_equal(name.substr(dot + 1), "ics");
}

Result<std::string> read_import_text(const std::string& path) {
    auto bytes = read_bytes(path);
    if (!bytes) return std::move(bytes).error().context(fmt::format("could not read {}", path));
    std::string text = std::move(bytes).value();
    if (!is_valid_utf8(text)) {
        return Error("stream did not contain valid UTF-8")
            .context(fmt::format("could not read {}", path));
    }
    if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return text;
}

std::vector<std::string_view> plain_text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace zq
