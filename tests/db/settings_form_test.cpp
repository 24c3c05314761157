/*
 * Checks the conversions between typed or stored words and the values behind a settings form, and
 * the fixed choices a form row offers. The word tests cover flags and the separator word for a
 * blank. The choice tests ask by form kind and row number and compare labels and values in order,
 * so moving a row or reordering a list shows up here.
 */
#include "db/settings_form.hpp"

#include <gtest/gtest.h>

namespace zq {
namespace {

TEST(ParseSettingsFlag, ReadsTheTenWordsAfterTrimmingAndLowerCasing) {
    for (const char* yes : {"1", "y", "yes", "on", "true", "  Yes  ", "TRUE", "Y"}) {
        auto flag = parse_settings_flag(yes);
        ASSERT_TRUE(flag.ok()) << yes;
        EXPECT_TRUE(*flag) << yes;
    }
    for (const char* no : {"0", "n", "no", "off", "false", "OFF", " No\t"}) {
        auto flag = parse_settings_flag(no);
        ASSERT_TRUE(flag.ok()) << no;
        EXPECT_FALSE(*flag) << no;
    }
}

TEST(ParseSettingsFlag, OtherTextFailsNamingTheTextAsTyped) {
    // The message repeats the input before trimming and lower-casing. For " done " this leaves two
    // blanks after "got", and for empty text the message ends in a blank.
    EXPECT_EQ(parse_settings_flag("maybe").error().message(), "expected yes or no, got maybe");
    EXPECT_EQ(parse_settings_flag(" done ").error().message(), "expected yes or no, got  done ");
    EXPECT_EQ(parse_settings_flag("").error().message(), "expected yes or no, got ");
}

// Unlike `parse_settings_flag`, this has no error to return: a word it does not know is simply
// false. The whole word must match, so "yess" is false too.
TEST(IsTruthy, AcceptsYAndNotDone) {
    for (const char* yes : {"y", "1", "on", "yes", "true", " YES "}) EXPECT_TRUE(is_truthy(yes));
    for (const char* no : {"done", "", "no", "2", "yess"}) EXPECT_FALSE(is_truthy(no));
}

TEST(YesNoAndSpaceWords, RoundTripTheirForms) {
    EXPECT_EQ(yes_no_word(true), "yes");
    EXPECT_EQ(yes_no_word(false), "no");
    EXPECT_EQ(space_word(" "), "space");
    // Only a single blank gets the word; two blanks stay as they are.
    EXPECT_EQ(space_word("  "), "  ");
    EXPECT_EQ(space_word(","), ",");
    EXPECT_EQ(parse_space_word("SPACE"), " ");
    EXPECT_EQ(parse_space_word("Space"), " ");
    // Letter case is ignored but nothing is trimmed, so a trailing blank makes this ordinary text
    // that comes back unchanged.
    EXPECT_EQ(parse_space_word("space "), "space ");
    EXPECT_EQ(parse_space_word("."), ".");
}

// Copies the labels into strings so that a whole list can be compared at once, order included.
std::vector<std::string> labels(const std::vector<SettingChoice>& choices) {
    std::vector<std::string> texts;
    for (const auto& choice : choices) texts.emplace_back(choice.label);
    return texts;
}

std::vector<std::string> values(const std::vector<SettingChoice>& choices) {
    std::vector<std::string> texts;
    for (const auto& choice : choices) texts.emplace_back(choice.value);
    return texts;
}

TEST(SettingChoices, DocumentSettingsRows) {
    using Texts = std::vector<std::string>;
    const auto kind = SettingsFormKind::DocumentSettings;
    // A row without fixed choices gives no value at all rather than an empty list, so callers must
    // test for that before reading it.
    for (std::size_t row : {0u, 7u, 8u, 9u, 10u, 11u, 13u}) {
        EXPECT_FALSE(setting_choices(kind, row).has_value()) << row;
    }
    for (std::size_t row : {1u, 4u, 12u}) {
        auto choices = setting_choices(kind, row);
        ASSERT_TRUE(choices.has_value()) << row;
        EXPECT_EQ(labels(*choices), (Texts{"Yes", "No"}));
        EXPECT_EQ(values(*choices), (Texts{"yes", "no"}));
    }
    // The label is what is shown and the value is the word kept for it. Neither can be derived
    // from the other, as "Immediately" and "immediate" show, so both lists are checked and must
    // keep the same order.
    auto trash = setting_choices(kind, 2);
    ASSERT_TRUE(trash.has_value());
    EXPECT_EQ(labels(*trash), (Texts{"On demand", "On close", "End of day", "Immediately"}));
    EXPECT_EQ(values(*trash), (Texts{"on-demand", "on-close", "end-of-day", "immediate"}));
    auto done = setting_choices(kind, 3);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(labels(*done), (Texts{"Keep completed items", "Move them to Trash"}));
    EXPECT_EQ(values(*done), (Texts{"keep", "trash"}));
    auto order = setting_choices(kind, 5);
    ASSERT_TRUE(order.has_value());
    EXPECT_EQ(labels(*order),
              (Texts{"Year / month / day", "Month / day / year", "Day / month / year"}));
    // These short words are also the ones saved in `meta`: DateOrder::Dmy is stored as "dmy".
    EXPECT_EQ(values(*order), (Texts{"ymd", "mdy", "dmy"}));
    auto week = setting_choices(kind, 6);
    ASSERT_TRUE(week.has_value());
    EXPECT_EQ(labels(*week), (Texts{"Monday", "Sunday"}));
    EXPECT_EQ(values(*week), (Texts{"monday", "sunday"}));
}

TEST(SettingChoices, PreferencesRows) {
    using Texts = std::vector<std::string>;
    // Row numbers have meaning only together with the form kind. Row 7 offers date formats here
    // but has no choices in the document settings.
    const auto kind = SettingsFormKind::Preferences;
    for (std::size_t row : {4u, 5u, 9u, 10u, 11u}) {
        EXPECT_FALSE(setting_choices(kind, row).has_value()) << row;
    }
    for (std::size_t row : {1u, 2u, 3u, 6u, 8u}) {
        auto choices = setting_choices(kind, row);
        ASSERT_TRUE(choices.has_value()) << row;
        EXPECT_EQ(values(*choices), (Texts{"yes", "no"}));
    }
    auto themes = setting_choices(kind, 0);
    ASSERT_TRUE(themes.has_value());
    // The labels contain an em dash, not a hyphen, and the comparison is exact.
    EXPECT_EQ(labels(*themes), (Texts{"Classic \u2014 Brixa-inspired blue", "Mono \u2014 grayscale",
                                      "Amber \u2014 warm dark",
                                      "Greenscreen \u2014 muted phosphor green",
                                      "Nord \u2014 arctic blue dark",
                                      "Catppuccin Mocha \u2014 cozy pastel dark"}));
    EXPECT_EQ(values(*themes),
              (Texts{"classic", "mono", "amber", "greenscreen", "nord", "catppuccin-mocha"}));
    auto formats = setting_choices(kind, 7);
    ASSERT_TRUE(formats.has_value());
    // The sample day is 16, which cannot be a month, so each label shows its order of day and
    // month without doubt.
    EXPECT_EQ(labels(*formats), (Texts{"ISO \u2014 2026-08-16", "US \u2014 08/16/2026",
                                       "European \u2014 16/08/2026", "Long \u2014 16 Aug 2026"}));
    EXPECT_EQ(values(*formats), (Texts{"iso", "us", "european", "long"}));
}

TEST(SettingChoices, CategoryAndViewFormsHaveNone) {
    // Both kinds are asked for rows 0 to 7, and each must answer with no value.
    for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_FALSE(setting_choices(SettingsFormKind::Category, row).has_value());
        EXPECT_FALSE(setting_choices(SettingsFormKind::View, row).has_value());
    }
}

}  // namespace
}  // namespace zq
