/*
 * Checks how items are read: loading one with its categories and values, working out the effective
 * categories through parents and exclusions, listing live ids, and counting due alarms and filter
 * matches. The base fixture supplies the document and insert helpers; ItemsTest replaces the stock
 * categories with a small tree, and ItemCountsTest adds six items on top of it. Rows are often
 * written directly, so that states such as parent loops, wrong column types and unknown words can
 * be read back too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/document_fixture.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::DocumentFixture;

class ItemsTest : public DocumentFixture {
protected:
    // The base must run first, since the document is used right after. Clearing the categories
    // lets tests state exact lists, and Tasks has to exist before Calls can name it as parent. The
    // lower-case "people" shows whether names are ordered without regard to case.
    void SetUp() override {
        DocumentFixture::SetUp();
        clear_categories();
        tasks_ = insert_category("Tasks");
        calls_ = insert_category("Calls", tasks_);
        people_ = insert_category("people");
    }

    // Returns the names in the order item_categories gives them, so comparisons check the order
    // too. On an error the failure is recorded and the list stays empty.
    std::vector<std::string> category_names(std::int64_t item_id) {
        auto categories = doc().item_categories(item_id);
        EXPECT_TRUE(categories.ok()) << categories.error().chain_text();
        std::vector<std::string> names;
        if (categories.ok()) {
            for (const auto& category : *categories) names.push_back(category.name);
        }
        return names;
    }

    // There are two layers to unwrap: the result may be an error, and a successful result may
    // still hold no item. Either case is recorded as a failure and an empty Item is returned, so
    // the caller can go on.
    Item load(std::int64_t item_id) {
        auto item = doc().load_item(item_id);
        EXPECT_TRUE(item.ok()) << item.error().chain_text();
        EXPECT_TRUE(item.ok() && item->has_value());
        return item.ok() && item->has_value() ? **item : Item{};
    }

    std::int64_t tasks_ = 0;
    std::int64_t calls_ = 0;
    std::int64_t people_ = 0;
};

// The three dates and the two stamps all differ, so swapped columns would show. Only Calls and
// Hours are assigned; Tasks is expected because it is the parent of Calls. The categories come in
// name order, and value is taken from the Hours row, as the item's own number is not set.
TEST_F(ItemsTest, LoadReadsEveryColumnWithCategoriesAndValues) {
    auto hours = insert_category("Hours", std::nullopt, "numeric");
    ItemRow row;
    row.text = "call Bob";
    row.note = "about the roof";
    row.priority = 2;
    row.when = "2026-03-01T09:00:00+01:00";
    row.done = "2026-03-02T10:00:00+01:00";
    row.alarm = "2026-03-01T08:30:00+01:00";
    row.created_at = "2026-02-01T12:00:00+01:00";
    row.updated_at = "2026-02-03T12:00:00+01:00";
    row.discarded = true;
    row.recurrence = "weekly";
    auto id = insert_item(row);
    assign(id, calls_);
    assign(id, hours);
    insert_value(id, hours, 1.5);

    Item expected;
    expected.id = id;
    expected.text = row.text;
    expected.note = row.note;
    expected.priority = 2;
    expected.when = row.when;
    expected.done = row.done;
    expected.alarm = row.alarm;
    expected.value = 1.5;
    expected.created_at = row.created_at;
    expected.updated_at = row.updated_at;
    expected.discarded = true;
    expected.recurrence = "weekly";
    expected.categories = {
        Category{calls_, "Calls", tasks_, CategoryKind::Standard, "", false},
        Category{hours, "Hours", std::nullopt, CategoryKind::Numeric, "", false},
        Category{tasks_, "Tasks", std::nullopt, CategoryKind::Standard, "", false}};
    expected.values = {
        ItemValue{hours, "Hours", CategoryKind::Numeric, 1.5, std::nullopt, "explicit"}};
    EXPECT_EQ(load(id), expected);
}

// A missing item is a success without a value, not an error.
TEST_F(ItemsTest, LoadOfAnUnknownIdIsNone) {
    auto item = doc().load_item(12345);
    ASSERT_TRUE(item.ok());
    EXPECT_FALSE(item->has_value());
}

TEST_F(ItemsTest, OptionalColumnsReadAsAbsent) {
    auto item = load(insert_item("plain"));
    EXPECT_EQ(item.when, std::nullopt);
    EXPECT_EQ(item.done, std::nullopt);
    EXPECT_EQ(item.alarm, std::nullopt);
    EXPECT_EQ(item.value, std::nullopt);
    EXPECT_TRUE(item.categories.empty());
    EXPECT_TRUE(item.values.empty());
}

// SQLite lets text stay in a numeric column when it can't be converted, so the load has to catch
// it. The message names the column's position in the query, so adding or moving a selected column
// changes this expectation.
TEST_F(ItemsTest, TextInTheNumericColumnIsAConversionError) {
    auto id = insert_item("odd");
    exec("UPDATE items SET numeric_value='lots'");
    auto item = doc().load_item(id);
    ASSERT_FALSE(item.ok());
    EXPECT_EQ(item.error().message(), "invalid column type Text at index: 7, name: numeric_value");
}

TEST_F(ItemsTest, StoredValueKindOutsideTheWordsFailsTheLoad) {
    auto hours = insert_category("Hours", std::nullopt, "numeric");
    auto id = insert_item("odd");
    insert_value(id, hours, 1.0);
    // Changed after the value is stored, so the row exists before its kind becomes unreadable. One
    // such row fails the whole call, and the unknown word is reported as the cause beneath the
    // conversion error.
    exec("UPDATE categories SET kind='count' WHERE name='Hours'");
    auto values = doc().item_values(id);
    ASSERT_FALSE(values.ok());
    EXPECT_EQ(values.error().message(), "conversion error from type Text at index: 2");
    EXPECT_EQ(values.error().causes(),
              std::vector<std::string>{"unsupported CategoryKind \"count\""});
}

// Rows use small numbers for the categories because the parameters are built before SetUp has
// created the real ids. The test maps them through its ids array, whose order must match.
struct EffectiveCase {
    const char* label;
    std::vector<std::pair<int, const char*>> rows;  // 0 Tasks, 1 Calls, 2 people
    std::vector<std::string> expected;
};

class EffectiveCategories : public ItemsTest,
                            public ::testing::WithParamInterface<EffectiveCase> {};

TEST_P(EffectiveCategories, FollowAncestorsAndExclusions) {
    const std::int64_t ids[] = {tasks_, calls_, people_};
    auto item = insert_item("item");
    for (const auto& [category, word] : GetParam().rows) assign(item, ids[category], word);
    EXPECT_EQ(category_names(item), GetParam().expected);
}

// An exclusion removes only the category it names: with Calls both automatic and excluded, Calls
// goes but Tasks still comes in as its parent. An exclusion alone brings nothing in. In the last
// case Tasks arrives by two rows of its own and through Calls, yet is listed once, and "people"
// sorts between the capitalised names. Labels become test names, so they must be unique and free
// of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectiveCategories,
    ::testing::Values(
        EffectiveCase{"None", {}, {}},
        EffectiveCase{"ChildBringsParent", {{1, "explicit"}}, {"Calls", "Tasks"}},
        EffectiveCase{"ExcludedParentStaysOut", {{1, "explicit"}, {0, "excluded"}}, {"Calls"}},
        EffectiveCase{
            "ExcludedChildStillBringsParent", {{1, "automatic"}, {1, "excluded"}}, {"Tasks"}},
        EffectiveCase{"ExcludedOnlyGivesNothing", {{1, "excluded"}}, {}},
        EffectiveCase{"EveryKindOnce",
                      {{0, "explicit"}, {0, "automatic"}, {1, "conditional"}, {2, "automatic"}},
                      {"Calls", "people", "Tasks"}}),
    [](const auto& info) { return std::string(info.param.label); });

// Calls and Tasks become each other's parent, and later people becomes its own. The walk up the
// parents has to stop at a category it has already seen, or the call would not return.
TEST_F(ItemsTest, ParentLoopWrittenBySqlEndsTheWalk) {
    set_parent(tasks_, calls_);  // Calls is a child of Tasks already
    auto item = insert_item("call Bob");
    assign(item, calls_);
    EXPECT_EQ(category_names(item), (std::vector<std::string>{"Calls", "Tasks"}));
    exec("UPDATE categories SET parent_id=id WHERE id=" + std::to_string(people_));
    assign(item, people_);
    EXPECT_EQ(category_names(item), (std::vector<std::string>{"Calls", "people", "Tasks"}));
}

TEST_F(ItemsTest, ValueIsTheFirstNumberInNameOrder) {
    auto beta = insert_category("beta", std::nullopt, "numeric");
    auto alpha = insert_category("Alpha", std::nullopt, "numeric");
    auto id = insert_item("two numbers");
    insert_value(id, beta, 2.0);
    insert_value(id, alpha, 1.0);
    auto item = load(id);
    EXPECT_EQ(item.value, 1.0);
    ASSERT_EQ(item.values.size(), 2u);
    EXPECT_EQ(item.values[0].category_name, "Alpha");
    // The value is taken although neither category is among the item's categories.
    EXPECT_TRUE(item.categories.empty());
}

// The only value is a date and offers no number, so the item's own 5.0 stands. A numeric value, as
// in the test before, supplies the number instead.
TEST_F(ItemsTest, ItemKeepsItsOwnNumberWithoutANumericValue) {
    auto due = insert_category("Due", std::nullopt, "date");
    ItemRow row;
    row.numeric_value = 5.0;
    auto id = insert_item(row);
    insert_value(id, due, std::nullopt, "2026-03-01T09:00:00+01:00");
    auto item = load(id);
    EXPECT_EQ(item.value, 5.0);
    ASSERT_EQ(item.values.size(), 1u);
    EXPECT_EQ(item.values[0].date, "2026-03-01T09:00:00+01:00");
}

// Order 1 comes before order 2, and the two rows sharing order 1 follow their ids. The fourth row
// also has order 1 but is discarded, so it is missing from the list.
TEST_F(ItemsTest, LiveIdsFollowTheManualOrder) {
    ItemRow row;
    row.sort_order = 2;
    auto later = insert_item(row);
    row.sort_order = 1;
    auto first = insert_item(row);
    auto tie = insert_item(row);
    row.discarded = true;
    insert_item(row);
    auto ids = doc().live_item_ids();
    ASSERT_TRUE(ids.ok());
    EXPECT_EQ(*ids, (std::vector<std::int64_t>{first, tie, later}));
}

// Adds six items, five of them live and one of those done. The same row is changed and inserted
// again, so each item inherits what the one before it set: the done item keeps priority 3, for
// example. Inserting a new item in the middle can alter the ones after it.
class ItemCountsTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ItemRow row;
        row.text = "due alarm";
        row.alarm = "2026-03-01T09:00:00+01:00";
        row.priority = 1;
        assign(insert_item(row), calls_);
        row.text = "alarm exactly now";
        row.alarm = "2026-03-01T10:00:00+01:00";
        insert_item(row);
        row.text = "later alarm";
        row.alarm = "2026-03-01T10:00:01+01:00";
        row.priority = 3;
        insert_item(row);
        row.text = "done alarm";
        row.alarm = "2026-03-01T09:00:00+01:00";
        row.done = "2026-03-01T09:30:00+01:00";
        assign(insert_item(row), tasks_);
        row.text = "discarded alarm";
        // Without this reset the discarded item would also be done, and would be left out of the
        // alarm count for two reasons instead of one.
        row.done.reset();
        row.discarded = true;
        row.priority = 1;
        assign(insert_item(row), calls_);
        row.text = "no alarm";
        row.alarm.reset();
        row.discarded = false;
        row.priority = 5;
        insert_item(row);
    }

    // Equal to the second item's alarm, to the second.
    OffsetDateTime now() { return *parse_rfc3339("2026-03-01T10:00:00+01:00"); }
};

TEST_F(ItemCountsTest, DueAlarmsAreOpenLiveAndNotLater) {
    // Open, live alarms at 09:00, 10:00 and 10:00:01; the done and the discarded
    // one at 09:00 never count.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"2026-01-01T00:00:00+01:00", 0},
        {"2026-03-01T08:59:59+01:00", 0},
        {"2026-03-01T09:00:00+01:00", 1},
        {"2026-03-01T09:59:59+01:00", 1},
        {"2026-03-01T10:00:00+01:00", 2},
        {"2026-03-01T10:00:01+01:00", 3},
        {"2027-01-01T00:00:00+01:00", 3},
    };
    // The limit is inclusive: the alarm at 09:00:00 is not due at 08:59:59 but is one second
    // later. Likewise 10:00:01 brings in the third alarm, and no later time adds more.
    for (const auto& [now, expected] : cases) {
        auto count = doc().count_due_alarms(now);
        ASSERT_TRUE(count.ok()) << count.error().chain_text();
        EXPECT_EQ(*count, expected) << now;
    }
}

TEST_F(ItemCountsTest, MatchingItemsCountLiveItemsOnly) {
    struct Case {
        const char* filter;
        std::int64_t expected;
    };
    // Blank filters match the five live items. Tasks finds two, the done item directly and the due
    // one through its child Calls, while "calls" finds one regardless of case. Two live items have
    // priority 1, three are open with an alarm, and four of the five are not done. The discarded
    // item would raise several of these counts if it were included.
    for (const auto& [filter, expected] : std::vector<Case>{{"", 5},
                                                            {"  \t", 5},
                                                            {"category = Tasks", 2},
                                                            {"category = calls", 1},
                                                            {"priority <= 2", 2},
                                                            {"alarm and open", 3},
                                                            {"not done", 4}}) {
        auto count = doc().count_matching_items(filter, now());
        ASSERT_TRUE(count.ok()) << filter << ": " << count.error().chain_text();
        EXPECT_EQ(*count, expected) << filter;
    }
}

// A filter that can't be parsed is an error, not a count of 0, and the parser's own message
// reaches the caller.
TEST_F(ItemCountsTest, UnparsableFilterGivesItsParseError) {
    auto count = doc().count_matching_items("text = 'open", now());
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error().message(), "unterminated quoted string");
}

}  // namespace
}  // namespace zq
