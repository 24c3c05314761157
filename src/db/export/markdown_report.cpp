/*
 * Writes the report as Markdown: an optional header block, then for each group an optional heading
 * and a pipe table. Columns and headings are worked out once, while section_items picks the rows
 * of each table and report_table supplies their texts. Heading, item and aggregate rows all go
 * through append_row, so they share the same escaping and cell frame.
 */
#include "db/export/markdown_report.hpp"

#include <fmt/format.h>

#include "db/export/report_groups.hpp"
#include "db/export/report_table.hpp"

namespace zq {

namespace {

// Each marker closes its own cell and relies on the caller for the opening pipe: a left column
// followed by a percentage column gives "| :--- | ---: |". Percentage columns go right whatever
// their stored alignment, and an unknown word goes left.
std::string_view alignment_marker(const ReportColumn& column) {
    if (column.percentage || column.alignment == "right")
        return " ---: |";
    if (column.alignment == "center")
        return " :---: |";
    return " :--- |";
}

void append_row(std::string& out, std::span<const std::string> cells) {
    out += '|';
    for (const std::string& cell : cells) {
        out += ' ';
        out += markdown_escape(cell);
        out += " |";
    }
    out += '\n';
}

void append_header(std::string& out, const View& view, std::string_view description,
                   const OffsetDateTime& now) {
    out += "# " + report_title(view) + "\n\n";
    if (!description.empty()) {
        out += markdown_escape(description);
        out += "\n\n";
    }
    // The two spaces before the line feed force a line break; without them the three lines would
    // flow together into one paragraph.
    out += fmt::format("View: **{}**  \n", markdown_escape(view.name));
    out += fmt::format("Filters: `{}`  \n", markdown_escape(report_filters_text(view)));
    out += fmt::format("Generated: {}\n\n", report_generated_text(now));
}

}  // namespace

std::string markdown_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The text is read in one pass, so characters added by an escape are not escaped again: "<"
    // gives "&lt;" and the new "&" stays as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '|':
                out += "\\|";
                break;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                // CR LF is one line break; a lone CR would end the table row.
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "<br>";
                break;
            case '\n':
                out += "<br>";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string export_markdown(const View& view, std::span<const Item> items,
                            std::string_view description, bool report_headers,
                            const OffsetDateTime& now) {
    std::string out;
    if (report_headers)
        append_header(out, view, description, now);

    const std::vector<ReportColumn> columns = report_columns(view);
    std::vector<std::string> headings;
    headings.reserve(columns.size());
    // Headings are kept raw here because append_row escapes them; escaping them twice would show
    // the escapes.
    for (const ReportColumn& column : columns) headings.push_back(column.heading);

    for (const ReportGroup& group : section_items(view.sections, items, now)) {
        if (!group.heading.empty())
            out += "## " + markdown_escape(group.heading) + "\n\n";
        // The heading and delimiter rows are written even when the group has no items, as a pipe
        // table needs both to be recognised.
        append_row(out, headings);
        out += '|';
        for (const ReportColumn& column : columns) out += alignment_marker(column);
        out += '\n';
        const ReportTable table = report_table(view, columns, items, group);
        for (const auto& row : table.rows) append_row(out, row);
        // Pipe tables have no footer, so the aggregates become the last ordinary row.
        if (table.has_aggregates)
            append_row(out, table.aggregates);
        // The blank line ends the table, so that what follows is not read as one more row.
        out += '\n';
    }
    return out;
}

}  // namespace zq
