/*
 * Compares the HTML report with complete documents or long pieces of them. The expected text is
 * put together from shared parts: the head with its style sheet, the table head and one string per
 * fixture row. The first test has sections and headers, the second has neither, and the third
 * looks at the description and at a table without aggregates. The comparison is exact, so a change
 * to the exporter's markup or styles must be made in these constants too.
 */
#include "db/export/html_report.hpp"

#include <gtest/gtest.h>

#include "db/export/report_fixture.hpp"

namespace zq {
namespace {

namespace fx = report_fixture;

// The view name `Plans & <Hours>` is escaped in the title as it is in the headings, the filter
// line and the footer.
constexpr const char* kHead =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Zelvor Quandrel \u2014 Plans &amp; "
    "&lt;Hours&gt;</title><style>"
    "body{font:16px monospace;background:#c0c0c0;color:#000}h1,h2{background:#000080;color:white;"
    "padding:.35rem}table{border-collapse:collapse;width:100%;margin-bottom:1.5rem;break-inside:"
    "auto}thead{display:table-header-group}tfoot{display:table-footer-group;font-weight:bold}tr{"
    "break-inside:avoid}th{color:#000080}th,td{border-bottom:1px solid #888;padding:.3rem;"
    "vertical-align:top;overflow-wrap:anywhere}@media print{body{background:white}h1,h2{color:"
    "black;background:white;border-bottom:2px solid black}section{break-inside:avoid-page}}"
    "</style></head><body>";

// The column widths and headings of the fixture view; the stored word
// `justify"` of the note column is written as left.
constexpr const char* kTableHead =
    "<table><colgroup><col style=\"width:30%\"><col style=\"width:12%\"><col style=\"width:10%\">"
    "<col style=\"width:5%\"><col style=\"width:20%\"></colgroup><thead><tr>"
    "<th style=\"text-align:left\">Items</th><th style=\"text-align:right\">Hours</th>"
    "<th style=\"text-align:right\">Hours %</th><th style=\"text-align:center\">P</th>"
    "<th style=\"text-align:left\">Note</th></tr></thead><tbody>";

// Cells are given as finished HTML and are not escaped here. The alignments belong to the five
// columns of the fixture view, so a row may have at most five cells.
std::string row(const std::vector<std::string>& cells) {
    static const char* const aligns[] = {"left", "right", "right", "center", "left"};
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out += std::string("<td style=\"text-align:") + aligns[i] + "\">" + cells[i] + "</td>";
    }
    return out;
}

// The percentage is the share of the hours total: 2.0 of 8.0 is 25.00%, and 6.0 of 8.0 in the
// second row is 75.00%.
const std::string kFirstRow =
    "<tr>" + row({"Write &quot;report&quot;", "2.0 h", "25.00%", "1.00", "line one<br>line two"}) +
    "</tr>";
const std::string kSecondRow =
    "<tr>" + row({"Caf\u00e9 \u2014 \u65e5\u672c &lt;b&gt;", "6.0 h", "75.00%", "3.00", ""}) +
    "</tr>";
// An item without hours has an empty percentage too, not 0.00%.
const std::string kThirdRow =
    "<tr>" + row({"Fix | pipe, now; ok", "", "", "5.00", "a &quot;quoted&quot; note"}) + "</tr>";

TEST(HtmlReport, WritesHeaderSectionsPercentagesAggregatesAndFooter) {
    const std::vector<Item> items = fx::items();
    // Work sums 2.0 and 6.0 to 8.0 h and averages the priorities 1 and 3 to 2.00. Home has no
    // hours, so its total stays empty instead of showing zero. Broken has no rows but still gets
    // its table and an empty footer row. The item Orphan fits no section and is absent.
    const std::string expected =
        std::string(kHead) +
        "<header><h1>Zelvor Quandrel \u2014 Plans &amp; &lt;Hours&gt;</h1><p></p>"
        "<p>View: Plans &amp; &lt;Hours&gt; \u00B7 Filters: <code>kind=list value= "
        "expression=not text=&quot;x|y&quot; show_done=false</code> \u00B7 Generated: "
        "2026-01-05T08:30:00.250+00:00</p></header>"
        "<section><h2>Work</h2>" +
        kTableHead + kFirstRow + kSecondRow + "</tbody><tfoot><tr>" +
        row({"", "Total 8.0 h", "", "Average 2.00", ""}) +
        "</tr></tfoot></table></section>"
        "<section><h2>Home | &lt;misc&gt;</h2>" +
        kTableHead + kThirdRow + "</tbody><tfoot><tr>" + row({"", "", "", "Average 5.00", ""}) +
        "</tr></tfoot></table></section>"
        "<section><h2>Broken</h2>" +
        kTableHead + "</tbody><tfoot><tr>" + row({"", "", "", "", ""}) +
        "</tr></tfoot></table></section>"
        "<footer>Zelvor Quandrel \u00B7 Plans &amp; &lt;Hours&gt; \u00B7 "
        "2026-01-05T08:30:00.250+00:00</footer></body></html>\n";
    EXPECT_EQ(export_html(fx::view(), items, "", true, fx::now()), expected);
}

TEST(HtmlReport, WithoutSectionsOrHeadersIsOneSectionWithoutHeading) {
    View view = fx::view();
    // Without sections the items share one table, Orphan included, so the priorities 1, 3, 5 and 2
    // average 2.75. The hours total is still 8.0, which keeps the percentages of the first two
    // rows. The description goes unused while the headers are off.
    view.sections.clear();
    const std::vector<Item> items = fx::items();
    const std::string expected =
        std::string(kHead) + "<section>" + kTableHead + kFirstRow + kSecondRow + kThirdRow +
        "<tr>" + row({"Orphan", "", "", "2.00", ""}) + "</tr>" + "</tbody><tfoot><tr>" +
        row({"", "Total 8.0 h", "", "Average 2.75", ""}) +
        "</tr></tfoot></table></section></body></html>\n";
    EXPECT_EQ(export_html(view, items, "ignored", false, fx::now()), expected);
}

TEST(HtmlReport, DescriptionIsEscapedAndTablesWithoutAggregatesHaveNoFooter) {
    View view;
    view.name = "Notes";
    // The alignment word `Right` with a capital is not recognised and falls back to left. The
    // width 48 is written as a percentage.
    view.columns = {fx::column("note", "<Note>", 48, "Right")};
    Item item = fx::item(1, "x", 3);
    item.note = "a & b\nc";
    const std::vector<Item> items = {item};
    const std::string html = export_html(view, items, "Mine <b>\"ok\"</b>", true, fx::now());
    EXPECT_NE(html.find("<h1>Zelvor Quandrel \u2014 Notes</h1><p>Mine &lt;b&gt;&quot;ok&quot;"
                        "&lt;/b&gt;</p>"),
              std::string::npos);
    // The body runs straight into `</table>`: no column has an aggregate, so there is no `tfoot`.
    // The line break in the note becomes `<br>` after the escaping, or its own brackets would be
    // escaped.
    EXPECT_NE(html.find("<section><table><colgroup><col style=\"width:48%\"></colgroup><thead>"
                        "<tr><th style=\"text-align:left\">&lt;Note&gt;</th></tr></thead><tbody>"
                        "<tr><td style=\"text-align:left\">a &amp; b<br>c</td></tr></tbody>"
                        "</table></section><footer>"),
              std::string::npos);
}

}  // namespace
}  // namespace zq
