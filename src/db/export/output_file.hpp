#pragma once

#include <string>
#include <string_view>

#include "util/error.hpp"

namespace zq {

// Writes `contents` to the file at `path` in one write, creating the file or
// truncating the one that is there. Failure: "could not write {path}" with the
// system's error as its cause; a path holding a NUL byte is refused the same
// way before anything is touched.
Status write_output_file(const std::string& path, std::string_view contents);

}  // namespace zq
