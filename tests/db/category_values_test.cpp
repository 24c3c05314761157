/*
 * Covers setting and clearing the number or date an item holds for a category. Setting a value by
 * category first checks that its kind fits, then stores the value with an explicit assignment,
 * lifts any refusal and stamps the item; passing neither number nor date deletes the value row.
 * The shorter call that takes just a number has to choose the category: the one whose number the
 * item shows, else an assigned numeric one, else the first numeric one. The fixture provides one
 * category of each kind and a single item.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/document_fixture.hpp"

namespace zq {
namespace {

using testing_support::DocumentFixture;

class CategoryValuesTest : public DocumentFixture {
protected:
    void SetUp() override {
        // The base class must set up the document before the categories can be cleared and
        // inserted. The ids are kept in members because tests refer to categories by kind.
        DocumentFixture::SetUp();
        clear_categories();
        standard_ = insert_category("Tasks");
        date_ = insert_category("Due", std::nullopt, "date");
        numeric_ = insert_category("Hours", std::nullopt, "numeric");
        item_ = insert_item("write report");
    }

    // Counts the rows of the whole table. That is enough to prove that nothing was written, since
    // no test starts with values.
    std::int64_t value_rows() { return query_int("SELECT COUNT(*) FROM item_values"); }

    std::int64_t standard_ = 0;
    std::int64_t date_ = 0;
    std::int64_t numeric_ = 0;
    std::int64_t item_ = 0;
};

struct RefusedValueCase {
    const char* label;
    // An index and not an id, because the cases are built before the categories exist. The test
    // body uses it to pick from an array in the same order, so the two must change together.
    int category;  // 0 standard, 1 date, 2 numeric
    std::optional<double> number;
    std::optional<std::string_view> date;
    const char* message;
};

class RefusedValues : public CategoryValuesTest,
                      public ::testing::WithParamInterface<RefusedValueCase> {};

TEST_P(RefusedValues, FailWithTheirMessageAndWriteNothing) {
    const auto& param = GetParam();
    // The order must match the numbering used by the cases: standard, date, numeric.
    const std::int64_t categories[] = {standard_, date_, numeric_};
    auto set =
        doc().set_category_value(item_, categories[param.category], param.number, param.date);
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().message(), param.message);
    EXPECT_EQ(value_rows(), 0);
    // A successful call also assigns the category, so a refusal has to leave this table empty too,
    // not just the values.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories"), 0);
}

// The number is checked against the kind before the date is. With both given, a date category
// fails because of the number, while a numeric category accepts the number and fails because of
// the date.
INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedValues,
    ::testing::Values(
        RefusedValueCase{"NumberOnStandard", 0, 1.5, std::nullopt,
                         "numeric values require a numeric category"},
        RefusedValueCase{"NumberOnDate", 1, 1.5, "2026-03-01T09:00:00+01:00",
                         "numeric values require a numeric category"},
        RefusedValueCase{"NumberAndDateOnNumeric", 2, 1.5, "2026-03-01T09:00:00+01:00",
                         "date values require a date category"},
        RefusedValueCase{"DateOnNumeric", 2, std::nullopt, "2026-03-01T09:00:00+01:00",
                         "date values require a date category"},
        RefusedValueCase{"DateOnStandard", 0, std::nullopt, "2026-03-01T09:00:00+01:00",
                         "date values require a date category"},
        RefusedValueCase{"NaN", 2, std::numeric_limits<double>::quiet_NaN(), std::nullopt,
                         "numeric category value must be a number"},
        // The kinds decide first; NaN is refused only where a number would be stored.
        RefusedValueCase{"NaNOnStandard", 0, std::numeric_limits<double>::quiet_NaN(), std::nullopt,
                         "numeric values require a numeric category"},
        RefusedValueCase{"NaNAndDateOnNumeric", 2, std::numeric_limits<double>::quiet_NaN(),
                         "2026-03-01T09:00:00+01:00", "date values require a date category"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CategoryValuesTest, MissingCategoryIsTheNoRowError) {
    // The kind has to be read from the category row before the value can be checked, and a missing
    // row ends the call there with the query's own error.
    auto set = doc().set_category_value(item_, 9999, 1.0, std::nullopt);
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().message(), "query returned no rows");
}

TEST_F(CategoryValuesTest, ValueAssignsExplicitlyAndTouchesTheItem) {
    ASSERT_TRUE(doc().set_category_value(item_, numeric_, 7.25, std::nullopt).ok());
    ASSERT_TRUE(doc()
                    .set_category_value(item_, date_, std::nullopt,
                                        std::string_view("2026-03-01T09:00:00+01:00"))
                    .ok());
    // No assignment was made beforehand, so these explicit rows come from setting the values.
    EXPECT_TRUE(*doc().has_explicit_assignment(item_, numeric_));
    EXPECT_TRUE(*doc().has_explicit_assignment(item_, date_));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE numeric_value=7.25 AND "
                        "date_value IS NULL AND assignment='explicit'"),
              1);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE numeric_value IS NULL AND "
                        "date_value='2026-03-01T09:00:00+01:00'"),
              1);
    // There is one item, so a count of 1 means that setting a value moved its updated_at away from
    // created_at.
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM items WHERE updated_at<>created_at"), 1);

    // A second value replaces the first and makes an automatic row explicit.
    exec("UPDATE item_values SET assignment='automatic'");
    ASSERT_TRUE(doc().set_category_value(item_, numeric_, -2.0, std::nullopt).ok());
    // The update above turned both value rows automatic, and the call rewrites the numeric one
    // alone, so the check is limited to that category. A second row for the same item and category
    // would make the count 2.
    EXPECT_EQ(
        query_int("SELECT COUNT(*) FROM item_values WHERE category_id=" + std::to_string(numeric_) +
                  " AND numeric_value=-2 AND "
                  "assignment='explicit'"),
        1);
}

TEST_F(CategoryValuesTest, InfinityIsKept) {
    // SQLite stores NaN as NULL but keeps an infinity as a number. That is why infinity may pass
    // where NaN is refused, and why a comparison with a large finite bound finds it.
    ASSERT_TRUE(doc()
                    .set_category_value(item_, numeric_, std::numeric_limits<double>::infinity(),
                                        std::nullopt)
                    .ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE numeric_value>1e308"), 1);
}

TEST_F(CategoryValuesTest, ValueOnAnExcludedCategoryLiftsTheExclusion) {
    // Starts with a category that matched automatically and was then refused. Setting a value is
    // an explicit choice and overrides the refusal.
    assign(item_, numeric_, "automatic");
    assign(item_, numeric_, "excluded");
    ASSERT_TRUE(doc().set_category_value(item_, numeric_, 4.0, std::nullopt).ok());
    EXPECT_FALSE(*doc().has_excluded_assignment(item_, numeric_));
    EXPECT_TRUE(*doc().has_explicit_assignment(item_, numeric_));
    // The automatic row is still there beside the new explicit one, as the next check shows, but
    // the category id is reported once.
    EXPECT_EQ(*doc().assigned_category_ids(item_), std::vector<std::int64_t>{numeric_});
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_categories WHERE assignment='automatic'"), 1);
}

TEST_F(CategoryValuesTest, ClearingRemovesOnlyTheValueRow) {
    ASSERT_TRUE(doc().set_category_value(item_, numeric_, 4.0, std::nullopt).ok());
    // Writes a marker that no real time stamp equals, so that any later change to updated_at
    // shows.
    exec("UPDATE items SET updated_at='stamp'");
    // With neither number nor date the call clears. The value row goes, while the explicit
    // assignment stays and the item keeps its marker, so clearing does not count as a change to
    // the item.
    ASSERT_TRUE(doc().set_category_value(item_, numeric_, std::nullopt, std::nullopt).ok());
    EXPECT_EQ(value_rows(), 0);
    EXPECT_TRUE(*doc().has_explicit_assignment(item_, numeric_));
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM items WHERE updated_at='stamp'"), 1);
    // Clearing works on any kind of category: there is nothing to check.
    EXPECT_TRUE(doc().set_category_value(item_, standard_, std::nullopt, std::nullopt).ok());
}

TEST_F(CategoryValuesTest, NumericValueGoesToTheFirstAssignedNumericCategory) {
    clear_categories();
    exec(
        "INSERT INTO categories(id,name,kind) VALUES(1,'Cost','numeric'),(3,'Km','numeric'),"
        "(5,'Note','standard'),(7,'Hours','numeric')");
    // Hours is assigned before Km, so the choice of category 3 follows the ids and not the order
    // of assignment. Cost has the lowest id but is refused and must be passed over.
    assign(item_, 7);
    assign(item_, 3);
    assign(item_, 1, "excluded");
    ASSERT_TRUE(doc().set_numeric_value(item_, 12.0).ok());
    EXPECT_EQ(query_int("SELECT category_id FROM item_values"), 3);

    auto other = insert_item("unfiled");
    // This item has no assignment at all, so the number goes to the numeric category with the
    // lowest id, and the item is assigned to it explicitly.
    ASSERT_TRUE(doc().set_numeric_value(other, 1.0).ok());
    EXPECT_EQ(
        query_int("SELECT category_id FROM item_values WHERE item_id=" + std::to_string(other)), 1);
    EXPECT_TRUE(*doc().has_explicit_assignment(other, 1));

    // Clearing finds the category that holds the number by itself, so the caller need not name it.
    ASSERT_TRUE(doc().set_numeric_value(other, std::nullopt).ok());
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE item_id=" + std::to_string(other)),
              0);
}

TEST_F(CategoryValuesTest, NumericValueGoesWhereTheShownValueComesFrom) {
    clear_categories();
    // Zed has the lower id, Apple the name that comes first: the item shows Apple's number.
    exec("INSERT INTO categories(id,name,kind) VALUES(1,'Zed','numeric'),(3,'apple','numeric')");
    ASSERT_TRUE(doc().set_category_value(item_, 1, 5.0, std::nullopt).ok());
    ASSERT_TRUE(doc().set_category_value(item_, 3, 2.0, std::nullopt).ok());
    // Loads the item again on each call. The chain unwraps the result of the read, then the
    // optional item, and the last step is the item's own optional number.
    auto shown = [&]() { return doc().load_item(item_).value().value().value; };
    // The names are compared without regard to case. By bytes the capital Z would sort before the
    // small a, and the item would show 5.
    ASSERT_EQ(shown(), 2.0);

    // The item shows the number of category 3, so 9 replaces the 2 there. Choosing by lowest id
    // would overwrite the 5 of category 1 and leave the shown number unchanged.
    ASSERT_TRUE(doc().set_numeric_value(item_, 9.0).ok());
    EXPECT_EQ(shown(), 9.0);
    EXPECT_EQ(query_int("SELECT COUNT(*) FROM item_values WHERE category_id=1 AND numeric_value=5"),
              1);
    // Clearing removes the shown number; the next one shows.
    ASSERT_TRUE(doc().set_numeric_value(item_, std::nullopt).ok());
    // With the row of category 3 gone, the 5 of category 1 comes into view. Each clear removes one
    // number, so it takes a second one to leave the item without any.
    EXPECT_EQ(shown(), 5.0);
    ASSERT_TRUE(doc().set_numeric_value(item_, std::nullopt).ok());
    EXPECT_EQ(shown(), std::nullopt);
    EXPECT_EQ(value_rows(), 0);
    // Without a shown number the value goes to the lowest-id assigned numeric category.
    ASSERT_TRUE(doc().set_numeric_value(item_, 4.0).ok());
    // Clearing left both assignments in place. With no number to show, names no longer matter, and
    // category 1 wins over 3 by its id.
    EXPECT_EQ(query_int("SELECT category_id FROM item_values"), 1);
}

TEST_F(CategoryValuesTest, NumericValueNeedsANumericCategory) {
    // Removes Hours, the one numeric category of the fixture. With no place for the number the
    // call fails with a message of its own, and does not create a category or fall back to one of
    // another kind.
    exec("DELETE FROM categories WHERE kind='numeric'");
    auto set = doc().set_numeric_value(item_, 1.0);
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().message(),
              "a numeric category is required before setting a numeric value");
}

}  // namespace
}  // namespace zq
