/*
 * Runs a whole export as a chain in which each step feeds the next: the views are loaded, one is
 * picked, its items are listed, the format word is read, the text is rendered in memory and the
 * result is written out. A failure at any step ends the chain, so the output file is not touched
 * until the full text exists.
 */
#include "db/export/export_view.hpp"

#include "db/export/csv_export.hpp"
#include "db/export/export_format.hpp"
#include "db/export/html_report.hpp"
#include "db/export/ics_export.hpp"
#include "db/export/json_export.hpp"
#include "db/export/markdown_report.hpp"
#include "db/export/output_file.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::string_view kDefaultViewName = "All Items";

Result<std::string> render(Document& document, ExportFormat format, const View& view,
                           const std::vector<Item>& items, const OffsetDateTime& now) {
    switch (format) {
        case ExportFormat::Csv:
            return export_csv(view, items);
        case ExportFormat::Json:
            return export_json(view, items);
        case ExportFormat::Markdown: {
            // The settings are loaded only for the two reports, which need the description and the
            // header switch; the other formats do not depend on this load.
            ZQ_TRY(auto settings, document.load_settings());
            return export_markdown(view, items, settings.description, settings.report_headers, now);
        }
        case ExportFormat::Html: {
            ZQ_TRY(auto settings, document.load_settings());
            return export_html(view, items, settings.description, settings.report_headers, now);
        }
        case ExportFormat::Ics:
            return export_ics(items, now);
    }
    // Reached only by a value outside the listed cases, as each of them returns.
    return Error("export format must be csv, json, markdown, html, or ics");
}

}  // namespace

Result<View> pick_export_view(const std::vector<View>& views,
                              const std::optional<std::string>& view_name) {
    for (const View& view : views) {
        // An empty string still counts as a given name, so it does not fall back to the default
        // view.
        const bool chosen =
            view_name ? nocase_equal(view.name, *view_name) : view.name == kDefaultViewName;
        if (chosen) return view;
    }
    if (view_name) return Error::format("view {} does not exist", *view_name);
    return Error("All Items view is missing");
}

Result<std::size_t> export_view(Document& document, std::string_view format,
                                const std::string& output_path,
                                const std::optional<std::string>& view_name,
                                const OffsetDateTime& now) {
    ZQ_TRY(auto views, document.load_views());
    ZQ_TRY(View view, pick_export_view(views, view_name));
    ZQ_TRY(auto items, document.list_view_items(view, "", now));
    ZQ_TRY(ExportFormat chosen, export_format_from_word(format));
    ZQ_TRY(std::string output, render(document, chosen, view, items, now));
    ZQ_TRY_STATUS(write_output_file(output_path, output, document.own_file_paths()));
    return items.size();
}

Result<std::size_t> export_view(Document& document, std::string_view format,
                                const std::string& output_path,
                                const std::optional<std::string>& view_name) {
    // The clock is read once, so the item list, the section filters and the generation stamp all
    // work from the same instant.
    return export_view(document, format, output_path, view_name, local_now());
}

}  // namespace zq
