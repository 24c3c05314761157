#include "jobs.hpp"

namespace zq {

// Neither job prints anything; the program goes on as asked afterwards.
Status run_demo_job(Document& document) { return document.seed_sample_items(); }

Status run_preset_job(Document& document, PresetKind kind) { return document.apply_preset(kind); }

Status run_import_job(Document&, const std::string&) {
    return Error("import is not available yet");
}

Status run_export_job(Document&, const std::string&, const std::string&,
                      const std::optional<std::string>&) {
    return Error("export is not available yet");
}

// Until the session exists, a run without a job only opens (and creates) the document.
Status run_session(Document, const std::string&) { return success(); }

}  // namespace zq
