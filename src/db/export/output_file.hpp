#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace zq {

// Writes `contents` to the file at `path` in one write, creating the file or
// truncating the one that is there. Failure: "could not write {path}" with the
// system's error as its cause; a path holding a NUL byte is refused the same
// way before anything is touched. A path that names one of `guarded_paths` (the
// same file: same device and inode, also through a link) is refused with the
// cause "the output is the document or one of its files", and that file is
// left unchanged.
Status write_output_file(const std::string& path, std::string_view contents,
                         const std::vector<std::string>& guarded_paths);

}  // namespace zq
