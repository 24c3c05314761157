/*
 * Runs command-line jobs on an open document by handing the work to the document or the exporter
 * and passing failures back, with import and export printing their count line only after the work
 * has succeeded.
 */
#include "jobs.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "db/export/export_view.hpp"

namespace zq {

// Neither job prints anything; the program goes on as asked afterwards.
Status run_demo_job(Document& document) { return document.seed_sample_items(); }

Status run_preset_job(Document& document, PresetKind kind) { return document.apply_preset(kind); }

Status run_import_job(Document& document, const std::string& import_path) {
    ZQ_TRY(std::size_t imported, document.import_file(import_path));
    const std::string line = fmt::format("Imported {} item(s) into {}\n", imported, document.path());
    // Written by length as plain bytes, so a percent sign in the path is not taken for a format.
    std::fwrite(line.data(), 1, line.size(), stdout);
    return success();
}

Status run_export_job(Document& document, const std::string& format, const std::string& output_path,
                      const std::optional<std::string>& view) {
    ZQ_TRY(std::size_t count, export_view(document, format, output_path, view));
    const std::string line = fmt::format("Exported {} item(s) to {}\n", count, output_path);
    std::fwrite(line.data(), 1, line.size(), stdout);
    return success();
}

}  // namespace zq
