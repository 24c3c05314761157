#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace zq {

// True when the file name (the last component of the path) has the extension
// "ics" in any ASCII case; a leading dot of the name does not start an extension.
bool is_icalendar_path(std::string_view path);

// The whole file as bytes, one leading byte-order mark dropped. A missing file,
// a directory or a file holding a NUL byte ("file holds a NUL byte") give
// "could not read {path}" with the reason as its cause.
Result<std::string> read_import_bytes(const std::string& path);

// `read_import_bytes` as UTF-8 text; bytes that are not UTF-8 give "could not
// read {path}" as well.
Result<std::string> read_import_text(const std::string& path);

// An iCalendar file as `read_import_bytes` gives it, every one of its logical
// lines (see `IcsLineReader`) checked as UTF-8. A simple writer may fold a line
// inside a multi-byte character, so the lines are unfolded on the bytes first
// and then checked, with the failures of `read_import_text`.
Result<std::string> read_import_ics_text(const std::string& path);

// The lines of a plain-text import: split at line feeds, CR LF pairs and lone
// carriage returns, each trimmed, blank ones left out.
std::vector<std::string_view> plain_text_lines(std::string_view text);

}  // namespace zq
