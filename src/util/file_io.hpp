#pragma once

#include <string>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// The system's text for an errno value ("No such file or directory").
std::string os_error_text(int error_number);

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the close's own error (a late write error can
    // surface here); 0 on success, else the errno value.
    int close();

private:
    int fd_;
};

// Opens a path with open(2), retrying on EINTR; the error is the system's text.
Result<FileDescriptor> open_file(const std::string& path, int flags, unsigned mode = 0666);

// Every byte of an open file, read to its end.
Result<std::string> read_all(int fd);

// The whole file at `path`; the error is the system's text.
Result<std::string> read_file_bytes(const std::string& path);

// Writes all of `bytes`, continuing after short writes and EINTR.
Status write_all(int fd, std::string_view bytes);

// The path with every symbolic link at its end followed, hop by hop (a relative
// link is read from its own folder): the file that a write through the path
// reaches. The system's error after 40 hops.
Result<std::string> follow_links(const std::string& path);

}  // namespace zq
