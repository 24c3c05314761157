/*
 * Checks the text forms in which a view's columns and sections are written, in both directions.
 * Columns are separated by commas and their fields by colons; sections by semicolons and their
 * fields by bars. Tables of cases feed the parsers and compare either the parsed values or the
 * error message with its causes. The round-trip tests then write parsed values back to text and
 * read them again, so reader and writer have to change together.
 */
#include "db/view_specs.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/column_reference.hpp"
#include "model/view/column_spec_text.hpp"
#include "model/view/section_spec_text.hpp"

namespace zq {
namespace {

TEST(ColumnReference, ReadsKindAndName) {
    struct Case {
        std::string text;
        std::optional<ColumnReference> expected;
    };
    // The kind ignores case, "value" is another name for "numeric", and blanks around the whole
    // text and around the name are dropped. The name runs up to the final bracket, so "date[a[b]]"
    // names "a[b]". A name that is blank after trimming gives no reference.
    const std::vector<Case> cases = {
        {"numeric[Hours]", ColumnReference{"numeric", "Hours"}},
        {"Value[Cost]", ColumnReference{"numeric", "Cost"}},
        {"  DATE[ Due ]  ", ColumnReference{"date", "Due"}},
        {"date[a[b]]", ColumnReference{"date", "a[b]"}},
        {"numeric[ ]", std::nullopt},
        {"numeric[]", std::nullopt},
        {"numeric[", std::nullopt},
        {"numeric[Hours", std::nullopt},
        {"numeric Hours]", std::nullopt},
        {" numeric[Hours]", ColumnReference{"numeric", "Hours"}},
        {"numeric [Hours]", std::nullopt},  // the kind is not trimmed
        {"text[Hours]", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_column_reference(c.text), c.expected) << c.text;
}

// Fields not passed here keep the defaults of ViewColumn, and the comparisons depend on them: a
// column read from a short text must equal one built this way.
ViewColumn column(std::string field, std::string heading, std::uint16_t width,
                  std::string alignment = "left") {
    ViewColumn result;
    result.field = std::move(field);
    result.heading = std::move(heading);
    result.width = width;
    result.alignment = std::move(alignment);
    return result;
}

// Blank text is not an empty list: it stands for the standard columns. Text with separators but no
// column, such as " , ,", is refused instead, as a later test shows.
TEST(ViewColumns, BlankTextGivesTheStandardColumns) {
    std::vector<ViewColumn> expected = {
        column("item", "Items", 48), column("categories", "Categories", 27),
        column("when", "When", 20), column("priority", "P", 5, "right")};
    EXPECT_EQ(*parse_view_columns(""), expected);
    EXPECT_EQ(*parse_view_columns(" \t "), expected);
    // The text offered for new views and the built-in list are kept separately, so this ties them
    // together: changing one without the other fails.
    EXPECT_EQ(*parse_view_columns(kNewViewColumnsText), expected);
    EXPECT_EQ(standard_view_columns(), expected);
}

TEST(ViewColumns, ReadsEachField) {
    struct Case {
        std::string text;
        ViewColumn expected;
    };
    // Numeric columns are aligned right unless the text says otherwise, unlike the left default of
    // column().
    auto numeric = [](std::string category, std::string heading, std::uint16_t width) {
        ViewColumn result = column("numeric", std::move(heading), width, "right");
        result.category = std::move(category);
        return result;
    };
    // Decimals and separators are not set although the text spells out 2, dot and comma. The case
    // therefore also confirms that these are the defaults.
    ViewColumn full = numeric("Expenses", "Amount", 14);
    full.aggregate = Aggregate::Sum;
    full.number_label = "$";
    full.negative_style = "parentheses";
    full.percent_total = true;
    // Its text leaves the width empty and the heading blank, which gives 20 and the standard
    // heading "Value". Swapping the separators works because both are named and they differ.
    ViewColumn comma = numeric("Cost", "Value", 20);
    comma.decimal_separator = ",";
    comma.thousands_separator = "dot";
    comma.decimals = 3;
    comma.number_label = "km";
    ViewColumn date = column("date", "Due on", 20);
    date.category = "Due";
    ViewColumn centred = column("note", "Note", 30, "center");
    centred.thousands_separator = "none";
    ViewColumn priority = column("priority", "P", 5, "right");
    priority.aggregate = Aggregate::Avg;

    // Fields come in a fixed order: field, width, heading, aggregate, label, decimals, decimal
    // separator, thousands separator, negative style, value or percent, alignment. Trailing ones
    // may be left off. The second case reads like the first: the aggregate and "PERCENT" ignore
    // case, the label is trimmed, "+2" is 2, "dot" equals ".", and a twelfth field is ignored.
    const std::vector<Case> cases = {
        {"numeric[Expenses]:14:Amount:sum:$:2:.:comma:parentheses:percent:right", full},
        {"numeric[Expenses]:14:Amount:SUM: $ :+2:dot:comma:parentheses:PERCENT:right:extra", full},
        {"Value[Cost]:12", numeric("Cost", "Value", 12)},
        {"NUMERIC[ Cost ]", numeric("Cost", "Value", 20)},
        {"value[Cost]::  :none:km:3:comma:dot", comma},
        {"date[Due]:20:Due on", date},
        {"ITEM", column("item", "Items", 20)},
        {"note:30::none::2:dot:none:minus:value:center", centred},
        {"priority:5:P:avg", priority},
        {"recurrence", column("recurrence", "Repeats", 20)},
        {"value", column("value", "Value", 20, "right")},
        // Widths: clamped to 4..100; anything that is not a plain number gives 20.
        {"item:3", column("item", "Items", 4)},
        {"item:500", column("item", "Items", 100)},
        {"item:70000", column("item", "Items", 20)},
        {"item:+30", column("item", "Items", 30)},
        {"item: 30", column("item", "Items", 20)},
        {"item:-5", column("item", "Items", 20)},
        {"item:+", column("item", "Items", 20)},
        {"item:", column("item", "Items", 20)},
    };
    for (const auto& c : cases) {
        auto parsed = parse_view_columns(c.text);
        // ASSERT ends the test on a failure, because the lines after it dereference the result and
        // take its first element.
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().chain_text();
        ASSERT_EQ(parsed->size(), 1u) << c.text;
        EXPECT_EQ(parsed->front(), c.expected) << c.text;
    }
}

TEST(ViewColumns, SplitsAtCommasAndSkipsBlankPieces) {
    // Empty pieces between commas are skipped wherever they stand, and blanks around a piece do
    // not belong to its field name.
    auto parsed = parse_view_columns(" , item:10 ,, when ,");
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0], column("item", "Items", 10));
    EXPECT_EQ((*parsed)[1], column("when", "When", 20));
}

TEST(ViewColumns, RefusesBadFieldsWithTheirMessages) {
    struct Case {
        std::string text;
        std::string message;
        // Filled when reading the number itself failed. A count of 16 is a readable number outside
        // 0 to 15 and has no cause, while 300 does not even fit the target type and does.
        std::vector<std::string> causes;
    };
    // An aggregate may be left off, but an empty one after its colon is refused. Separator names
    // are case-sensitive, so "DOT" fails. A comma as decimal separator must be spelled out,
    // because a literal one ends the column and leaves the field empty. Naming just "comma" for
    // decimals fails too: the thousands separator is then still its default, also a comma.
    const std::vector<Case> cases = {
        {" , ,", "a view needs at least one column", {}},
        {"Colour", "unknown view column colour", {}},
        {"numeric[ ]", "unknown view column numeric[ ]", {}},
        {"item:20:Items:sum", "aggregate sum needs a numeric column", {}},
        {"item:20:Items:", "unsupported Aggregate \"\"", {}},
        {"item:20:Items:total", "unsupported Aggregate \"total\"", {}},
        {"DATE", "date columns must name a category, for example date[Hours]", {}},
        {"numeric:10:N:sum",
         "numeric columns must name a category, for example numeric[Hours]",
         {}},
        // The aggregate is checked before the missing category.
        {"date:10:D:sum", "aggregate sum needs a numeric column", {}},
        {"numeric[X]:10:N:sum::",
         "numeric column decimal places must be 0 through 15",
         {"cannot parse integer from empty string"}},
        {"numeric[X]:10:N:sum::16", "numeric column decimal places must be 0 through 15", {}},
        {"numeric[X]:10:N:sum::two",
         "numeric column decimal places must be 0 through 15",
         {"invalid digit found in string"}},
        {"numeric[X]:10:N:sum::300",
         "numeric column decimal places must be 0 through 15",
         {"number too large to fit in target type"}},
        {"numeric[X]:10:N:sum::2:DOT", "numeric column decimal separator must be dot or comma", {}},
        {"numeric[X]:10:N:sum::2:,", "numeric column decimal separator must be dot or comma", {}},
        {"numeric[X]:10:N:sum::2:dot:Comma",
         "numeric column thousands separator must be comma, dot, space, or none",
         {}},
        {"numeric[X]:10:N:sum::2:comma",
         "numeric column decimal and thousands separators must differ",
         {}},
        {"numeric[X]:10:N:sum::2:dot:dot",
         "numeric column decimal and thousands separators must differ",
         {}},
        {"numeric[X]:10:N:sum::2:dot:comma:negative",
         "numeric column negative style must be minus, parentheses, or trailing",
         {}},
        {"item:20:Items:none::2:dot:comma:minus:value:Right",
         "column alignment must be left, center, or right",
         {}},
        // Number fields are checked on every column, whatever its field.
        {"item:20:Items:none::99", "numeric column decimal places must be 0 through 15", {}},
        // The first bad column ends the whole list.
        {"item,when:20:When:max", "aggregate max needs a numeric column", {}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_view_columns(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error().message(), c.message) << c.text;
        // Compared in full, so an unexpected cause fails as well as a missing one.
        EXPECT_EQ(parsed.error().causes(), c.causes) << c.text;
    }
}

TEST(ViewColumns, WrittenColumnsReadBackUnchanged) {
    // The four columns between them use each kind of separator and negative style, and the second
    // gives its decimal separator as ".", a form the writer does not produce.
    const std::string text =
        "item:48:Items:none::2:dot:comma:minus:value:left,"
        "numeric[Expenses]:14:Amount:sum:$:2:.:comma:parentheses:percent:right,"
        "value[Cost]:12:Cost:avg:km:0:comma:space:trailing:value:center,"
        "date[Due]:18:Due:none::2:dot:none:minus:value:left";
    auto parsed = parse_view_columns(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().chain_text();
    View view;
    view.columns = *parsed;
    std::string written = view_columns_text(view);
    // The writer spells the separator as "dot" even where "." was read. Text may thus change on
    // the first save; what has to stay the same is the meaning, which the second reading compares
    // for all four columns.
    EXPECT_TRUE(written.starts_with(
        "item:48:Items:none::2:dot:comma:minus:value:left,"
        "numeric[Expenses]:14:Amount:sum:$:2:dot:comma:parentheses:percent:right,"))
        << written;
    auto reread = parse_view_columns(written);
    ASSERT_TRUE(reread.ok()) << reread.error().chain_text();
    EXPECT_EQ(*reread, *parsed);
}

// The leading 0 is the same for each expected section, so the cases state just heading, filter and
// fold.
ViewSection section(std::string heading, std::string filter, bool collapsed = false) {
    return ViewSection{0, std::move(heading), std::move(filter), collapsed};
}

TEST(ViewSections, ReadsHeadingFilterAndFold) {
    struct Case {
        std::string text;
        std::vector<ViewSection> expected;
    };
    // Unlike columns, blank text gives no sections and no default ones. Parts are trimmed, and a
    // heading without a bar gets an empty filter. The third part folds the section if it reads
    // "collapsed" in any case; another word, such as "folded", leaves it open without an error,
    // and a fourth part is ignored.
    const std::vector<Case> cases = {
        {"", {}},
        {" ; ;", {}},
        {"Open|open", {section("Open", "open")}},
        {" Done | done | COLLAPSED | extra ", {section("Done", "done", true)}},
        {"All", {section("All", "")}},
        {"All|", {section("All", "")}},
        {"All||folded", {section("All", "")}},
        {"A|priority <= 2;B|category = Calls|collapsed",
         {section("A", "priority <= 2"), section("B", "category = Calls", true)}},
        // Two bars end the filter: only the text before them is kept.
        {"Either|done || priority = 1", {section("Either", "done")}},
        {"Either|done or priority = 1", {section("Either", "done or priority = 1")}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_view_sections(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().chain_text();
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(ViewSections, RefusesEmptyHeadingsAndBadFilters) {
    // A section with a filter but a blank heading is an error, whereas a wholly blank piece is
    // skipped. The valid section before it does not save the list: the whole text is refused.
    auto empty = parse_view_sections("A|done; |open");
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().message(), "section heading cannot be empty");
    EXPECT_TRUE(empty.error().causes().empty());

    // Filters are parsed while the sections are read, so a bad one is reported here with its
    // heading, and the parser's complaint follows as a cause.
    auto bad = parse_view_sections("Soon|priority >");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message(), "invalid filter for section Soon");
    ASSERT_FALSE(bad.error().causes().empty());
}

TEST(ViewSections, WrittenSectionsReadBackUnchanged) {
    std::vector<ViewSection> sections = {section("Open", "open"), section("Done", "done", true),
                                         section("Everything", "")};
    View view;
    view.sections = sections;
    std::string written = view_sections_text(view);
    // The bar after the heading is written even for an empty filter, while the third part appears
    // just for folded sections. Nothing follows the last section, not even a semicolon.
    EXPECT_EQ(written, "Open|open;Done|done|collapsed;Everything|");
    EXPECT_EQ(*parse_view_sections(written), sections);
}

}  // namespace
}  // namespace zq
