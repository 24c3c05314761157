#pragma once

#include <optional>
#include <string>

#include "db/document.hpp"
#include "db/presets/preset_kind.hpp"
#include "util/error.hpp"

namespace zq {

// The command-line jobs that `main` runs on the open document, in this order:
// demo items, preset, then import or export (each of which ends the program),
// else the interactive session (session.hpp).

Status run_demo_job(Document& document);
Status run_preset_job(Document& document, PresetKind kind);
// Imports the file and prints one line to standard output.
Status run_import_job(Document& document, const std::string& import_path);
// Exports a view (none: the default view) and prints one line to standard output.
Status run_export_job(Document& document, const std::string& format,
                      const std::string& output_path, const std::optional<std::string>& view);

}  // namespace zq
