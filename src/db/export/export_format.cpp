#include "db/export/export_format.hpp"

#include <string>

#include "util/unicode.hpp"

namespace zq {

Result<ExportFormat> export_format_from_word(std::string_view word) {
    if (nocase_equal(word, "csv")) return ExportFormat::Csv;
    if (nocase_equal(word, "json")) return ExportFormat::Json;
    // Full lower-casing, so a non-ASCII letter whose lower case is ASCII (the
    // Kelvin sign gives k) counts as that letter here.
    const std::string lowered = to_lower(word);
    if (lowered == "markdown" || lowered == "md") return ExportFormat::Markdown;
    if (nocase_equal(word, "html")) return ExportFormat::Html;
    if (lowered == "ics" || lowered == "ical") return ExportFormat::Ics;
    return Error("export format must be csv, json, markdown, html, or ics");
}

}  // namespace zq
