/*
 * Checks the steps before an import is parsed: telling calendar files by their extension, loading
 * a file, and cutting plain text into entries. Tests write exact bytes to a temporary directory
 * and read them back through the loaders. Failures share one shape, a message naming the path and
 * a single cause. The calendar loader differs from the text loader in judging UTF-8 on unfolded
 * lines.
 */
#include "db/import/import_source.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "db/import/ical_reader.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::TempDir;

void write_file(const std::string& path, const std::string& bytes) {
    // Binary mode keeps CR LF and stray bytes as given. The temporary stream closes at the end of
    // the statement, so the file is complete before anyone reads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(IcalendarPath, LooksAtTheExtensionOfTheFileName) {
    EXPECT_TRUE(is_icalendar_path("notes.ics"));
    EXPECT_TRUE(is_icalendar_path("dir/notes.ICS"));
    EXPECT_TRUE(is_icalendar_path("a.b.Ics"));
    // The last dot starts the extension, which leaves "." as the stem. A bare ".ics" is a name
    // with a leading dot and has no extension.
    EXPECT_TRUE(is_icalendar_path("..ics"));
    EXPECT_FALSE(is_icalendar_path(".ics"));
    EXPECT_FALSE(is_icalendar_path("dir/.ics"));
    EXPECT_FALSE(is_icalendar_path("notes.txt"));
    EXPECT_FALSE(is_icalendar_path("ics"));
    EXPECT_FALSE(is_icalendar_path("notes.icsx"));
    // Only the last path component counts, not a directory that ends in .ics.
    EXPECT_FALSE(is_icalendar_path("cal.ics/notes"));
}

TEST(ImportText, ReadsTheWholeFileAndDropsOneByteOrderMark) {
    TempDir dir;
    const std::string path = dir.file("in.txt");
    write_file(path, "\xEF\xBB\xBF\xEF\xBB\xBFone\ntwo");
    auto text = read_import_text(path);
    ASSERT_TRUE(text.ok()) << text.error().report();
    // The file starts with two marks of three bytes each; the second is content and must survive.
    EXPECT_EQ(*text, "\xEF\xBB\xBFone\ntwo");
}

TEST(ImportText, FailsOnMissingDirectoryAndNonUtf8Files) {
    TempDir dir;
    const std::string bad = dir.file("bad.txt");
    // The byte E9 opens a three-byte UTF-8 sequence, and a line feed cannot continue it.
    write_file(bad, "caf\xE9\n");
    struct Case {
        std::string path;
        std::string cause;
    };
    const Case cases[] = {
        {dir.file("missing.txt"), "No such file or directory"},
        {dir.path().string(), "Is a directory"},
        {bad, "stream did not contain valid UTF-8"},
    };
    for (const auto& c : cases) {
        auto text = read_import_text(c.path);
        ASSERT_FALSE(text.ok()) << c.path;
        EXPECT_EQ(text.error().message(), "could not read " + c.path);
        EXPECT_EQ(text.error().causes(), std::vector<std::string>{c.cause});
    }
}

TEST(ImportText, RefusesAFileHoldingANulByte) {
    TempDir dir;
    const std::string path = dir.file("nul.txt");
    // The length is needed because a plain C string would end at the NUL. The nine bytes include
    // the NUL and both line feeds.
    write_file(path, std::string("one\ntw\0o\n", 9));
    for (const auto& read : {read_import_text(path), read_import_bytes(path)}) {
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().message(), "could not read " + path);
        EXPECT_EQ(read.error().causes(), std::vector<std::string>{"file holds a NUL byte"});
    }
    auto calendar = read_import_ics_text(path);
    ASSERT_FALSE(calendar.ok());
    EXPECT_EQ(calendar.error().causes(), std::vector<std::string>{"file holds a NUL byte"});
}

TEST(ImportIcsText, ChecksUtf8AfterUnfolding) {
    TempDir dir;
    const std::string folded = dir.file("folded.ics");
    // The two bytes of one character, C3 A9, are split by a fold. Checking the raw bytes would
    // refuse this file although its logical line is valid.
    write_file(folded, "\xEF\xBB\xBFSUMMARY:caf\xC3\r\n \xA9\r\n");
    auto text = read_import_ics_text(folded);
    ASSERT_TRUE(text.ok()) << text.error().report();
    // The text comes back still folded, with only the byte order mark gone, so the caller has to
    // unfold it.
    EXPECT_EQ(*text, "SUMMARY:caf\xC3\r\n \xA9\r\n");
    EXPECT_EQ(ics_logical_lines(*text), std::vector<std::string>{"SUMMARY:caf\u00e9"});

    const std::string broken = dir.file("broken.ics");
    // No blank follows the line end, so X: starts a new line and C3 never meets A9.
    write_file(broken, "SUMMARY:caf\xC3\r\nX:\xA9\r\n");
    auto refused = read_import_ics_text(broken);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "could not read " + broken);
    EXPECT_EQ(refused.error().causes(),
              std::vector<std::string>{"stream did not contain valid UTF-8"});
}

TEST(PlainTextLines, TrimsAndSkipsBlankLines) {
    using Lines = std::vector<std::string_view>;
    // The entries are string views, so the text passed in must outlive them. Literals do.
    EXPECT_EQ(plain_text_lines("  first  \r\n\r\n \t \nsecond\r\nthird"),
              (Lines{"first", "second", "third"}));
    // A lone carriage return ends a line too; CR LF is one line end.
    EXPECT_EQ(plain_text_lines("a\rb\r\rc\r\n\nd\r"), (Lines{"a", "b", "c", "d"}));
    // CR LF ends the first line, the lone CR ends an empty one, and that one is skipped.
    EXPECT_EQ(plain_text_lines("x\r\n\ry"), (Lines{"x", "y"}));
    // Trimming covers Unicode blanks too, here an em space in front and a no-break space behind.
    EXPECT_EQ(plain_text_lines("\xE2\x80\x83wide\xC2\xA0\n"), (Lines{"wide"}));
    EXPECT_EQ(plain_text_lines(""), Lines{});
}

}  // namespace
}  // namespace zq
