/*
 * Writes a view's items as one HTML page. The page frame (head, style sheet, optional header and
 * footer) is appended here, while the tables come from write_report_tables, which is handed an
 * HtmlTables to call back. Both parts append to the same ExportText, so the order of calls is the
 * order of the page. The string version runs the same writer over a list already in memory and
 * takes the text out of the buffer at the end.
 */
#include "db/export/html_report.hpp"

#include <fmt/format.h>

#include "db/export/escapers.hpp"
#include "db/export/report_table.hpp"

namespace zq {

namespace {

// The group display rules let a browser repeat the heading and footer rows on each printed page,
// and the break rules ask it not to split a row between pages.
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
    // The comparison is exact: a stored "Right" or "centre" falls through to left.
    if (column.alignment == "center" || column.alignment == "right")
        return column.alignment;
    return "left";
}

// Escaping comes before the line feeds are turned into break tags; the other way round the tags
// themselves would be escaped and show as text.
std::string html_cell(std::string_view text) {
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

// Keeps a reference to the output and a span over the columns, so both must outlive it.
class HtmlTables final : public ReportTableWriter {
public:
    HtmlTables(ExportText& out, std::span<const ReportColumn> columns)
        : out_(out), columns_(columns) {}

    Status begin_table(std::string_view heading) override {
        out_.text += "<section>";
        if (!heading.empty()) out_.text += "<h2>" + html_escape(heading) + "</h2>";
        out_.text += "<table><colgroup>";
        for (const ReportColumn& column : columns_) {
            out_.text += fmt::format("<col style=\"width:{}%\">", column.width);
        }
        out_.text += "</colgroup><thead><tr>";
        for (const ReportColumn& column : columns_) {
            out_.text += fmt::format("<th style=\"text-align:{}\">{}</th>", html_alignment(column),
                                     html_escape(column.heading));
        }
        out_.text += "</tr></thead><tbody>";
        return success();
    }
    // Cells are matched to columns by position, so `cells` needs at least as many entries as there
    // are columns. This is where the writer calls spill, so a failed write comes back from here
    // and not from begin_table or end_table.
    Status row(std::span<const std::string> cells) override {
        out_.text += "<tr>";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            out_.text += fmt::format("<td style=\"text-align:{}\">{}</td>",
                                     html_alignment(columns_[i]), html_cell(cells[i]));
        }
        out_.text += "</tr>";
        return out_.spill();
    }
    Status end_table(const std::vector<std::string>* aggregates) override {
        out_.text += "</tbody>";
        // A null pointer means no footer row. Otherwise there must be one entry per column, and an
        // empty one still gets its table cell, which keeps later entries under their own columns.
        if (aggregates != nullptr) {
            out_.text += "<tfoot><tr>";
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                out_.text +=
                    fmt::format("<td style=\"text-align:{}\">{}</td>", html_alignment(columns_[i]),
                                html_escape((*aggregates)[i]));
            }
            out_.text += "</tr></tfoot>";
        }
        out_.text += "</table></section>";
        return success();
    }

private:
    ExportText& out_;
    std::span<const ReportColumn> columns_;
};

}  // namespace

Status write_html(ExportText& out, const View& view, const ReportItemWalk& walk,
                  std::string_view description, bool report_headers, const OffsetDateTime& now) {
    const std::string name = html_escape(view.name);
    const std::string generated = html_escape(report_generated_text(now));

    out.text += "<!doctype html><html><head><meta charset=\"utf-8\"><title>" +
                html_escape(report_title(view)) + "</title><style>";
    // Appended directly because fmt::format would read the braces of the rules as replacement
    // fields.
    out.text += kStyleSheet;
    out.text += "</style></head><body>";
    if (report_headers) {
        out.text += fmt::format(
            "<header><h1>{}</h1><p>{}</p><p>View: {} \u00B7 Filters: <code>{}</code> \u00B7 "
            "Generated: {}</p></header>",
            html_escape(report_title(view)), html_escape(description), name,
            html_escape(report_filters_text(view)), generated);
    }

    // Declared before `tables`, which only holds a span over it.
    const std::vector<ReportColumn> columns = report_columns(view);
    HtmlTables tables(out, columns);
    // A failure returns at once, so the closing tags are not added and finish is not called.
    ZQ_TRY_STATUS(write_report_tables(view, columns, walk, now, tables));

    if (report_headers) {
        out.text +=
            fmt::format("<footer>Zelvor Quandrel \u00B7 {} \u00B7 {}</footer>", name, generated);
    }
    out.text += "</body></html>\n";
    return out.finish();
}

std::string export_html(const View& view, std::span<const Item> items, std::string_view description,
                        bool report_headers, const OffsetDateTime& now) {
    // Nothing is attached to this buffer; the whole page is expected in `text` once write_html
    // returns.
    ExportText out;
    (void)write_html(out, view, walk_listed_items(items), description, report_headers, now);
    return std::move(out.text);
}

}  // namespace zq
