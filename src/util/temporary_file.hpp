#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "util/error.hpp"
#include "util/file_io.hpp"

namespace zq {

// A new file of its own beside a path, for writing a whole file and renaming it
// into place. Its name is the path, ".tmp." and random characters; it is created
// with O_CREAT|O_EXCL|O_NOFOLLOW, so a link planted at any such name is never
// followed and two writers never share a file. Removed again unless renamed.
class TemporaryFile {
public:
    // Gives the next name to try for a temporary file beside a path.
    using NameSource = std::function<std::string(std::string_view path)>;

    // The path, ".tmp." and ten random letters and digits.
    static std::string random_name(std::string_view path);

    // Creates the file, open for writing, with `mode` as open(2) takes it (the
    // umask applies); a name that is taken (by a file, a folder or a link) is
    // passed over for the next. The error is the system's text.
    static Result<TemporaryFile> create_beside(std::string_view path, unsigned mode = 0666,
                                               const NameSource& names = random_name);

    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    TemporaryFile(const TemporaryFile&) = delete;
    ~TemporaryFile();

    const std::string& path() const { return path_; }
    int fd() const { return file_.get(); }

    // Sets the permission bits exactly (no umask), as fchmod(2) does.
    Status set_mode(unsigned mode);
    // Writes all of `bytes`, flushes them to disk and closes the file, reporting
    // a late write error of the close.
    Status write_and_sync(std::string_view bytes);
    // Closes the file (it stays on disk until renamed or destroyed), so another
    // writer that opens it by name holds the only descriptor.
    Status close();
    // Closes the file and moves it over `target`, which is replaced (a link
    // there is replaced, not followed).
    Status rename_to(const std::string& target);

private:
    TemporaryFile(std::string path, FileDescriptor file)
        : path_(std::move(path)), file_(std::move(file)) {}

    std::string path_;
    FileDescriptor file_;
};

}  // namespace zq
