#pragma once

#include <string>

namespace zq::sql {

// The name to give SQLite for a file path so that it is always read as a plain
// file name. This SQLite build reads names beginning with "file:" as URIs even
// without SQLITE_OPEN_URI, so such a relative name is prefixed with "./", which
// names the same file.
inline std::string plain_file_name(const std::string& path) {
    if (path.rfind("file:", 0) == 0) return "./" + path;
    return path;
}

}  // namespace zq::sql
