/*
 * Checks how the text of a rule action is read into a kind and a trimmed value, and how it is
 * written back. parse_rule_action splits off the kind, and its numeric and date cases expect the
 * same message for a malformed Category=value that parse_category_value_action gives by itself.
 * The tables also show which kinds have their value checked while parsing and which take it as it
 * stands.
 */
#include "db/rule_action.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "util/local_time.hpp"

namespace zq {
namespace {

// none and value are not listed here, although both are accepted as kinds below.
constexpr const char* kKindMessage =
    "rule action must be assign, exclude, remove, priority, numeric, date, when, alarm, repeat, "
    "done, export, or discard";

TEST(ParseCategoryValueAction, SplitsAtTheFirstEqualsSign) {
    auto action = parse_category_value_action("  Hours = 2=3 ");
    ASSERT_TRUE(action.ok());
    EXPECT_EQ(action->category_name, "Hours");
    EXPECT_EQ(action->value, "2=3");
    // Each of these lacks the equals sign or leaves a side empty after trimming.
    for (const char* bad : {"Hours", "=3", "Hours=", " = ", ""}) {
        EXPECT_EQ(parse_category_value_action(bad).error().message(),
                  "category value actions must use Category=value")
            << bad;
    }
}

TEST(ParseRuleAction, ReadsKindAndTrimmedValue) {
    struct Case {
        const char* text;
        RuleActionKind kind;
        const char* value;
    };
    // Kinds are read without regard to case or surrounding blanks, but values keep their case. The
    // split is at the first colon, so remove:a:b gives a:b. Priority 9, priority high and discard
    // maybe pass, so parsing does not check the range or wording of those values.
    const Case cases[] = {
        {"", RuleActionKind::None, ""},
        {"   ", RuleActionKind::None, ""},
        {"none:", RuleActionKind::None, ""},
        {"value:3", RuleActionKind::Value, "3"},
        {" ASSIGN ", RuleActionKind::Assign, ""},
        {"assign: Done-Folder ", RuleActionKind::Assign, "Done-Folder"},
        {"Priority : 9", RuleActionKind::Priority, "9"},
        {"priority:high", RuleActionKind::Priority, "high"},
        {"numeric:Hours=2", RuleActionKind::Numeric, "Hours=2"},
        {"date:Due=next friday", RuleActionKind::Date, "Due=next friday"},
        {"when:tomorrow 9am", RuleActionKind::When, "tomorrow 9am"},
        {"repeat: Every 2 Weeks", RuleActionKind::Repeat, "Every 2 Weeks"},
        {"export:xml|/tmp/out.xml", RuleActionKind::Export, "xml|/tmp/out.xml"},
        {"done:yes", RuleActionKind::Done, "yes"},
        {"discard:maybe", RuleActionKind::Discard, "maybe"},
        {"remove:a:b", RuleActionKind::Remove, "a:b"},
    };
    for (const auto& c : cases) {
        auto action = parse_rule_action(c.text);
        ASSERT_TRUE(action.ok()) << c.text << ": " << action.error().chain_text();
        EXPECT_EQ(*action, (RuleAction{c.kind, c.value})) << c.text;
    }
}

TEST(ParseRuleAction, RefusesUnknownKindsWithTheReaderErrorAsCause) {
    auto action = parse_rule_action("move:Home");
    ASSERT_FALSE(action.ok());
    EXPECT_EQ(action.error().message(), kKindMessage);
    // The outer message lists the kinds, while the cause keeps the word that was refused.
    EXPECT_EQ(action.error().causes(), std::vector<std::string>{"unsupported RuleActionKind \"move\""});
}

TEST(ParseRuleAction, RefusesMissingAndMalformedValues) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A value of blanks counts as missing. The export case has a path but no format and bar in
    // front of it.
    const Case cases[] = {
        {"priority", "rule action priority needs a value"},
        {"export:  ", "rule action export needs a value"},
        {"discard", "rule action discard needs a value"},
        {"numeric:Hours", "category value actions must use Category=value"},
        {"date:=x", "category value actions must use Category=value"},
        {"export:/tmp/out.jsonl", "export action must use export:jsonl|path or export:csv|path"},
        {"repeat:fortnightly",
         "recurrence must be daily, weekdays, weekly, monthly, yearly, or 'every N "
         "days/weeks/months/years'"},
        {"repeat:every 0 days", "recurrence interval must be greater than zero"},
    };
    for (const auto& c : cases) {
        auto action = parse_rule_action(c.text);
        ASSERT_FALSE(action.ok()) << c.text;
        EXPECT_EQ(action.error().message(), c.message) << c.text;
    }
}

TEST(RuleActionText, IsKindColonValue) {
    EXPECT_EQ(rule_action_text({RuleActionKind::Assign, "Home"}), "assign:Home");
    // The colon stays even with no value, and parse_rule_action reads this text back as the same
    // kind.
    EXPECT_EQ(rule_action_text({RuleActionKind::None, ""}), "none:");
}

}  // namespace
}  // namespace zq
