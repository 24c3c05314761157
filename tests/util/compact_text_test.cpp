/*
 * Tests a text type that keeps short texts inside the object and longer ones in a heap block,
 * together with its optional form, using std::string and std::optional as the reference. One
 * shared set of samples, with lengths on both sides of the limit and with zero and high bytes,
 * drives the tests of storage, assignment and the null state. Ordering is checked against
 * std::string on random texts. The assignment tests run every sample onto every other, so that
 * each change between inline and heap storage takes place.
 */
#include "util/compact_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zq {
namespace {

// Texts on both sides of the inline limit, with bytes a C string would cut.
std::vector<std::string> sample_texts() {
    // Texts with a zero byte are given an explicit length, as std::string would otherwise stop at
    // the first zero of the literal. The lengths 30 and 31 sit on either side of the inline limit.
    return {
        std::string(),
        std::string("a"),
        std::string(30, 'x'),
        std::string(31, 'y'),
        std::string(1000, 'z'),
        std::string("2026-06-01T09:00:00+01:00"),
        std::string("in\0side", 7),
        std::string(30, '\0'),
        std::string("\xff\x80\x01", 3),
        std::string("long\0text that needs a heap block of its own", 45),
    };
}

TEST(CompactText, KeepsEveryTextByteForByteInlineUpToThirtyBytes) {
    for (const std::string& text : sample_texts()) {
        SCOPED_TRACE(text.size());
        const CompactText compact(text);
        EXPECT_EQ(compact.size(), text.size());
        EXPECT_EQ(compact.empty(), text.empty());
        EXPECT_EQ(compact.view(), text);
        EXPECT_EQ(compact.str(), text);
        // At 30 bytes a text is still inline; at 31 it takes a heap block.
        EXPECT_EQ(compact.on_heap(), text.size() > CompactText::kInlineCapacity);
        EXPECT_TRUE(compact == text);
        EXPECT_TRUE(text == compact);
    }
    EXPECT_EQ(CompactText().view(), "");
    // A timestamp with a numeric offset has 25 bytes, so it fits inline.
    EXPECT_FALSE(CompactText("2026-06-01T09:00:00+01:00").on_heap());
}

TEST(CompactText, OrdersAsStdStringOverRandomBytes) {
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failing pair can be reproduced.
    std::mt19937 random(20270103);
    // Lengths from 0 to 40 cross the limit of 30, so pairs mix inline and heap texts.
    std::uniform_int_distribution<int> length(0, 40);
    // A small alphabet makes common prefixes likely; 0x00, 0x7f, 0x80 and
    // 0xff catch signed comparison.
    const char alphabet[] = {'\0', 'a', 'b', '\x7f', '\x80', '\xff'};
    // Both bounds are inclusive, hence the minus one: six characters give the indexes 0 to 5.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    const auto random_text = [&] {
        std::string text(static_cast<std::size_t>(length(random)), ' ');
        for (char& c : text) c = alphabet[pick(random)];
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string a = random_text();
        // Every fourth round b is the first half of a, which tests that a prefix sorts first: a of
        // 35 bytes gives b of 17. An empty a gives two equal texts.
        const std::string b = round % 4 == 0 ? a.substr(0, a.size() / 2) : random_text();
        const CompactText ca(a);
        const CompactText cb(b);
        SCOPED_TRACE(testing::PrintToString(a) + " vs " + testing::PrintToString(b));
        // Turns the sign of the comparison into an ordering value. std::string compares bytes as
        // unsigned, so 0x80 comes after 0x7f here, and CompactText has to agree.
        const auto expected = a.compare(b) <=> 0;
        EXPECT_EQ(ca <=> cb, expected);
        EXPECT_EQ(ca <=> b, expected);
        EXPECT_EQ((ca.compare(b) <=> 0), expected);
        EXPECT_EQ(ca == cb, a == b);
        EXPECT_EQ(ca < cb, a < b);
        EXPECT_EQ(b < ca, b < a);
    }
}

TEST(CompactText, CopiesMovesAndAssignsBetweenInlineAndHeapForms) {
    const std::vector<std::string> texts = sample_texts();
    for (const std::string& from : texts) {
        for (const std::string& to : texts) {
            SCOPED_TRACE(std::to_string(from.size()) + " onto " + std::to_string(to.size()));
            CompactText source(from);
            // The destination starts with a text of its own, so the assignment has to replace
            // existing contents, whether inline or on the heap.
            CompactText copied(to);
            copied = source;
            EXPECT_EQ(copied, from);
            EXPECT_EQ(source, from);

            CompactText moved(to);
            moved = std::move(source);
            EXPECT_EQ(moved, from);
            EXPECT_TRUE(source.empty());  // NOLINT: a text moved from is empty
            // A text that was moved from must still accept a new value, including one that needs a
            // heap block.
            source = to;
            EXPECT_EQ(source, to);

            CompactText assigned(to);
            assigned = std::string_view(from);
            EXPECT_EQ(assigned, from);

            CompactText constructed(std::move(assigned));
            EXPECT_EQ(constructed, from);
            EXPECT_TRUE(assigned.empty());  // NOLINT
        }
    }
}

TEST(CompactText, AssignsFromItselfAndFromItsOwnBytes) {
    for (const std::string& text : sample_texts()) {
        SCOPED_TRACE(text.size());
        CompactText compact(text);
        // The second name lets the next lines assign the object to itself.
        CompactText& same = compact;
        compact = same;
        EXPECT_EQ(compact, text);
        // Moving from another object empties it, but a move onto itself must keep the text.
        compact = std::move(same);
        EXPECT_EQ(compact, text);
        // The view points at the object's own bytes, so they must not be released or overwritten
        // before they have been copied.
        compact = compact.view();
        EXPECT_EQ(compact, text);
        // A part of itself, which may move the text from its heap block inline.
        if (!text.empty()) {
            // The 31-byte sample shrinks to 30 here and goes inline, while its source bytes lie in
            // the block being given up. For an inline text the source and destination overlap,
            // shifted by one byte.
            compact = compact.substr(1);
            EXPECT_EQ(compact, text.substr(1));
        }
    }
}

TEST(OptionalCompactText, ReadsAsAnOptionalTextInTheSameSize) {
    // The null state has to fit in the bytes of CompactText itself, since a separate flag would
    // make the type larger.
    static_assert(sizeof(OptionalCompactText) == sizeof(CompactText));
    OptionalCompactText none;
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(none);
    EXPECT_EQ(none, std::nullopt);
    EXPECT_EQ(none, std::optional<std::string>());
    // Null and the empty text are different values, although both lack characters.
    EXPECT_NE(none, "");
    EXPECT_EQ(none.value_or("fallback"), "fallback");
    EXPECT_THROW((void)none.value(), std::bad_optional_access);

    for (const std::string& text : sample_texts()) {
        SCOPED_TRACE(text.size());
        OptionalCompactText held = text;
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(*held, text);
        EXPECT_EQ(held->size(), text.size());
        EXPECT_EQ(held, std::optional<std::string>(text));
        EXPECT_NE(held, std::nullopt);
        EXPECT_NE(held, none);
        EXPECT_EQ(held.value_or("fallback"), text);
        EXPECT_EQ(held.to_optional_string(), text);
        const std::optional<std::string_view> view = held;
        EXPECT_EQ(view, std::string_view(text));

        // Copies and moves keep the null state apart from the empty text.
        OptionalCompactText copy = held;
        EXPECT_EQ(copy, held);
        copy = none;
        EXPECT_FALSE(copy.has_value());
        copy = held;
        EXPECT_EQ(copy, text);
        OptionalCompactText moved = std::move(copy);
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(copy.has_value());  // NOLINT: as std::optional, it still holds a text
        // Moving from a null leaves it null, so none can be used again for the next sample.
        copy = std::move(none);
        EXPECT_FALSE(copy.has_value());
        EXPECT_FALSE(none.has_value());  // NOLINT
        copy = held;
        // Copying onto itself must keep both the text and the fact that there is one.
        copy = copy;
        EXPECT_EQ(copy, text);
        copy.reset();
        EXPECT_EQ(copy, std::nullopt);
        copy = std::optional<std::string>(text);
        EXPECT_EQ(copy, text);
        copy = std::optional<std::string>();
        EXPECT_EQ(copy, std::nullopt);
    }
}

TEST(OptionalCompactText, OrdersNoneFirstThenByBytes) {
    const OptionalCompactText none;
    const OptionalCompactText empty = "";
    const OptionalCompactText a = "a";
    const OptionalCompactText high = "\xff";
    // Null sorts before even the empty text. The last pair needs unsigned bytes, as 0xff read as a
    // signed char would be -1 and sort before "a".
    EXPECT_LT(none, empty);
    EXPECT_LT(empty, a);
    EXPECT_LT(a, high);
    EXPECT_EQ(none <=> OptionalCompactText(), std::strong_ordering::equal);
}

}  // namespace
}  // namespace zq
