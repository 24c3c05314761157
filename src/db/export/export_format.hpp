#pragma once

#include <string_view>

#include "util/error.hpp"

namespace zq {

// The output formats of a view export.
enum class ExportFormat { Csv, Json, Markdown, Html, Ics };

// The format named by the word given to --export, taken as typed (a blank
// before or after it is not dropped): csv, json and html without regard to
// ASCII case; markdown or md and ics or ical after full lower-casing. Any other
// word: "export format must be csv, json, markdown, html, or ics".
Result<ExportFormat> export_format_from_word(std::string_view word);

}  // namespace zq
