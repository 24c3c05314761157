/*
 * Checks how an item's text is matched against the comma-separated phrases of the categories and
 * which automatic rows result. Each phrase is trimmed, both sides are lower-cased, and a phrase
 * counts wherever it occurs, even inside a longer word. Filing again replaces the item's automatic
 * rows but leaves rows of other kinds alone, and it takes no account of refusals or exclusive
 * flags. Each test works on its own scratch document, whose starter categories include Tasks,
 * Calls and Meetings.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/scratch_document.hpp"

namespace zq {
namespace {

using testing_support::ScratchDocument;

// Files `text` against one category holding `match_text` and tells whether
// the item got its automatic row.
bool files_into_own_category(const std::string& match_text, const std::string& text) {
    // A fresh document for each call keeps one case's category from matching the text of another.
    // The check asks for the row of "Own" by name, so rows that starter categories may gain from
    // the same text do not disturb it.
    ScratchDocument document;
    document.add_category("Own", match_text);
    auto item = document.insert_item(text);
    auto status = document->auto_file_item(item, text);
    EXPECT_TRUE(status.ok()) << status.error().chain_text();
    return document.has_assignment(item, "Own", "automatic");
}

TEST(AutoFiling, PhraseInsideALongerWordFilesTheItem) {
    ScratchDocument document;
    // The word "Recall" files the item under Calls although the phrase sits in the middle of a
    // word. The total of 2 below shows that nothing besides Tasks and Calls was added.
    auto item = document.insert_item("Recall the library book");
    ASSERT_TRUE(document->auto_file_item(item, "Recall the library book").ok());
    EXPECT_TRUE(document.has_assignment(item, "Tasks", "automatic"));
    EXPECT_TRUE(document.has_assignment(item, "Calls", "automatic"));
    EXPECT_FALSE(document.has_assignment(item, "Meetings", "automatic"));
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories WHERE item_id=?1", item), 2);
}

struct MatchCase {
    const char* label;
    std::string match_text;
    std::string text;
    bool files;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.label;
}

class AutoFilingMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AutoFilingMatch, FilesExactlyWhenALowerCasedPhraseOccurs) {
    const auto& c = GetParam();
    EXPECT_EQ(files_into_own_category(c.match_text, c.text), c.files) << c.label;
}

// A text such as " , meet ,," must yield the single phrase "meet". Empty pieces have to be
// dropped, since an empty phrase occurs in any text and would file every item. Blanks are trimmed
// at the ends alone: "meet  up" keeps its two inner blanks and so is not found in "meet up".
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoFilingMatch,
    ::testing::Values(
        MatchCase{"accented capitals", "Café", "lunch at the CAFÉ", true},
        MatchCase{"blank pieces skipped", " , meet ,,", "we meet at noon", true},
        MatchCase{"only commas and blanks", " , ,,  ,", "anything , at all", false},
        MatchCase{"Unicode blanks trimmed", "\u00A0meet\u3000", "meetup", true},
        MatchCase{"inner blanks kept", "meet  up", "meet up", false},
        MatchCase{"no accent folding", "cafe", "CAFÉ", false},
        // Upper-case sigma at the end of a word lower-cases to final sigma, so
        // the phrase matches the word alone but not a longer word.
        MatchCase{"final sigma word", "ΟΔΟΣ", "Η ΟΔΟΣ ΕΙΝΑΙ ΚΛΕΙΣΤΗ", true},
        MatchCase{"final sigma mid-word", "ΟΔΟΣ", "ΟΔΟΣΤΡΩΜΑ", false},
        MatchCase{"medial sigma phrase", "οδοσ", "ΟΔΟΣΤΡΩΜΑ", true},
        // U+0130 lower-cases to i followed by U+0307 COMBINING DOT ABOVE.
        MatchCase{"dotted capital I both sides", "İSTANBUL", "trip to İstanbul", true},
        MatchCase{"dotted capital I in text only", "istanbul", "trip to İSTANBUL", false},
        MatchCase{"dotted capital I in phrase only", "İstanbul", "trip to ISTANBUL", false},
        MatchCase{"dotted i matches its mapping", "i\u0307stanbul", "İSTANBUL", true}),
    [](const auto& info) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "final sigma
        // word" becomes final_sigma_word. Labels must still differ after this replacement, because
        // duplicate names are rejected.
        std::string name;
        for (char c : std::string(info.param.label)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(AutoFiling, TwoPhrasesOfOneCategoryGiveOneRow) {
    ScratchDocument document;
    // The text holds two phrases of Meetings, "meet" and "appointment". Writing a row per phrase
    // would give two, so the count is limited to this category.
    auto item = document.insert_item("meet for the appointment");
    ASSERT_TRUE(document->auto_file_item(item, "meet for the appointment").ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories WHERE item_id=?1 AND "
                              "category_id=?2",
                              item, document.category_id("Meetings")),
              1);
    EXPECT_TRUE(document.has_assignment(item, "Tasks", "automatic"));
}

TEST(AutoFiling, RefilingReplacesOnlyAutomaticRows) {
    ScratchDocument document;
    auto item = document.insert_item("call Ann");
    auto calls = document.category_id("Calls");
    ASSERT_TRUE(document->auto_file_item(item, "call Ann").ok());
    // Adds an explicit row beside the automatic one that filing has just made, so both kinds exist
    // for Calls when the item is filed again.
    document.exec("INSERT INTO item_categories VALUES(" + std::to_string(item) + "," +
                  std::to_string(calls) + ",'explicit')");
    // The new text no longer mentions a call, so the automatic rows for Calls and Tasks go. The
    // explicit row is a separate row and survives.
    ASSERT_TRUE(document->auto_file_item(item, "write to Ann").ok());
    EXPECT_FALSE(document.has_assignment(item, "Calls", "automatic"));
    EXPECT_FALSE(document.has_assignment(item, "Tasks", "automatic"));
    EXPECT_TRUE(document.has_assignment(item, "Calls", "explicit"));
}

TEST(AutoFiling, ExcludedCategoryStillGetsItsAutomaticRow) {
    ScratchDocument document;
    auto item = document.insert_item("phone home");
    // The refusal is in place before filing. Filing still writes the automatic row, and the
    // excluded row stays next to it to record that the category was refused.
    document.exec("INSERT INTO item_categories VALUES(" + std::to_string(item) + "," +
                  std::to_string(document.category_id("Calls")) + ",'excluded')");
    ASSERT_TRUE(document->auto_file_item(item, "phone home").ok());
    EXPECT_TRUE(document.has_assignment(item, "Calls", "automatic"));
    EXPECT_TRUE(document.has_assignment(item, "Calls", "excluded"));
}

TEST(AutoFiling, ExclusiveSiblingsAreAllFiled) {
    ScratchDocument document;
    // Both categories are exclusive and share the top level, yet each phrase occurs in the text.
    // Filing does not pick a winner between them, unlike an explicit choice of an exclusive
    // category.
    document.exec(
        "INSERT INTO categories(name,match_text,exclusive) VALUES('Red','red',1),"
        "('Blue','blue',1)");
    auto item = document.insert_item("red and blue");
    ASSERT_TRUE(document->auto_file_item(item, "red and blue").ok());
    EXPECT_TRUE(document.has_assignment(item, "Red", "automatic"));
    EXPECT_TRUE(document.has_assignment(item, "Blue", "automatic"));
}

}  // namespace
}  // namespace zq
