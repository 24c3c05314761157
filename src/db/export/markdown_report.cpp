/*
 * Writes a view's items as a Markdown report: an optional header block, then pipe tables.
 * write_report_tables decides which tables and rows there are and calls MarkdownTables, which
 * appends them to the shared ExportText. Cell text is escaped in append_row, so headings, values
 * and aggregates are passed to it raw.
 */
#include "db/export/markdown_report.hpp"

#include <fmt/format.h>

#include "db/export/report_table.hpp"

namespace zq {

namespace {

// Each marker carries its own closing pipe, so begin_table writes only the first one: a left and a
// right column together give | :--- | ---: |. Percentage columns are right-aligned whatever their
// alignment word says.
std::string_view alignment_marker(const ReportColumn& column) {
    if (column.percentage || column.alignment == "right")
        return " ---: |";
    if (column.alignment == "center")
        return " :---: |";
    return " :--- |";
}

// Expects unescaped cells, since escaping twice would double the backslashes. The cells a|b and an
// empty one give | a\|b |  |, so an empty cell keeps its place.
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
    // The two spaces before the line feed are Markdown's hard line break; without them the view,
    // filters and generation time would run together in one paragraph.
    out += fmt::format("View: **{}**  \n", markdown_escape(view.name));
    out += fmt::format("Filters: `{}`  \n", markdown_escape(report_filters_text(view)));
    out += fmt::format("Generated: {}\n\n", report_generated_text(now));
}

}  // namespace

std::string markdown_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersands of entities added here are never escaped again. A
    // CR LF pair gives one break, while LF followed by CR gives two.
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

namespace {

class MarkdownTables final : public ReportTableWriter {
public:
    MarkdownTables(ExportText& out, std::span<const ReportColumn> columns)
        : out_(out), columns_(columns) {
        // The headings are copied into a list of their own because append_row takes a span of
        // strings, and each table of the report repeats them.
        headings_.reserve(columns.size());
        for (const ReportColumn& column : columns) headings_.push_back(column.heading);
    }

    Status begin_table(std::string_view heading) override {
        if (!heading.empty()) out_.text += "## " + markdown_escape(heading) + "\n\n";
        append_row(out_.text, headings_);
        out_.text += '|';
        for (const ReportColumn& column : columns_) out_.text += alignment_marker(column);
        out_.text += '\n';
        return success();
    }
    Status row(std::span<const std::string> cells) override {
        append_row(out_.text, cells);
        return out_.spill();
    }
    Status end_table(const std::vector<std::string>* aggregates) override {
        // A pipe table has no footer, so the aggregates go out as an ordinary last row.
        if (aggregates != nullptr) append_row(out_.text, *aggregates);
        // The blank line ends the table; without it, following text could be read as further rows.
        out_.text += '\n';
        return success();
    }

private:
    ExportText& out_;
    std::span<const ReportColumn> columns_;
    std::vector<std::string> headings_;
};

}  // namespace

Status write_markdown(ExportText& out, const View& view, const ReportItemWalk& walk,
                      std::string_view description, bool report_headers,
                      const OffsetDateTime& now) {
    if (report_headers) append_header(out.text, view, description, now);
    const std::vector<ReportColumn> columns = report_columns(view);
    MarkdownTables tables(out, columns);
    // On failure the report stops here and finish is not called.
    ZQ_TRY_STATUS(write_report_tables(view, columns, walk, now, tables));
    return out.finish();
}

std::string export_markdown(const View& view, std::span<const Item> items,
                            std::string_view description, bool report_headers,
                            const OffsetDateTime& now) {
    // Used purely as a memory buffer: the finished report is moved out of `text`.
    ExportText out;
    (void)write_markdown(out, view, walk_listed_items(items), description, report_headers, now);
    return std::move(out.text);
}

}  // namespace zq
