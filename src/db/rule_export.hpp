#pragma once

#include <string>
#include <string_view>

#include "model/records.hpp"
#include "util/error.hpp"

namespace zq {

// One line of a rule export: a JSON object {"id":..,"text":..,"note":..,
// "categories":..} or the CSV fields id,text,note,categories, ending in a line
// feed. Fails with "rule export format must be jsonl or csv" for any format
// other than json, jsonl or csv (trimmed, lower-cased).
Result<std::string> rule_export_line(std::string_view format, const Item& item);

// Runs an export action value "format|path": appends the item's line to the
// file at the trimmed path with one write, creating the file (mode 0666 less
// the umask). Only regular files whose names end in .jsonl, .json, .csv, .txt
// or .log are written; links are not followed and nothing else (devices,
// FIFOs, folders) is opened for writing.
Status append_rule_export(std::string_view action_value, const Item& item);

}  // namespace zq
