/*
 * Describes the options with CLI11 and turns argv into a filled Args or an exit status.
 * build_command ties each option to a field of the caller's Args, and parse_command_line runs that
 * parser on a local Args and returns it. document_file_path is separate text work on a path:
 * parsing does not call it, so args.document comes back as typed or as the default.
 */
#include "args.hpp"

#include <CLI/CLI.hpp>

namespace zq {

namespace {

constexpr int kUsageErrorStatus = 2;

}  // namespace

// The options and the preset callback hold references into `args`, so it must outlive the returned
// app and stay at the same address until parsing is done.
std::unique_ptr<CLI::App> build_command(Args& args) {
    auto app = std::make_unique<CLI::App>(
        "A category-driven personal information manager for the terminal", kProgramName);
    app->set_version_flag("-V,--version", kProgramVersion);

    app->add_option("DOCUMENT", args.document,
                    "Zelvor Quandrel SQLite document (the .qdrl extension is added if absent)")
        ->type_name("");
    // A switch without a value: "--demo=false" must not quietly turn it off.
    app->add_flag("--demo", args.demo, "Populate a new document with representative items")
        ->disable_flag_override();
    // The IsMember check runs before the callback, so parse_preset_kind sees only words from
    // preset_kind_names().
    app->add_option_function<std::string>(
           "--preset", [&args](const std::string& word) { args.preset = parse_preset_kind(word); },
           "Initialize a new document with a complete example workspace")
        ->type_name("PRESET")
        ->check(CLI::IsMember(preset_kind_names()));
    app->add_option("--import", args.import_path,
                    "Import a text or iCalendar (.ics) file, then exit")
        ->type_name("IMPORT");
    app->add_option("--export", args.export_format,
                    "Export as csv, json, markdown, html, or ics, then exit")
        ->type_name("FORMAT");
    app->add_option("--output", args.output, "Destination for --export")->type_name("OUTPUT");
    app->add_option("--view", args.view, "Saved view to use for export (defaults to All Items)")
        ->type_name("VIEW");
    return app;
}

std::variant<Args, int> parse_command_line(int argc, const char* const* argv) {
    Args args;
    auto app = build_command(args);
    try {
        app->parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version print and succeed; every other answer is a usage error.
        int status = app->exit(error);
        // CLI11 has its own code for each kind of error; folding them gives callers one nonzero
        // status.
        return status == 0 ? 0 : kUsageErrorStatus;
    }
    return args;
}

std::string document_file_path(std::string_view document) {
    // The last component that is neither empty nor "."; trailing slashes and "."
    // components do not name the file.
    std::size_t end = document.size();
    std::size_t start = 0;
    std::string_view name;
    // Walks back one component at a time. "notes/./" gives "", then ".", then "notes" with start
    // 0, and so the result "notes.qdrl".
    while (end > 0) {
        std::size_t slash = document.rfind('/', end - 1);
        start = slash == std::string_view::npos ? 0 : slash + 1;
        name = document.substr(start, end - start);
        if (!name.empty() && name != ".") break;
        // Without this reset, "." would leave the loop as a name and become "..qdrl".
        name = {};
        if (slash == std::string_view::npos) break;
        end = slash;
    }
    if (name.empty() || name == "..") return std::string(document);
    // The search starts at 1, so ".notes" counts as having no extension and becomes ".notes.qdrl".
    if (name.find('.', 1) != std::string_view::npos) return std::string(document);
    std::string path(document.substr(0, start + name.size()));
    path += ".qdrl";
    return path;
}

}  // namespace zq
