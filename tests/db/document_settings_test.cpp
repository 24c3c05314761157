/*
 * Checks how document settings pass between their stored texts and their typed form: what the
 * defaults are written as, which texts are accepted, and how refusals are worded and ordered. The
 * tests begin with the default texts, replace one or more entries by key and parse the whole set,
 * so a refusal stems from the replaced entries. Entries are found through kDocumentSettingKeys,
 * which must run parallel to the texts. Error messages are compared in full, so rewording one
 * breaks a test here.
 */
#include "db/document_settings.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace zq {
namespace {

// Compares the characters, not the pointers. An unknown key records a test failure and yields 0,
// so the caller carries on with the first entry but the test still fails.
std::size_t key_index(const char* key) {
    for (std::size_t index = 0; index < kDocumentSettingCount; ++index) {
        if (std::string_view(kDocumentSettingKeys[index]) == key) return index;
    }
    ADD_FAILURE() << key;
    return 0;
}

DocumentSettingTexts default_texts() { return document_setting_texts(default_document_settings()); }

// Changes are applied in list order, so a key given twice keeps its last value.
DocumentSettingTexts texts_with(std::initializer_list<std::pair<const char*, const char*>> changes) {
    DocumentSettingTexts texts = default_texts();
    for (const auto& [key, value] : changes) texts[key_index(key)] = value;
    return texts;
}

// A successful parse gives "<parsed>", which matches none of the expected messages, so an
// unexpected success shows up as a readable mismatch. On failure the chain text joins message and
// cause with a colon.
std::string parse_error(const DocumentSettingTexts& texts) {
    auto parsed = parse_document_settings(texts);
    return parsed.ok() ? "<parsed>" : parsed.error().chain_text();
}

TEST(DocumentSettings, DefaultsAreStoredAsTheirWords) {
    // The comparison goes position by position, so this list has to follow the key order.
    EXPECT_EQ(default_texts(),
              (DocumentSettingTexts{"", "false", "on-demand", "keep", "true", "ymd", "monday",
                                    "09:00", "09:00", "13:00", "18:00", "4", "true"}));
    // Reading the written defaults back must give equal settings, so no default may be written as
    // a text the parser refuses.
    auto parsed = parse_document_settings(default_texts());
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(*parsed, default_document_settings());
}

TEST(DocumentSettings, ReadsEveryEnumerationWordAndQuotesRejectedText) {
    struct Case {
        const char* key;
        std::vector<const char*> words;
        // The type name that the refusal message carries.
        const char* kind;
    };
    const Case cases[] = {
        {setting_keys::kTrashPolicy, {"on-demand", "on-close", "end-of-day", "immediate"},
         "TrashPolicy"},
        {setting_keys::kDonePolicy, {"keep", "trash"}, "DonePolicy"},
        {setting_keys::kDateOrder, {"ymd", "mdy", "dmy"}, "DateOrder"},
        {setting_keys::kWeekStart, {"monday", "sunday"}, "WeekStart"},
    };
    for (const auto& c : cases) {
        for (const char* word : c.words) {
            auto parsed = parse_document_settings(texts_with({{c.key, word}}));
            ASSERT_TRUE(parsed.ok()) << word;
            // Writing the parsed value back must give the same word; two words read as one value
            // would fail here.
            EXPECT_EQ(document_setting_texts(*parsed)[key_index(c.key)], word);
        }
        // Words are matched by exact case: "YMD" is refused even for the date order, which accepts
        // "ymd".
        EXPECT_EQ(parse_error(texts_with({{c.key, "YMD"}})),
                  std::string("unsupported ") + c.kind + " \"YMD\"");
        // Spaces are not trimmed, so " keep" fails for the done policy too.
        EXPECT_EQ(parse_error(texts_with({{c.key, " keep"}})),
                  std::string("unsupported ") + c.kind + " \" keep\"");
        // The quote, the backslash and the line break in the value must appear escaped in the
        // message, which keeps it on one line.
        EXPECT_EQ(parse_error(texts_with({{c.key, "a\"b\\\n"}})),
                  std::string("unsupported ") + c.kind + " \"a\\\"b\\\\\\n\"");
    }
}

TEST(DocumentSettings, ParsingFailsBeforeValidationInKeyOrder) {
    using namespace setting_keys;
    EXPECT_EQ(parse_error(texts_with({{kTrashPolicy, "x"}, {kDonePolicy, "y"}})),
              "unsupported TrashPolicy \"x\"");
    EXPECT_EQ(parse_error(texts_with({{kWeekStart, "x"}, {kMorningTime, "7am"}})),
              "unsupported WeekStart \"x\"");
    // "four" fails while being turned into a number, and that comes before the times are checked.
    EXPECT_EQ(parse_error(texts_with({{kNoteTabWidth, "four"}, {kDefaultTime, "7am"}})),
              "invalid digit found in string");
    // "0" does convert, so the checks are reached, and there the evening time is looked at before
    // the width's range.
    EXPECT_EQ(parse_error(texts_with({{kNoteTabWidth, "0"}, {kEveningTime, "25:00"}})),
              "evening time must use 24-hour HH:MM format: input is out of range");
    EXPECT_EQ(parse_error(texts_with({{kDefaultTime, "x"}, {kMorningTime, "y"}})),
              "default time must use 24-hour HH:MM format: input contains invalid characters");
}

TEST(DocumentSettings, TabWidthReadsAsAnEightBitNumberInOneToSixteen) {
    struct Case {
        const char* text;
        // An empty width marks a refused text; error is compared just for those and stays null for
        // the accepted ones.
        std::optional<int> width;
        const char* error;
    };
    // There are two stages: 255 fits eight bits and fails the range check, while 256 already fails
    // the conversion. A plus sign is accepted, a minus sign is not.
    const Case cases[] = {
        {"1", 1, nullptr},
        {"16", 16, nullptr},
        {"+4", 4, nullptr},
        {"0", std::nullopt, "note tab width must be between 1 and 16"},
        {"17", std::nullopt, "note tab width must be between 1 and 16"},
        {"255", std::nullopt, "note tab width must be between 1 and 16"},
        {"256", std::nullopt, "number too large to fit in target type"},
        {" 4", std::nullopt, "invalid digit found in string"},
        {"-1", std::nullopt, "invalid digit found in string"},
        {"", std::nullopt, "cannot parse integer from empty string"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_document_settings(texts_with({{setting_keys::kNoteTabWidth, c.text}}));
        if (c.width) {
            ASSERT_TRUE(parsed.ok()) << c.text;
            EXPECT_EQ(parsed->note_tab_width, *c.width);
        } else {
            ASSERT_FALSE(parsed.ok()) << c.text;
            EXPECT_EQ(parsed.error().chain_text(), c.error) << c.text;
        }
    }
}

TEST(DocumentSettings, TimesMustBeTwentyFourHourHoursAndMinutes) {
    // Hours and minutes may each have one digit, as in "7:05" and "12:5".
    const char* accepted[] = {"07:05", "7:05", "0:00", "23:59", "12:5"};
    for (const char* text : accepted) {
        EXPECT_TRUE(parse_document_settings(texts_with({{setting_keys::kMorningTime, text}})).ok())
            << text;
    }
    struct Case {
        const char* text;
        const char* cause;
    };
    // A field takes at most two digits. In "12:000" the third zero is left over as trailing input;
    // in "123:00" the 3 stands where the colon should be, so it counts as an invalid character.
    const Case refused[] = {
        {"7am", "input contains invalid characters"},  {"24:00", "input is out of range"},
        {"12:60", "input is out of range"},            {"12:00 ", "trailing input"},
        {"12:000", "trailing input"},                  {"12", "premature end of input"},
        {"12:", "premature end of input"},             {"", "premature end of input"},
        {" 9:00", "input contains invalid characters"}, {"123:00", "input contains invalid characters"},
    };
    for (const auto& c : refused) {
        auto parsed = parse_document_settings(texts_with({{setting_keys::kMorningTime, c.text}}));
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error().message(), "morning time must use 24-hour HH:MM format");
        EXPECT_EQ(parsed.error().causes(), std::vector<std::string>{c.cause}) << c.text;
    }
    // One bad text per key is enough here: the point is that the message names the right time.
    const std::pair<const char*, const char*> labels[] = {
        {setting_keys::kDefaultTime, "default time"},
        {setting_keys::kAfternoonTime, "afternoon time"},
        {setting_keys::kEveningTime, "evening time"},
    };
    for (const auto& [key, label] : labels) {
        auto parsed = parse_document_settings(texts_with({{key, "noon"}}));
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message(), std::string(label) + " must use 24-hour HH:MM format");
    }
}

TEST(DocumentSettings, BooleansReadLeniently) {
    // Surrounding white space and letter case are ignored.
    const char* true_texts[] = {"1", "on", "yes", "true", "done", " YES ", "True", "\tDone\n",
                                "ON"};
    for (const char* text : true_texts) EXPECT_TRUE(parse_yes_no(text)) << text;
    // Unknown texts read as false instead of failing, so "y" and "t" are not short forms of true.
    const char* false_texts[] = {"", "0", "off", "no", "false", "maybe", "y", "t", "yes!"};
    for (const char* text : false_texts) EXPECT_FALSE(parse_yes_no(text)) << text;

    // The same leniency holds in a full parse: "maybe" and the empty text give false, not an
    // error.
    auto parsed = parse_document_settings(texts_with({{setting_keys::kAutomaticFiling, "maybe"},
                                                      {setting_keys::kBackupOnOpen, " on "},
                                                      {setting_keys::kReportHeaders, ""}}));
    ASSERT_TRUE(parsed.ok());
    EXPECT_FALSE(parsed->automatic_filing);
    EXPECT_TRUE(parsed->backup_on_open);
    EXPECT_FALSE(parsed->report_headers);
}

}  // namespace
}  // namespace zq
