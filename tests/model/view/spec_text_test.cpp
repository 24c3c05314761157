/*
 * Checks the compact texts that describe a view's columns and sections, and the default heading
 * and alignment for each field word. A column becomes one run of fields split by colons, and
 * columns are joined by commas. A section is split by bars, and sections are joined by semicolons.
 * The builders fill in records whose exact text the tests then compare.
 */
#include <gtest/gtest.h>

#include "model/view/column_spec_text.hpp"
#include "model/view/section_spec_text.hpp"

namespace zq {
namespace {

// Alignment is set from the field's default, so priority ends in "right" and item in "left"
// without the test naming it.
ViewColumn column_of(std::string field, std::string heading, std::uint16_t width) {
    ViewColumn column;
    column.field = std::move(field);
    column.heading = std::move(heading);
    column.width = width;
    column.alignment = std::string(column_default_alignment(column.field));
    return column;
}

ViewColumn expenses_column() {
    ViewColumn column;
    column.field = "numeric";
    column.category = "Expenses";
    column.heading = "Amount";
    column.width = 14;
    column.aggregate = Aggregate::Sum;
    column.number_label = "$";
    column.decimals = 2;
    column.decimal_separator = ".";
    column.thousands_separator = "comma";
    column.negative_style = "parentheses";
    column.percent_total = true;
    column.alignment = "right";
    return column;
}

TEST(ColumnSpecText, WritesAllElevenFields) {
    struct Case {
        ViewColumn column;
        std::string expected;
    };
    // Starts from the expenses column and swaps the separators, so the same fields show their
    // other words: comma, dot, trailing, and "value" in place of "percent".
    ViewColumn decimal_comma = expenses_column();
    decimal_comma.decimal_separator = ",";
    decimal_comma.thousands_separator = "dot";
    decimal_comma.percent_total = false;
    decimal_comma.negative_style = "trailing";
    // The separators "." and "," are written as the words dot and comma; one without a word, such
    // as ";", is written as it is.
    ViewColumn odd_separator = column_of("value", "Value", 12);
    odd_separator.decimal_separator = ";";
    odd_separator.aggregate = Aggregate::Avg;
    odd_separator.number_label = "km";
    odd_separator.decimals = 0;
    ViewColumn date_column = column_of("date", "Due", 20);
    date_column.category = "Due date";
    // Blanks around a heading or label are kept, giving ": Items :" and ": x :" in the text.
    ViewColumn unchanged_texts = column_of("item", " Items ", 48);
    unchanged_texts.number_label = " x ";
    const Case cases[] = {
        {expenses_column(),
         "numeric[Expenses]:14:Amount:sum:$:2:dot:comma:parentheses:percent:right"},
        {decimal_comma, "numeric[Expenses]:14:Amount:sum:$:2:comma:dot:trailing:value:right"},
        {odd_separator, "value:12:Value:avg:km:0:;:comma:minus:value:right"},
        {date_column, "date[Due date]:20:Due:none::2:dot:comma:minus:value:left"},
        {column_of("priority", "P", 5), "priority:5:P:none::2:dot:comma:minus:value:right"},
        {unchanged_texts, "item:48: Items :none: x :2:dot:comma:minus:value:left"},
    };
    // An empty label still keeps its place, which is why "none::2" has two colons in a row;
    // without it the later fields would shift by one.
    for (const auto& c : cases) EXPECT_EQ(column_spec_text(c.column), c.expected);
}

TEST(ColumnSpecText, JoinsColumnsWithCommas) {
    View view;
    EXPECT_EQ(view_columns_text(view), "");
    // The order of the columns in the view is the order in the text, with no comma after the last
    // one.
    view.columns = {column_of("item", "Items", 48), column_of("categories", "Categories", 27),
                    column_of("when", "When", 20), column_of("priority", "P", 5)};
    EXPECT_EQ(view_columns_text(view),
              "item:48:Items:none::2:dot:comma:minus:value:left,"
              "categories:27:Categories:none::2:dot:comma:minus:value:left,"
              "when:20:When:none::2:dot:comma:minus:value:left,"
              "priority:5:P:none::2:dot:comma:minus:value:right");
}

TEST(ColumnDefaults, HeadingAndAlignmentByField) {
    // "numeric" shares the heading "Value" with "value". An unknown word, or a known one with a
    // capital letter, gives an empty heading.
    const std::pair<std::string_view, std::string_view> headings[] = {
        {"item", "Items"},         {"when", "When"},     {"note", "Note"},
        {"date", "Date"},          {"done", "Done"},     {"value", "Value"},
        {"alarm", "Alarm"},        {"numeric", "Value"}, {"created", "Created"},
        {"updated", "Updated"},    {"priority", "P"},    {"categories", "Categories"},
        {"recurrence", "Repeats"}, {"bogus", ""},        {"Item", ""},
    };
    for (const auto& [field, heading] : headings) EXPECT_EQ(column_default_heading(field), heading);
    // Walks the full word table, so a field word added there is expected to align left unless it
    // is listed in the condition below.
    for (auto field : kColumnFieldWords) {
        bool numeric = field == "value" || field == "numeric" || field == "priority";
        EXPECT_EQ(column_default_alignment(field), numeric ? "right" : "left") << field;
    }
}

TEST(SectionSpecText, WritesHeadingFilterAndCollapsed) {
    // The leading number, 4 here, does not appear in the text.
    const ViewSection done{4, "Done", "done", true};
    const ViewSection everything{0, "All", "", false};
    const ViewSection road{0, "Road bike", "category='Road Bike'", false};
    EXPECT_EQ(section_spec_text(done), "Done|done|collapsed");
    // The bar after the heading stays even when the filter is empty, while "collapsed" is added
    // only for a collapsed section.
    EXPECT_EQ(section_spec_text(everything), "All|");
    EXPECT_EQ(section_spec_texts({done, everything, road}),
              (std::vector<std::string>{"Done|done|collapsed", "All|",
                                        "Road bike|category='Road Bike'"}));
    EXPECT_TRUE(section_spec_texts({}).empty());

    View view;
    EXPECT_EQ(view_sections_text(view), "");
    view.sections = {road, done};
    // The sections come out in view order, with a semicolon only between them.
    EXPECT_EQ(view_sections_text(view), "Road bike|category='Road Bike';Done|done|collapsed");
}

}  // namespace
}  // namespace zq
