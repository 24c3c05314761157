#include <cstdio>
#include <string>
#include <utility>
#include <variant>

#include "args.hpp"
#include "db/document.hpp"
#include "jobs.hpp"
#include "session.hpp"
#include "util/error.hpp"

namespace {

// Everything after parsing: open the document, then the jobs in their fixed order.
zq::Status run(const zq::Args& args) {
    const std::string path = zq::document_file_path(args.document);
    ZQ_TRY(zq::Document document, zq::Document::open(path));

    if (args.demo) ZQ_TRY_STATUS(zq::run_demo_job(document));
    if (args.preset) ZQ_TRY_STATUS(zq::run_preset_job(document, *args.preset));

    // An import wins over an export and ends the program; so does an export.
    if (args.import_path) return zq::run_import_job(document, *args.import_path);
    if (args.export_format) {
        if (!args.output) return zq::Error("--output is required with --export");
        return zq::run_export_job(document, *args.export_format, *args.output, args.view);
    }
    return zq::run_session(std::move(document), path);
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = zq::parse_command_line(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) return *status;

    auto result = run(std::get<zq::Args>(parsed));
    if (!result) {
        // Written with its length: a message may hold any byte, NUL included.
        const std::string text = result.error().report() + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        return 1;
    }
    return 0;
}
