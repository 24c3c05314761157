/*
 * Builds the report page as one string from front to back: head and style sheet, optional header,
 * a table for each group, optional footer. The columns are worked out once and shared by all
 * tables, while section_items splits the items into groups and report_table turns each group into
 * cell texts. Those texts arrive plain, so escaping is done here, where each one is placed in the
 * markup.
 */
#include "db/export/html_report.hpp"

#include <fmt/format.h>

#include "db/export/escapers.hpp"
#include "db/export/report_groups.hpp"
#include "db/export/report_table.hpp"

namespace zq {

namespace {

// The print rules stand last so that they override the earlier rules for the same elements.
constexpr std::string_view kStyleSheet =
    "body{font:16px monospace;background:#c0c0c0;color:#000}"
    "h1,h2{background:#000080;color:white;padding:.35rem}"
    "table{border-collapse:collapse;width:100%;margin-bottom:1.5rem;break-inside:auto}"
    "thead{display:table-header-group}"
    "tfoot{display:table-footer-group;font-weight:bold}"
    "tr{break-inside:avoid}"
    "th{color:#000080}"
    "th,td{border-bottom:1px solid #888;padding:.3rem;vertical-align:top;overflow-wrap:anywhere}"
    "@media print{body{background:white}"
    "h1,h2{color:black;background:white;border-bottom:2px solid black}"
    "section{break-inside:avoid-page}}";

// The stored word goes into a style attribute unescaped, so only the three
// words the column form offers are written.
std::string_view html_alignment(const ReportColumn& column) {
    if (column.alignment == "center" || column.alignment == "right")
        return column.alignment;
    return "left";
}

std::string html_cell(std::string_view text) {
    // Escaping has to come before the line breaks are replaced, or the angle brackets of the
    // inserted tags would be escaped as well.
    const std::string escaped = html_escape(text);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        if (c == '\n') {
            out += "<br>";
        } else {
            out += c;
        }
    }
    return out;
}

// `items` must be the whole list that the group's row positions were taken from, and `columns`
// must come from report_columns for the same view.
void append_table(std::string& out, const View& view, std::span<const ReportColumn> columns,
                  std::span<const Item> items, const ReportGroup& group) {
    out += "<section>";
    if (!group.heading.empty())
        out += "<h2>" + html_escape(group.heading) + "</h2>";
    out += "<table><colgroup>";
    for (const ReportColumn& column : columns) {
        // Widths are written as stored and not scaled to add up to 100; a percentage column adds
        // its own 10 on top.
        out += fmt::format("<col style=\"width:{}%\">", column.width);
    }
    out += "</colgroup><thead><tr>";
    for (const ReportColumn& column : columns) {
        out += fmt::format("<th style=\"text-align:{}\">{}</th>", html_alignment(column),
                           html_escape(column.heading));
    }
    out += "</tr></thead><tbody>";
    const ReportTable table = report_table(view, columns, items, group);
    for (const auto& row : table.rows) {
        out += "<tr>";
        // report_table gives each row one cell per column in the same order, so one index serves
        // both the column and its cell.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out += fmt::format("<td style=\"text-align:{}\">{}</td>", html_alignment(columns[i]),
                               html_cell(row[i]));
        }
        out += "</tr>";
    }
    out += "</tbody>";
    // The aggregate texts are filled only when this flag is set; indexing them without the check
    // would read past an empty vector.
    if (table.has_aggregates) {
        out += "<tfoot><tr>";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out += fmt::format("<td style=\"text-align:{}\">{}</td>", html_alignment(columns[i]),
                               html_escape(table.aggregates[i]));
        }
        out += "</tr></tfoot>";
    }
    out += "</table></section>";
}

}  // namespace

std::string export_html(const View& view, std::span<const Item> items, std::string_view description,
                        bool report_headers, const OffsetDateTime& now) {
    // Both texts are used in the header and in the footer, so they are escaped once here and must
    // not be escaped again below, where "&amp;" would turn into "&amp;amp;".
    const std::string name = html_escape(view.name);
    const std::string generated = html_escape(report_generated_text(now));

    std::string out = "<!doctype html><html><head><meta charset=\"utf-8\"><title>" +
                      html_escape(report_title(view)) + "</title><style>";
    out += kStyleSheet;
    out += "</style></head><body>";
    if (report_headers) {
        out += fmt::format(
            "<header><h1>{}</h1><p>{}</p><p>View: {} \u00B7 Filters: <code>{}</code> \u00B7 "
            "Generated: {}</p></header>",
            html_escape(report_title(view)), html_escape(description), name,
            html_escape(report_filters_text(view)), generated);
    }

    const std::vector<ReportColumn> columns = report_columns(view);
    for (const ReportGroup& group : section_items(view.sections, items, now)) {
        append_table(out, view, columns, items, group);
    }

    if (report_headers) {
        out += fmt::format("<footer>Zelvor Quandrel \u00B7 {} \u00B7 {}</footer>", name, generated);
    }
    out += "</body></html>\n";
    return out;
}

}  // namespace zq
