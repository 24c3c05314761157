/*
 * Checks the JSON writer against the items of `fixture_items`: once byte for byte, and once by
 * parsing the text and comparing it field by field with the items it came from. The first fixes
 * layout and escaping, the second shows that the values survive. Both rest on `item_export_value`,
 * whose choice of number is tested on its own at the end.
 */
#include "db/export/json_export.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/export/export_values.hpp"
#include "db/export/table_fixture.hpp"

namespace zq {
namespace {

using namespace table_fixture;

TEST(JsonExport, GoldenArray) {
    const std::vector<Item> items = fixture_items();
    const std::string expected =
        "[\n"
        "  {\"id\":1,\"text\":\"Write \\\"report\\\"\",\"note\":\"line one\\nline two\","
        "\"priority\":1,\"when\":\"2026-01-05T09:00:00+02:00\",\"done\":null,\"alarm\":null,"
        "\"value\":2,\"values\":{\"Hours\":2},\"recurrence\":\"Every 2 Weeks\","
        "\"categories\":\"Hours, Work\"},\n"
        "  {\"id\":2,\"text\":\"Caf\u00e9 \u2014 \u65e5\u672c <b>\",\"note\":\"\",\"priority\":3,"
        "\"when\":null,\"done\":null,\"alarm\":null,\"value\":6,\"values\":{\"Hours\":6},"
        "\"recurrence\":\"\",\"categories\":\"Hours, Work\"},\n"
        "  {\"id\":3,\"text\":\"Fix | pipe, now; ok\",\"note\":\"a \\\"quoted\\\" note\","
        "\"priority\":5,\"when\":null,\"done\":\"2026-01-03T18:30:15.5+01:00\",\"alarm\":null,"
        "\"value\":4,\"values\":{\"Hours\":4},\"recurrence\":\"\",\"categories\":\"Home\"},\n"
        "  {\"id\":4,\"text\":\"Orphan\",\"note\":\"\",\"priority\":2,\"when\":null,\"done\":null,"
        "\"alarm\":null,\"value\":null,\"values\":{},\"recurrence\":\"\",\"categories\":\"\"},\n"
        "  {\"id\":5,\"text\":\"Tab\\u0009here\\r\\nend\",\"note\":\"\",\"priority\":4,"
        "\"when\":null,\"done\":null,\"alarm\":\"2026-02-01T08:00:00+01:00\",\"value\":8,"
        "\"values\":{\"Due\":\"2026-02-03T00:00:00+01:00\",\"Hours\":7.5,\"Odd\":null},"
        "\"recurrence\":\"\",\"categories\":\"Due, Hours\"},\n"
        "  {\"id\":6,\"text\":\"\",\"note\":\"\",\"priority\":1,\"when\":null,\"done\":null,"
        "\"alarm\":null,\"value\":-0,\"values\":{\"Hours\":1000000000000000000000},"
        "\"recurrence\":\"daily\",\"categories\":\"\"},\n"
        "  {\"id\":7,\"text\":\"\\u0001\\u001f\",\"note\":\"\",\"priority\":2,\"when\":null,"
        "\"done\":null,\"alarm\":null,\"value\":null,\"values\":{\"Hours\":null},"
        "\"recurrence\":\"\",\"categories\":\"\"}\n"
        "]\n";
    EXPECT_EQ(export_json(report_fixture::view(), items), expected);
}

// With no items the opening and closing lines still stand, with an empty line between them, and
// the result is a valid empty array.
TEST(JsonExport, NoItemsGiveAnEmptyLineBetweenTheBrackets) {
    EXPECT_EQ(export_json(View{}, {}), "[\n\n]\n");
    EXPECT_EQ(nlohmann::json::parse(export_json(View{}, {})), nlohmann::json::array());
}

TEST(JsonExport, ParsesBackToTheItems) {
    const std::vector<Item> items = fixture_items();
    const nlohmann::json parsed = nlohmann::json::parse(export_json(View{}, items));
    ASSERT_TRUE(parsed.is_array());
    ASSERT_EQ(parsed.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const nlohmann::json& object = parsed[i];
        SCOPED_TRACE(item.id);
        // The key count catches an extra key, which the lookups by name below would not notice.
        EXPECT_EQ(object.size(), 11u);
        EXPECT_EQ(object.at("id"), item.id);
        EXPECT_EQ(object.at("text"), item.text);
        EXPECT_EQ(object.at("note"), item.note);
        EXPECT_EQ(object.at("priority"), item.priority);
        // Both branches are wrapped in a `json` value because the conditional operator needs one
        // common type. A missing text has to be null and not an empty string.
        const auto optional_text = [](std::optional<std::string_view> text) {
            return text ? nlohmann::json(std::string(*text)) : nlohmann::json(nullptr);
        };
        EXPECT_EQ(object.at("when"), optional_text(item.when));
        EXPECT_EQ(object.at("done"), optional_text(item.done));
        EXPECT_EQ(object.at("alarm"), optional_text(item.alarm));
        const auto value = item_export_value(item);
        // Item 7 has a stored value, but it is NaN. Having a value is therefore not enough: it
        // must also be finite to be written as a number.
        if (value && std::isfinite(*value)) {
            EXPECT_EQ(object.at("value").get<double>(), *value);
        } else {
            EXPECT_TRUE(object.at("value").is_null());
        }
        // The sizes are compared first, since the loop looks up the stored names and would miss an
        // additional one in the output.
        ASSERT_EQ(object.at("values").size(), item.values.size());
        for (const ItemValue& stored : item.values) {
            const nlohmann::json& written = object.at("values").at(stored.category_name);
            // A number that is not finite falls through to the date and, without one, to null.
            // That is the way the negative infinity of item 7 goes.
            if (stored.numeric && std::isfinite(*stored.numeric)) {
                EXPECT_EQ(written.get<double>(), *stored.numeric);
            } else if (stored.date) {
                EXPECT_EQ(written, stored.date->str());
            } else {
                EXPECT_TRUE(written.is_null());
            }
        }
        EXPECT_EQ(object.at("recurrence"), item.recurrence);
        EXPECT_EQ(object.at("categories"), item_category_names(item));
    }
}

// With no value stored, the date is skipped and the first of the numbers 3 and 4 is taken; they
// are not added up. Once 1.5 is stored it goes before both.
TEST(ExportValues, StoredValueFirstThenTheFirstNumber) {
    Item item;
    EXPECT_EQ(item_export_value(item), std::nullopt);
    item.values = {date_value(1, "Due", "2026-01-01T00:00:00+00:00"), hours(3), hours(4)};
    EXPECT_EQ(item_export_value(item), 3.0);
    item.value = 1.5;
    EXPECT_EQ(item_export_value(item), 1.5);
}

}  // namespace
}  // namespace zq
