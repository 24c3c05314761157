/*
 * Pins down how a byte-string text buffer treats UTF-8: its cursor is a byte offset, yet moves and
 * deletions go by whole characters, with an invalid byte counting as one. The static boundary and
 * line functions are tested directly on strings, while edits and moves go through a buffer that a
 * helper places at a given character. Tables give positions as characters going in and bytes
 * coming out, so a mix-up of the two units shows as a wrong number. The last test applies random
 * operations to broken text and checks after each that the cursor still lies on a boundary found
 * by an independent walk from offset 0.
 */
#include "app/editor/edit_buffer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace zq {
namespace {

// A buffer over `text` with the cursor `chars` characters from the start.
EditBuffer buffer_at(const std::string& text, std::size_t chars) {
    // A new buffer has its cursor at the end, so it goes to the start before the steps are
    // counted. Line breaks and stray bytes use up one step each, and steps beyond the end leave
    // the cursor there.
    EditBuffer buffer(text);
    buffer.move_text_start();
    for (std::size_t i = 0; i < chars; ++i) buffer.move_right();
    return buffer;
}

std::vector<std::size_t> forward_boundaries(const std::string& text) {
    std::vector<std::size_t> positions{0};
    for (std::size_t at = 0; at < text.size();) {
        at = EditBuffer::next_boundary(text, at);
        positions.push_back(at);
    }
    return positions;
}

TEST(EditBuffer, StartsWithTheCursorAtTheEnd) {
    EditBuffer buffer("ab\u00e9");
    EXPECT_EQ(buffer.text(), "ab\u00e9");
    // Four bytes for three characters, since é takes two in UTF-8; the cursor counts bytes.
    EXPECT_EQ(buffer.cursor(), 4u);
    EXPECT_EQ(EditBuffer().cursor(), 0u);
}

// The boundaries are byte offsets in ascending order and include both 0 and the size of the text,
// so one list serves the walk forward and, reversed, the walk back.
struct BoundaryCase {
    std::string text;
    std::vector<std::size_t> boundaries;
};

TEST(EditBuffer, StepsByWholeCharactersBothWays) {
    const std::vector<BoundaryCase> cases = {
        {"", {0}},
        {"abc", {0, 1, 2, 3}},
        {"a\u00e9b", {0, 1, 3, 4}},
        {"\u4e16\u754cx", {0, 3, 6, 7}},
        {"\U0001F600!", {0, 4, 5}},
        // Invalid bytes are one character each.
        {"\xff\xfe", {0, 1, 2}},
        {"a\xe2\x82", {0, 1, 2, 3}},         // truncated sequence
        {"\x82\xc3\xa9", {0, 1, 3}},         // stray continuation, then é
        {"\xc0\xaf", {0, 1, 2}},             // overlong form
        {"\xed\xa0\x80", {0, 1, 2, 3}},      // encoded surrogate
        {"\xc3\xc3\xa9\xa9", {0, 1, 3, 4}},  // lead without continuation, é, stray byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(forward_boundaries(c.text), c.boundaries);
        // The walk back starts from the size of the text, which is itself a boundary, and must
        // meet the same stops as the walk forward. On invalid bytes this is the harder direction,
        // because a trailing 0x82 looks like part of a character until the bytes before it are
        // examined.
        std::vector<std::size_t> backward{c.text.size()};
        for (std::size_t at = c.text.size(); at > 0;) {
            at = EditBuffer::prev_boundary(c.text, at);
            backward.push_back(at);
        }
        std::vector<std::size_t> reversed(c.boundaries.rbegin(), c.boundaries.rend());
        EXPECT_EQ(backward, reversed);
        // At either end there is nothing to step over, and the function returns the offset it was
        // given instead of leaving the text.
        EXPECT_EQ(EditBuffer::prev_boundary(c.text, 0), 0u);
        EXPECT_EQ(EditBuffer::next_boundary(c.text, c.text.size()), c.text.size());
    }
}

// The starting cursor is counted in characters and the expected one in bytes: "backspace wide"
// starts after 2 characters, at byte 6, and ends at byte 3.
struct EditCase {
    const char* name;
    std::string text;
    std::size_t cursor_chars;
    enum Operation { InsertE, InsertWide, InsertText, Backspace, Delete } operation;
    std::string expected_text;
    std::size_t expected_cursor;
};

TEST(EditBuffer, EditsAtTheCursor) {
    const std::vector<EditCase> cases = {
        {"accent at start", "ab", 0, EditCase::InsertE, "\u00e9ab", 2},
        {"wide in middle", "ab", 1, EditCase::InsertWide, "a\u4e16b", 4},
        {"text at end", "ab", 2, EditCase::InsertText, "abx\u00e9", 5},
        {"text after accent", "\u00e9", 1, EditCase::InsertText, "\u00e9x\u00e9", 5},
        {"backspace at start", "ab", 0, EditCase::Backspace, "ab", 0},
        {"backspace accent", "a\u00e9b", 2, EditCase::Backspace, "ab", 1},
        {"backspace wide", "\u4e16\u754c", 2, EditCase::Backspace, "\u4e16", 3},
        {"backspace line break", "a\nb", 2, EditCase::Backspace, "ab", 1},
        {"backspace invalid byte",
         "a\xff"
         "b",
         2, EditCase::Backspace, "ab", 1},
        {"delete at end", "ab", 2, EditCase::Delete, "ab", 2},
        {"delete accent", "\u00e9a", 0, EditCase::Delete, "a", 0},
        {"delete wide", "x\u4e16y", 1, EditCase::Delete, "xy", 1},
        {"delete invalid byte", "a\xe2\x82", 1, EditCase::Delete, "a\x82", 1},
        // Removing a character between stray bytes can join them into one
        // character; the cursor then sits at its start, never inside it.
        {"backspace joins bytes", "\xe2X\x82\xac", 2, EditCase::Backspace, "\u20ac", 0},
        {"delete joins bytes", "\xe2X\x82\xac", 1, EditCase::Delete, "\u20ac", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new buffer for each row, so a failing edit cannot affect the rows after it.
        auto buffer = buffer_at(c.text, c.cursor_chars);
        switch (c.operation) {
            case EditCase::InsertE:
                buffer.insert_char(U'\u00e9');
                break;
            case EditCase::InsertWide:
                buffer.insert_char(U'\u4e16');
                break;
            case EditCase::InsertText:
                buffer.insert_str("x\u00e9");
                break;
            case EditCase::Backspace:
                buffer.backspace();
                break;
            case EditCase::Delete:
                buffer.delete_forward();
                break;
        }
        EXPECT_EQ(buffer.text(), c.expected_text);
        // In the joining rows the bytes are E2 X 82 AC. Backspace starts at offset 2 and removes
        // X, which would leave the cursor at 1, inside the new three-byte character; it is moved
        // back to 0. Delete starts at 1 and ends at 0 for the same reason.
        EXPECT_EQ(buffer.cursor(), c.expected_cursor);
    }
}

// An insertion settles in the other direction from a deletion. The cursor starts at 1, between E2
// and AC, and one inserted byte would take it to 2, inside the completed character; it goes on to
// 3, so that text typed next follows what was inserted.
TEST(EditBuffer, InsertedBytesThatCompleteACharacterPutTheCursorPastIt) {
    auto buffer = buffer_at("\xe2\xac", 1);
    buffer.insert_str("\x82");
    EXPECT_EQ(buffer.text(), "\u20ac");
    EXPECT_EQ(buffer.cursor(), 3u);
}

// The refused values are the two ends of the surrogate range, the first value above U+10FFFF and
// the largest 32-bit one. A refusal leaves both text and cursor as they were, and nothing is put
// in place of the character.
TEST(EditBuffer, RefusesWhatIsNotAUnicodeScalarValue) {
    for (char32_t code :
         {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        EditBuffer buffer("ab");
        buffer.insert_char(code);
        EXPECT_EQ(buffer.text(), "ab") << static_cast<std::uint32_t>(code);
        EXPECT_EQ(buffer.cursor(), 2u);
    }
    // The highest scalar value is still accepted, which fixes the upper limit exactly.
    EditBuffer buffer("");
    buffer.insert_char(U'\U0010FFFF');
    EXPECT_EQ(buffer.text(), "\U0010FFFF");
}

// A position on a break belongs to the line which that break ends: 2 gives 0 to 2, while 3 starts
// the next line. At 6 the line is empty, so its start and end are the same offset.
TEST(EditBuffer, FindsLineStartsAndEnds) {
    const std::string text = "ab\ncd\n\nef";  // breaks at 2, 5 and 6
    struct Case {
        std::size_t position, start, end;
    };
    const std::vector<Case> cases = {
        {0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 3, 5}, {5, 3, 5}, {6, 6, 6}, {7, 7, 9}, {9, 7, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(EditBuffer::line_start(text, c.position), c.start);
        EXPECT_EQ(EditBuffer::line_end(text, c.position), c.end);
    }
    EXPECT_EQ(EditBuffer::line_start("", 0), 0u);
    EXPECT_EQ(EditBuffer::line_end("", 0), 0u);
}

// The arguments after the text are the starting byte, the byte limit and the number of characters.
// From 1, two characters pass é and the wide one and reach 6; with the limit at 3 the walk stops
// after é, although five were asked for.
TEST(EditBuffer, AdvancesByCharactersUpToALimit) {
    const std::string text = "a\u00e9\u4e16b";  // boundaries 0 1 3 6 7
    EXPECT_EQ(EditBuffer::advance_chars(text, 0, 7, 0), 0u);
    EXPECT_EQ(EditBuffer::advance_chars(text, 0, 7, 2), 3u);
    EXPECT_EQ(EditBuffer::advance_chars(text, 1, 7, 2), 6u);
    EXPECT_EQ(EditBuffer::advance_chars(text, 1, 3, 5), 3u);
    EXPECT_EQ(EditBuffer::advance_chars(text, 0, 7, 99), 7u);
}

TEST(EditBuffer, MovesWithinTheLine) {
    auto buffer = buffer_at("ab\n\u00e9\u4e16", 4);  // after é
    // Four characters are five bytes here: a, b and the break take one each, é takes two.
    EXPECT_EQ(buffer.cursor(), 5u);
    buffer.move_left();
    EXPECT_EQ(buffer.cursor(), 3u);
    buffer.move_line_end();
    EXPECT_EQ(buffer.cursor(), 8u);
    buffer.move_line_start();
    EXPECT_EQ(buffer.cursor(), 3u);
    // From the start of a line, a step left crosses the break to the end of the line before, at 2.
    buffer.move_left();
    EXPECT_EQ(buffer.cursor(), 2u);
    buffer.move_text_end();
    // A step past the last character is ignored, as is the step left from the start of the text
    // below.
    buffer.move_right();
    EXPECT_EQ(buffer.cursor(), 8u);
    buffer.move_text_start();
    buffer.move_left();
    EXPECT_EQ(buffer.cursor(), 0u);
}

// Moves are -1 for up and 1 for down. The two vectors are read with the same index, so they must
// have the same length.
struct VerticalCase {
    const char* name;
    std::string text;
    std::size_t cursor_chars;
    std::vector<int> moves;
    std::vector<std::size_t> cursors;  // after each move
};

// The column is a count of characters taken anew before each move, not one remembered from
// earlier. In "abc\nde" the cursor at column 3 goes down to column 2, the end of "de" at byte 6,
// and the move back up gives 2 rather than 3.
TEST(EditBuffer, MovesVerticallyKeepingTheColumnMeasuredAfresh) {
    const std::vector<VerticalCase> cases = {
        {"down to a shorter line, then up", "abc\nde", 3, {1, -1}, {6, 2}},
        {"up on the first line", "abc\nde", 1, {-1}, {1}},
        {"down on the last line", "abc\nde", 5, {1}, {5}},
        {"single line", "abc", 2, {-1, 1}, {2, 2}},
        {"accents and wide characters", "\u00e9\u00e9\n\u4e16\u754cx", 2, {1, -1}, {11, 4}},
        {"through an empty line", "ab\n\ncd", 6, {-1, -1, 1, 1}, {3, 0, 3, 4}},
        {"line ending in a break", "ab\n", 1, {1, -1}, {3, 0}},
        {"invalid bytes count as characters", "\xff\xfe\nab", 2, {1, -1}, {5, 2}},
        {"truncated sequence on the target line", "abc\n\xe2\x82", 3, {1}, {6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = buffer_at(c.text, c.cursor_chars);
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            buffer.move_vertical(c.moves[i]);
            EXPECT_EQ(buffer.cursor(), c.cursors[i]) << "after move " << i;
        }
        EXPECT_EQ(buffer.text(), c.text);
    }
}

// Random edits over random bytes: every operation ends, and the cursor stays
// inside the text on a character boundary.
TEST(EditBuffer, RandomEditsOfInvalidTextKeepTheCursorOnABoundary) {
    // The seed is fixed and the standard defines this generator's output, so a failure comes back
    // on each run.
    std::mt19937 random(20240611);
    const std::vector<std::string> fragments = {"a",    "\n",   "\u00e9", "\u4e16", "\U0001F600",
                                                "\xff", "\xc3", "\xa9",   "\xe2",   "\x82\xac"};
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Up to 11 fragments are joined. Some are pieces of characters, so neighbours may combine:
        // E2 followed by 82 AC becomes one valid character.
        for (int i = random() % 12; i > 0; --i) text += fragments[random() % fragments.size()];
        EditBuffer buffer(text);
        for (int step = 0; step < 40; ++step) {
            switch (random() % 11) {
                case 0:
                    buffer.insert_str(fragments[random() % fragments.size()]);
                    break;
                case 1:
                    buffer.insert_char(U'\u00e9');
                    break;
                case 2:
                    buffer.backspace();
                    break;
                case 3:
                    buffer.delete_forward();
                    break;
                case 4:
                    buffer.move_left();
                    break;
                case 5:
                    buffer.move_right();
                    break;
                case 6:
                    buffer.move_line_start();
                    break;
                case 7:
                    buffer.move_line_end();
                    break;
                case 8:
                    buffer.move_vertical(-1);
                    break;
                case 9:
                    buffer.move_vertical(1);
                    break;
                case 10:
                    buffer.move_text_start();
                    break;
            }
            // Boundaries are worked out again after each step, because an edit can join or split
            // the characters around it.
            auto boundaries = forward_boundaries(buffer.text());
            std::set<std::size_t> on_boundary(boundaries.begin(), boundaries.end());
            // The assertions are fatal, so the test stops at the first bad cursor instead of
            // running on from a broken state.
            ASSERT_LE(buffer.cursor(), buffer.text().size());
            ASSERT_TRUE(on_boundary.count(buffer.cursor()))
                << testing::PrintToString(buffer.text()) << " cursor " << buffer.cursor();
        }
    }
}

}  // namespace
}  // namespace zq
