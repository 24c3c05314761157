/*
 * Runs filter texts against hand-built items and checks whether each one matches. A text goes
 * through `filter_matches_text`, which parses and evaluates it in one call; the long-chain test
 * calls `parse_filter` and `evaluate_filter` separately so that one tree serves two items. The
 * fixture fixes both the time zone and the current instant, because stored times are read as local
 * wall time and the due and overdue predicates compare against now. Tables of filter and expected
 * answer feed `expect_all`, which relies on `matches` to tell a false answer from a parse error.
 */
#include "filter/filter_eval.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "filter/filter_parser.hpp"
#include "util/rfc3339.hpp"
#include "support/time_zone.hpp"

namespace zq {
namespace {

Category category(std::int64_t id, std::string name, CategoryKind kind = CategoryKind::Standard) {
    return Category{id, std::move(name), std::nullopt, kind, "", false};
}

// Fills the number and leaves the text empty; `date_value` does the reverse. The tests use this
// split to show that a numeric predicate finds nothing in a date value, and a date predicate
// nothing in a numeric one.
ItemValue numeric_value(std::int64_t id, std::string name, double number) {
    return ItemValue{id, std::move(name), CategoryKind::Numeric, number, std::nullopt, "explicit"};
}

ItemValue date_value(std::int64_t id, std::string name, std::string text) {
    return ItemValue{id, std::move(name), CategoryKind::Date, std::nullopt, std::move(text),
                     "explicit"};
}

// Every test runs in Berlin time, across its clock changes, with "now" given.
class FilterEval : public ::testing::Test {
protected:
    // Declared before `now_`, so it is constructed first and destroyed last. Stored times are read
    // in the local zone, so without it the results would depend on the machine running the tests.
    testing::ScopedTimeZone zone_{"Europe/Berlin"};

    // Dereferences the parse result directly, so the argument must be a valid timestamp with an
    // offset.
    static OffsetDateTime at(const char* text) { return *parse_rfc3339(text); }

    // The day before the spring clock change.
    OffsetDateTime now_ = at("2026-03-28T12:00:00+01:00");

    // A parse error records a test failure and then returns false. Without that recorded failure,
    // a misspelt filter in a row that expects false would pass unnoticed. The error is read only
    // when the expectation fails, since a successful result has none to show.
    bool matches(const std::string& text, const Item& item) const {
        auto result = filter_matches_text(text, item, now_);
        EXPECT_TRUE(result.ok()) << text << ": " << result.error().message();
        return result.ok() && *result;
    }

    struct Case {
        std::string text;
        bool expected;
    };
    // Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it, and prints
    // the filter text to identify the row.
    void expect_all(const std::vector<Case>& cases, const Item& item) const {
        for (const auto& c : cases) EXPECT_EQ(matches(c.text, item), c.expected) << c.text;
    }
};

// The shared item for the table tests. Values belong to categories by id: ids 3, 4 and 6 appear in
// both lists, while 5 and 7 appear only among the values. Changing an id, a name or the letter
// case here changes the expected answers in several tables.
Item sample_item() {
    Item item;
    item.text = "Call Bob about R&D \u00C9COLE";
    item.note = "Ask about the \"budget\"";
    item.priority = 2;
    // In double arithmetic this sum is 0.30000000000000004, slightly above the literal 0.3. It
    // lets the value tests separate tolerant equality from exact ordering.
    item.value = 0.1 + 0.2;
    item.recurrence = "weekly";
    item.alarm = "2026-03-28T09:00:00+01:00";
    item.categories = {category(1, "Calls"), category(2, "Tasks"),
                       category(3, "Cost", CategoryKind::Numeric),
                       category(4, "Deadline", CategoryKind::Date),
                       category(6, "\u00C9ch\u00E9ance", CategoryKind::Date)};
    // Hours and Start hold values but their assignments are excluded, so they do not count.
    item.values = {numeric_value(3, "Cost", 3),
                   date_value(4, "Deadline", "2026-01-31T09:00:00+01:00"),
                   numeric_value(5, "Hours", 2),
                   date_value(7, "Start", "2026-01-01T08:00:00+01:00"),
                   date_value(6, "\u00C9ch\u00E9ance", "2026-05-01T00:00:00+02:00")};
    return item;
}

TEST_F(FilterEval, BlankTextMatchesEveryItem) {
    Item empty;
    // U+3000 is the ideographic space, so blank means Unicode white space and not just ASCII
    // blanks. The default item shows that the match needs no field to be set.
    for (const char* text : {"", "   ", "\t\u3000\n"}) {
        EXPECT_TRUE(matches(text, empty)) << text;
        EXPECT_TRUE(matches(text, sample_item())) << text;
    }
}

// Text and note predicates search for a substring and ignore case beyond ASCII, so "R&D école" is
// found in "R&D ÉCOLE". The operators accepted here, even ">", all mean "contains". A category
// must match the whole name, so "Tas" does not find "Tasks", and only ASCII letters fold:
// "ÉCHéANCE" matches "Échéance", but "ÉCHÉANCE" fails at its fourth letter.
TEST_F(FilterEval, TextNoteAndCategoryPredicates) {
    expect_all({{"text bob", true},
                {"text = BOB", true},
                {"text > 'call bob'", true},
                {"text = 'r&d'", true},
                {"text = \"R&D \u00E9cole\"", true},
                {"text ''", true},
                {"text = alice", false},
                {"not text=bob", false},
                {"not text=alice", true},
                {"note budget", true},
                {"note '\"budget\"'", true},
                {R"(note "\"BUDGET\"")", true},
                {"note bob", false},
                {"category = tasks", true},
                {"category CALLS", true},
                {"category = Tas", false},
                {"category = Cost", true},
                {"category = \u00E9ch\u00E9ance", false},
                {"category = \u00C9CH\u00C9ANCE", false},
                {"category = \u00C9CH\u00E9ANCE", true},
                {"category = \u00C9ch\u00E9ance", true},
                {"category = Hours", false}},
               sample_item());
}

// The stored value exceeds 0.3 by about 5.6e-17, which is below the double epsilon of about
// 2.2e-16. So "value = 0.3" and "value > 0.3" are both true: the tolerance applies to equality and
// inequality, while ordering compares exactly.
TEST_F(FilterEval, PriorityAndItemValue) {
    expect_all({{"priority < 3", true},
                {"priority <= 2", true},
                {"priority = 2", true},
                {"priority != 2", false},
                {"priority > 1", true},
                {"priority >= 3", false},
                // Equality allows a difference below the machine epsilon.
                {"value = 0.3", true},
                {"value ~ 0.3", true},
                {"value != 0.3", false},
                {"value > 0.3", true},
                {"value < 0.31", true},
                {"value >= 1", false}},
               sample_item());
    // An absent value fails every comparison listed here, including "!=". It is not treated as
    // zero, nor as different from 5.
    Item no_value;
    expect_all({{"value != 5", false}, {"value = 0", false}, {"value < inf", false}}, no_value);
}

// Ranges include both ends, so 3 lies inside 3..3. With a value present, outside is the negation
// of inside: the reversed range 5..1 contains nothing, so 3 is outside it. With no usable value,
// both are false, which is why "numeric:missing outside 1..5" does not match. Date values compare
// as text, so a bound may be a prefix: "2026-01-31T09:00:00+01:00" is below "2026-02" but above
// "2026-01", which is its own beginning.
TEST_F(FilterEval, CategoryValuesCountOnlyWhileTheCategoryIsTheItems) {
    expect_all({{"numeric:cost = 3", true},
                {"numeric:COST >= 3", true},
                {"numeric: Cost != 3", false},
                {"numeric:cost inside 1..5", true},
                {"numeric:cost inside 3..3", true},
                {"numeric:cost outside 1..5", false},
                {"numeric:cost inside 5..1", false},
                {"numeric:cost outside 5..1", true},
                {"numeric:hours > 0", false},
                {"numeric:hours outside 5..10", false},
                {"numeric:hours inside 0..10", false},
                {"numeric:missing outside 1..5", false},
                {"numeric:deadline inside -inf..inf", false},
                {"date:deadline = 2026-01-31T09:00:00+01:00", true},
                {"date:Deadline < 2026-02", true},
                {"date:deadline > 2026-01-31", true},
                {"date:deadline <= 2026-01", false},
                // A bare date sorts before every time of that day.
                {"date:deadline inside 2026-01-01..2026-01-31", false},
                {"date:deadline inside 2026-01-01..2026-01-31T23:59:59", true},
                {"date:deadline outside 2026-01-01..2026-01-31", true},
                {"date:deadline outside 2026-02-01..2026-12-31", true},
                {"date:missing outside a..b", false},
                {"date:start < 2027", false},
                {"date:start outside 2030..2031", false},
                {"date:cost < 9", false},
                // A name inside the predicate word is lower-cased fully; the
                // comparison folds only ASCII letters.
                {"date:\u00C9ch\u00E9ance < 2027", false},
                {"date: \u00C9ch\u00E9ance < 2027", true},
                {"date: '\u00C9CH\u00C9ANCE' < 2027", false},
                {"date: \u00C9ch\u00E9ance inside 2026-05..2026-06", true}},
               sample_item());
}

// Covers the predicates that take no argument, first on an item with nothing meaningful set and
// then on one with the fields filled in.
TEST_F(FilterEval, FlagsOfTheItem) {
    Item plain;
    // The no-break space counts as white space too, so this note is blank and "has-note" stays
    // false.
    plain.note = " \u00A0\n\t";
    expect_all({{"done", false},
                {"open", true},
                {"has-note", false},
                {"dated", false},
                {"undated", true},
                {"alarm", false},
                {"recurring", false},
                {"nonrecurring", true}},
               plain);

    Item flagged;
    flagged.done = "2026-03-27T10:00:00+01:00";
    // More than eight days before `now_`, so the completed state alone keeps "overdue" false
    // below.
    flagged.when = "2026-03-20T10:00:00+01:00";
    flagged.alarm = "2026-03-20T09:00:00+01:00";
    flagged.note = "x";
    flagged.recurrence = " ";  // not trimmed
    expect_all({{"done", true},
                {"open", false},
                {"has-note", true},
                {"dated", true},
                {"undated", false},
                {"alarm", true},
                {"recurring", true},
                {"nonrecurring", false},
                // Done items are never overdue.
                {"overdue", false}},
               flagged);
}

// "due N" accepts instants from now up to N times 24 hours later, both ends included; "overdue"
// accepts instants strictly before now. The first row is 10:30 UTC on the next day, 23.5 hours
// after 11:00 UTC, so one day covers it. An hour later on the clock gives 24.5 hours, which needs
// "due 2d". Counting calendar days or wall-clock hours would give different answers across the
// clock change.
TEST_F(FilterEval, DueAndOverdueCompareInstantsInTheLocalZone) {
    struct WhenCase {
        const char* when;
        const char* filter;
        bool expected;
    };
    // For the rows with foreign offsets, 11:30-05:00 is really 16:30 UTC, but it is read as 11:30
    // in Berlin and so is half an hour late. Likewise 12:30+09:00 is really 03:30 UTC, yet it is
    // read as half an hour ahead. With the largest 64-bit day count the window still starts at
    // now, so an item from the day before stays outside.
    const std::vector<WhenCase> cases = {
        // now is 2026-03-28 11:00 UTC; the night after loses an hour.
        {"2026-03-29T12:30:00+02:00", "due 1", true},  // 23.5 real hours ahead
        {"2026-03-29T13:30:00+02:00", "due 1", false},
        {"2026-03-29T13:30:00+02:00", "due 2d", true},
        {"2026-03-28T12:00:00+01:00", "due 0", true},
        {"2026-03-28T12:00:01+01:00", "due 0", false},
        {"2026-03-28T11:59:59+01:00", "due 0", false},
        {"2026-03-28T13:00:00+01:00", "due -1", false},
        {"2026-03-28T11:59:59+01:00", "overdue", true},
        {"2026-03-28T12:00:00+01:00", "overdue", false},
        // The stored offset is dropped: the wall time is read as Berlin time.
        {"2026-03-28T11:30:00-05:00", "overdue", true},
        {"2026-03-28T12:30:00-05:00", "due 1", true},
        {"2026-03-28T12:30:00+09:00", "overdue", false},
        // A wall time in the spring gap does not exist: neither due nor overdue.
        {"2026-03-29T02:30:00+01:00", "due 365", false},
        {"2025-03-30T02:30:00+01:00", "overdue", false},
        // Unreadable stored texts make both false.
        {"tomorrow", "due 365", false},
        {"tomorrow", "overdue", false},
        {"2026-03-29", "due 365", false},
        // Day counts beyond any representable window neither abort nor wrap.
        {"2026-04-01T00:00:00+02:00", "due 9223372036854775807", true},
        {"2200-01-01T00:00:00+01:00", "due 106751", true},
        // Every four-digit year reads.
        {"2261-12-31T23:59:59+01:00", "due 9223372036854775807", true},
        {"9999-12-31T23:59:59+01:00", "due 9223372036854775807", true},
        {"1678-01-01T00:00:00+01:00", "overdue", true},
        {"0001-01-01T00:00:00+01:00", "overdue", true},
        {"2026-03-27T00:00:00+01:00", "due 9223372036854775807", false},
        {"2026-04-01T00:00:00+02:00", "due -9223372036854775808", false},
    };
    // Each row gets a fresh item with no completion time, so the result of "overdue" depends on
    // the stored time alone.
    for (const auto& c : cases) {
        Item item;
        item.when = c.when;
        EXPECT_EQ(matches(c.filter, item), c.expected) << c.filter << " with " << c.when;
    }
    // An item without a time is neither due nor overdue, however wide the window.
    Item undated;
    EXPECT_FALSE(matches("due 100000", undated));
    EXPECT_FALSE(matches("overdue", undated));
}

// Clocks go back that night, so 02:30 happens twice. Taking the earlier one puts the item 15
// minutes before now: overdue and not due. Taking the later one, 45 minutes after now, would
// reverse both answers.
TEST_F(FilterEval, AmbiguousWallTimeTakesTheEarlierInstant) {
    now_ = at("2026-10-25T02:45:00+02:00");  // 00:45 UTC, in the first pass of 02:00-03:00
    Item item;
    item.when = "2026-10-25T02:30:00+01:00";  // read as 00:30 UTC, not 01:30 UTC
    EXPECT_TRUE(matches("overdue", item));
    EXPECT_FALSE(matches("due 1", item));
}

// The wall time is kept and the offset replaced by Berlin's own for that moment: 08:00-04:00 in
// July becomes 08:00+02:00, not 14:00+02:00. A time in the autumn overlap gets the summer offset,
// and a time in the spring gap gives no value, just like unreadable text.
TEST_F(FilterEval, StoredTimesReadAsLocalWallClock) {
    auto summer = parse_stored_local("2026-07-01T08:00:00-04:00");
    ASSERT_TRUE(summer.has_value());
    EXPECT_EQ(format_rfc3339(*summer), "2026-07-01T08:00:00+02:00");
    auto ambiguous = parse_stored_local("2026-10-25T02:30:00Z");
    ASSERT_TRUE(ambiguous.has_value());
    EXPECT_EQ(format_rfc3339(*ambiguous), "2026-10-25T02:30:00+02:00");
    EXPECT_FALSE(parse_stored_local("2026-03-29T02:30:00+01:00").has_value());
    EXPECT_FALSE(parse_stored_local("not a time").has_value());

    // The comparison is strict, so now is not before itself. It uses instants rather than clock
    // readings: 12:30+02:00 is 10:30 UTC, which comes before 11:00 UTC although its clock reads
    // later than noon.
    EXPECT_TRUE(is_before_now(at("2026-03-28T11:59:59+01:00"), now_));
    EXPECT_FALSE(is_before_now(now_, now_));
    EXPECT_TRUE(is_before_now(at("2026-03-28T12:30:00+02:00"), now_));
}

// The text groups as "(done and not overdue) or priority <= 2". `done_low` passes by the first
// half, `open_high` by the second, and `open_low` by neither. The symbol spellings follow the same
// precedence as the words.
TEST_F(FilterEval, OperatorsCombineWithPrecedence) {
    Item done_low;
    done_low.done = "2026-03-27T10:00:00+01:00";
    done_low.priority = 4;
    Item open_high;
    open_high.priority = 1;
    Item open_low;
    open_low.priority = 5;
    const char* text = "done and not overdue or priority <= 2";
    EXPECT_TRUE(matches(text, done_low));
    EXPECT_TRUE(matches(text, open_high));
    EXPECT_FALSE(matches(text, open_low));
    // Grouped the other way, the done item with low priority fails.
    EXPECT_FALSE(matches("done and (not overdue and priority <= 2)", done_low));
    EXPECT_TRUE(matches("not not open", open_low));
    EXPECT_FALSE(matches("!(open || done)", open_low));
    EXPECT_TRUE(matches("open && priority = 5 || alarm", open_low));
    EXPECT_FALSE(matches("open && (priority = 1 || alarm)", open_low));
}

// A chain of 100,000 operands must not need call depth in proportion to its length. The open item
// makes the evaluation pass through the whole chain, since no operand is false.
TEST_F(FilterEval, LongChainsAndDeepNestingEvaluate) {
    std::string chain = "open";
    for (int i = 1; i < 100000; ++i) chain += " and open";
    Item open;
    Item done;
    done.done = "2026-03-27T10:00:00+01:00";
    auto expr = parse_filter(chain);
    ASSERT_TRUE(expr.ok());
    EXPECT_TRUE(evaluate_filter(*expr, open, now_));
    EXPECT_FALSE(evaluate_filter(*expr, done, now_));

    // 128 parentheses and 128 negations: the deepest nesting allowed.
    std::string nested;
    // Each "(not " adds two levels, so 128 of them make 256, the limit the parser accepts.
    for (int i = 0; i < 128; ++i) nested += "(not ";
    nested += "done";
    for (int i = 0; i < 128; ++i) nested += ")";
    EXPECT_TRUE(matches(nested, done));  // an even number of negations
    EXPECT_FALSE(matches(nested, open));
}

// Calls the function directly because `matches` would record a test failure for any parse error.
// The whole error is compared, so it must arrive just as the parser produced it.
TEST_F(FilterEval, ParseErrorsReachTheCaller) {
    auto result = filter_matches_text("text != x", sample_item(), now_);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Error("use 'not text=value' for a negative predicate"));
}

}  // namespace
}  // namespace zq
