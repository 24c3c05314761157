#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace zq {

// True when the file name (the last component of the path) has the extension
// "ics" in any ASCII case; a leading dot of the name does not start an extension.
bool is_icalendar_path(std::string_view path);

// The whole file as UTF-8 text, one leading byte-order mark dropped. A missing
// file, a directory or bytes that are not UTF-8 give "could not read {path}"
// with the reason as its cause.
Result<std::string> read_import_text(const std::string& path);

// The lines of a plain-text import: split at line feeds, each trimmed, blank
// ones left out.
std::vector<std::string_view> plain_text_lines(std::string_view text);

}  // namespace zq
