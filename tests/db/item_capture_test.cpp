/*
 * Checks what happens when a line of text is captured as an item: it is trimmed, a date phrase in
 * it is read, and the row is stored and filed under categories. The arrow on ScratchDocument
 * reaches the document under test, while the dot runs SQL on what was stored, so results are
 * checked apart from the document's own queries. Settings are written with set_meta before the
 * call that should obey them. Dates are worked out from a given now wherever the phrase is
 * relative.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/time_zone.hpp"
#include "support/scratch_document.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::ScratchDocument;

OffsetDateTime at(const char* text) {
    // Unwraps without a check, so pass only well-formed RFC 3339 literals.
    return parse_rfc3339(text).value();
}

TEST(ItemCapture, BlankTextIsRefusedAndNothingIsWritten) {
    ScratchDocument document;
    // The no-break space and the ideographic space count as blank along with the space and tab.
    auto id = document->add_item(" \t\u00A0\u3000 ");
    ASSERT_FALSE(id.ok());
    EXPECT_EQ(id.error().message(), "item text cannot be empty");
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items"), 0);
}

TEST(ItemCapture, StoresTheTrimmedTextWithTheDateReadFromItsPhrase) {
    ScratchDocument document;
    // A fixed now makes "tomorrow" mean 6 January and gives the two timestamps below a known
    // value.
    const auto now = at("2026-01-05T10:00:00+00:00");
    auto id = document->add_item("  call Ann tomorrow at 3pm \u2003", now);
    ASSERT_TRUE(id.ok()) << id.error().chain_text();

    // The date phrase stays in the text after it has been read; only the blanks around the text
    // go, the em space included.
    EXPECT_EQ(document.text_of("SELECT text FROM items WHERE id=?1", *id),
              "call Ann tomorrow at 3pm");
    EXPECT_EQ(document.text_of("SELECT when_at FROM items WHERE id=?1", *id),
              "2026-01-06T15:00:00+00:00");
    EXPECT_EQ(document.text_of("SELECT created_at FROM items WHERE id=?1", *id),
              "2026-01-05T10:00:00+00:00");
    EXPECT_EQ(document.text_of("SELECT updated_at FROM items WHERE id=?1", *id),
              "2026-01-05T10:00:00+00:00");
    EXPECT_EQ(document.int_of("SELECT priority FROM items WHERE id=?1", *id), 3);
    // In SQL, joining with NULL gives NULL. The lone bar therefore shows that both columns hold
    // empty strings.
    EXPECT_EQ(document.text_of("SELECT note || '|' || recurrence FROM items WHERE id=?1", *id),
              "|");
    EXPECT_EQ(document.text_of("SELECT alarm_at FROM items WHERE id=?1", *id), std::nullopt);
    EXPECT_TRUE(document.has_assignment(*id, "Tasks", "automatic"));
    EXPECT_TRUE(document.has_assignment(*id, "Calls", "automatic"));
}

TEST(ItemCapture, TextWithoutADatePhraseHasNoWhenDate) {
    ScratchDocument document;
    auto id = document->add_item("buy milk");
    ASSERT_TRUE(id.ok());
    // An item without a date is a success holding no value, unlike an unknown id, which is an
    // error.
    EXPECT_EQ(document->query_item_when(*id).value(), std::nullopt);
}

TEST(ItemCapture, ReadsPhrasesWithTheDocumentsDateSettings) {
    ScratchDocument document;
    // Day first makes 05/01 the fifth of January; month first would give 1 May. The phrase names
    // no time, so the default of 07:30 fills it in.
    document.set_meta("document.date_order", "dmy");
    document.set_meta("document.default_time", "07:30");
    auto id = document->add_item("dentist 05/01/2026", at("2025-12-01T10:00:00+00:00"));
    ASSERT_TRUE(id.ok());
    EXPECT_EQ(document->query_item_when(*id).value(), "2026-01-05T07:30:00+00:00");
}

TEST(ItemCapture, SettingsThatDoNotLoadStopTheCapture) {
    ScratchDocument document;
    document.set_meta("document.date_order", "YMD");
    // The text has no date phrase, yet the bad setting still stops the capture, and no row is left
    // behind.
    auto id = document->add_item("call Ann");
    ASSERT_FALSE(id.ok());
    EXPECT_EQ(id.error().message(), "unsupported DateOrder \"YMD\"");
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM items"), 0);
}

TEST(ItemCapture, SortOrderCountsItemsInTheTrash) {
    ScratchDocument document;
    auto first = document->add_item("one").value();
    auto second = document->add_item("two").value();
    EXPECT_EQ(document.int_of("SELECT sort_order FROM items WHERE id=?1", first), 1);
    EXPECT_EQ(document.int_of("SELECT sort_order FROM items WHERE id=?1", second), 2);
    // The second item keeps its row and its sort order of 2 in the trash. Counting only live items
    // would give the third one 2 again, and the two would clash if the second came back.
    ASSERT_TRUE(document->discard_items({second}, true).ok());
    auto third = document->add_item("three").value();
    EXPECT_EQ(document.int_of("SELECT sort_order FROM items WHERE id=?1", third), 3);
}

TEST(ItemCapture, FilingOffFilesNothing) {
    ScratchDocument document;
    document.set_meta("document.automatic_filing", "no");
    auto id = document->add_item("call Ann about the meeting").value();
    // With filing on, a text starting with "call Ann" gets Tasks and Calls. Here the count must be
    // zero, so the setting holds back both.
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories WHERE item_id=?1", id), 0);
}

TEST(ItemCapture, TheNoteIsNeverMatched) {
    ScratchDocument document;
    auto id = document->add_item("write to Ann").value();
    ItemPatch patch;
    // These words sit in the note alone. The first update changes just the note; the second sends
    // the same note again with a new text, so a match on either path would show up in the count.
    patch.note = "call, phone, meet";
    ASSERT_TRUE(document->update_item(id, patch).ok());
    patch.text = "write to Ann again";
    ASSERT_TRUE(document->update_item(id, patch).ok());
    EXPECT_EQ(document.int_of("SELECT COUNT(*) FROM item_categories WHERE item_id=?1", id), 0);
}

TEST(DatePhrase, UsesTheDocumentSettingsAndGivesNoneWithoutAPhrase) {
    ScratchDocument document;
    document.set_meta("document.evening_time", "20:15");
    const auto now = at("2026-01-05T10:00:00+00:00");
    // "tonight" takes its day from now and its time from the evening setting.
    EXPECT_EQ(document->parse_date_phrase("dinner tonight", now).value(),
              "2026-01-05T20:15:00+00:00");
    EXPECT_EQ(document->parse_date_phrase("no date here", now).value(), std::nullopt);
}

TEST(DatePhrase, FollowsTheLocalZone) {
    // Declared ahead of the document, so the zone is set before the document opens and outlasts
    // it.
    testing::ScopedTimeZone zone("Europe/Berlin");
    ScratchDocument document;
    // The offset comes from the zone's rules for the date found, not from now: January is at
    // +01:00, but the July result carries +02:00.
    EXPECT_EQ(document->parse_date_phrase("2026-07-01", at("2026-01-05T10:00:00+01:00")).value(),
              "2026-07-01T09:00:00+02:00");
}

TEST(QueryItemWhen, AnIdWithoutAnItemIsTheNoRowError) {
    ScratchDocument document;
    auto when = document->query_item_when(42);
    ASSERT_FALSE(when.ok());
    EXPECT_EQ(when.error().message(), "query returned no rows");
}

}  // namespace
}  // namespace zq
