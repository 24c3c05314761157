/*
 * Compares the CSV export with exact text, byte for byte. The golden table covers quoting, line
 * breaks inside fields, missing values and unusual numbers; the other tests cover the joining of
 * category names and an empty item list. Text fields are quoted even when empty, while id,
 * priority and value are bare.
 */
#include "db/export/csv_export.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/export/table_fixture.hpp"

namespace zq {
namespace {

using namespace table_fixture;

TEST(CsvExport, GoldenTable) {
    const std::vector<Item> items = fixture_items();
    // Row 4 has no value, so two commas meet with nothing between them, unlike an empty text
    // field, which is `""`. Row 6 keeps the sign of -0 and row 7 writes NaN. Line breaks and
    // control characters stay raw inside the quotes.
    const std::string expected =
        "id,text,note,priority,when,done,alarm,value,values,recurrence,categories\n"
        "1,\"Write \"\"report\"\"\",\"line one\nline two\",1,\"2026-01-05T09:00:00+02:00\",\"\","
        "\"\",2,\"Hours=2\",\"Every 2 Weeks\",\"Hours, Work\"\n"
        "2,\"Caf\u00e9 \u2014 \u65e5\u672c <b>\",\"\",3,\"\",\"\",\"\",6,\"Hours=6\",\"\","
        "\"Hours, Work\"\n"
        "3,\"Fix | pipe, now; ok\",\"a \"\"quoted\"\" note\",5,\"\","
        "\"2026-01-03T18:30:15.5+01:00\",\"\",4,\"Hours=4\",\"\",\"Home\"\n"
        "4,\"Orphan\",\"\",2,\"\",\"\",\"\",,\"\",\"\",\"\"\n"
        "5,\"Tab\there\r\nend\",\"\",4,\"\",\"\",\"2026-02-01T08:00:00+01:00\",8,"
        "\"Due=2026-02-03T00:00:00+01:00; Hours=7.5; Odd=\",\"\",\"Due, Hours\"\n"
        "6,\"\",\"\",1,\"\",\"\",\"\",-0,\"Hours=1000000000000000000000\",\"daily\",\"\"\n"
        "7,\"\x01\x1f\",\"\",2,\"\",\"\",\"\",NaN,\"Hours=-inf\",\"\",\"\"\n";
    EXPECT_EQ(export_csv(report_fixture::view(), items), expected);
}

TEST(CsvExport, CategoryNamesAreJoinedByPositionLikeItemCategoryNames) {
    // A category with an empty name keeps its separator.
    const Category unnamed = report_fixture::category(6, "", CategoryKind::Standard);
    const Category people = report_fixture::category(7, "Pe\"ople", CategoryKind::Standard);
    const std::vector<std::pair<std::vector<Category>, std::string>> cases = {
        {{unnamed, people}, "\", Pe\"\"ople\"\n"},
        {{people, unnamed}, "\"Pe\"\"ople, \"\n"},
        {{unnamed, unnamed}, "\", \"\n"},
    };
    for (const auto& [categories, tail] : cases) {
        Item item = report_fixture::item(1, "x", 3);
        item.categories = categories;
        const std::vector<Item> items = {item};
        const std::string csv = export_csv(View{}, items);
        // The `"",` in front is the empty recurrence field. It pins the start of the last field,
        // so a lost leading separator would show.
        EXPECT_TRUE(csv.ends_with("\"\"," + tail)) << csv;
    }
}

TEST(CsvExport, NoItemsGiveOnlyTheHeader) {
    // A default view gives the same header as the fixture view, so the columns do not depend on
    // the view.
    EXPECT_EQ(export_csv(View{}, {}),
              "id,text,note,priority,when,done,alarm,value,values,recurrence,categories\n");
}

}  // namespace
}  // namespace zq
