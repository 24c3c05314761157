#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/error.hpp"
#include "util/file_io.hpp"
#include "util/replacement_file.hpp"

namespace zq {

// The file an export writes, taken piece by piece and put in place by `commit`.
// A regular file (or a new one) is replaced in one step: the output goes to a
// temporary file beside it (the old file's permission bits kept) that is
// flushed to disk and renamed over it, so a failure at any point (a full disk
// included) leaves the old file whole and no temporary file behind. A link at
// the path is followed and the file it leads to is replaced. A device or a pipe
// is written as it is.
//
// Every failure is "could not write {path}" with the path as typed and the
// system's error as its cause. Refused before anything is created: a path
// holding a NUL byte, a folder, a file this process may not write, and one of
// `guarded_paths` ("the output is the document or one of its files"): the same
// file (same device and inode, also through a link) or, for one that does not
// exist, the same name in the same folder.
class OutputFile {
public:
    static Result<OutputFile> open(const std::string& path,
                                   const std::vector<std::string>& guarded_paths);

    Status write(std::string_view piece);
    Status commit();

private:
    using Sink = std::variant<ReplacementFile, FileDescriptor>;
    OutputFile(std::string path, Sink sink) : path_(std::move(path)), sink_(std::move(sink)) {}
    Status failure(Error cause) const;

    std::string path_;
    Sink sink_;
};

}  // namespace zq
