/*
 * Turns one item into a JSON or CSV line and appends such lines to a file named by a "format|path"
 * value, checking both steps. The expected lines are fixed strings compared byte for byte, and
 * both come from the same sample item. The append tests work in a temporary folder and look at the
 * returned error as well as at what is left on disk.
 */
#include "db/rule_export.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::TempDir;

constexpr const char* kEndingMessage =
    "rule export path must end in .jsonl, .json, .csv, .txt or .log";

// The text and the note hold a quote, a tab, a newline, a backslash and the byte 1, so one item
// exercises each kind of escaping. Calls stands before its parent Tasks, and the expected lines
// keep that order.
Item sample_item() {
    Item item;
    item.id = 42;
    item.text = "Call \"Ann\"\tnow";
    item.note = "line one\nline two\\\x01";
    Category calls;
    calls.id = 2;
    calls.name = "Calls";
    calls.parent_id = 1;
    Category tasks;
    tasks.id = 1;
    tasks.name = "Tasks";
    item.categories = {calls, tasks};
    return item;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

constexpr const char* kJsonLine =
    "{\"id\":42,\"text\":\"Call \\\"Ann\\\"\\u0009now\",\"note\":\"line one\\nline "
    "two\\\\\\u0001\",\"categories\":\"Calls, Tasks\"}\n";
// In CSV only the quote is changed, by doubling it. The tab, newline, backslash and byte 1 stay
// raw inside the quotes, so this one record covers two physical lines.
constexpr const char* kCsvLine =
    "42,\"Call \"\"Ann\"\"\tnow\",\"line one\nline two\\\x01\",\"Calls, Tasks\"\n";

TEST(RuleExportLine, WritesJsonAndCsvLines) {
    const Item item = sample_item();
    // The last form shows that blanks around the format and its letter case do not matter.
    for (const char* format : {"jsonl", "json", " JSONL "}) {
        auto line = rule_export_line(format, item);
        ASSERT_TRUE(line.ok()) << format;
        EXPECT_EQ(*line, kJsonLine) << format;
    }
    auto csv = rule_export_line(" Csv", item);
    ASSERT_TRUE(csv.ok());
    EXPECT_EQ(*csv, kCsvLine);
    EXPECT_EQ(rule_export_line("xml", item).error().message(),
              "rule export format must be jsonl or csv");
}

TEST(AppendRuleExport, AppendsOneLinePerCallToARegularFile) {
    TempDir dir;
    const std::string path = dir.file("out.jsonl");
    const Item item = sample_item();
    // This value has blanks around the path and the next one has none. Both lines must land in the
    // same file, which shows the trimming along with the appending.
    ASSERT_TRUE(append_rule_export("jsonl| " + path + " ", item).ok());
    ASSERT_TRUE(append_rule_export("jsonl|" + path, item).ok());
    EXPECT_EQ(read_file(path), std::string(kJsonLine) + kJsonLine);

    const std::string csv_path = dir.file("out.csv");
    ASSERT_TRUE(append_rule_export("csv|" + csv_path, item).ok());
    EXPECT_EQ(read_file(csv_path), kCsvLine);
}

TEST(AppendRuleExport, UnknownFormatCreatesTheFileThenFails) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    auto status = append_rule_export("xml|" + path, sample_item());
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "rule export format must be jsonl or csv");
    // The file is opened before the format is looked at, so a wrong format still leaves an empty
    // file behind.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(AppendRuleExport, RefusesValuesWithoutBarAndOtherEndings) {
    TempDir dir;
    EXPECT_EQ(append_rule_export(dir.file("out.jsonl"), sample_item()).error().message(),
              "export action must use format|path");
    // The ending is matched with its case, and only the last one counts: out.jsonl.sh is refused
    // although .jsonl occurs in it. The refusal comes before the file is opened, so nothing is
    // created.
    for (const char* name : {"out.xml", "out.JSONL", "out.jsonl.sh", ".bashrc", "out"}) {
        auto status = append_rule_export("jsonl|" + dir.file(name), sample_item());
        ASSERT_FALSE(status.ok()) << name;
        EXPECT_EQ(status.error().message(), kEndingMessage) << name;
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    }
}

TEST(AppendRuleExport, RefusesALinkAFifoAFolderAndANul) {
    TempDir dir;
    const std::string target = dir.file("target.txt");
    { std::ofstream(target) << "kept\n"; }
    const std::string link = dir.file("link.jsonl");
    std::filesystem::create_symlink(target, link);
    // The link's own name has an allowed ending, so it is the opening step that refuses it.
    auto through_link = append_rule_export("jsonl|" + link, sample_item());
    ASSERT_FALSE(through_link.ok());
    EXPECT_EQ(through_link.error().message(), "could not open rule export " + link);
    EXPECT_EQ(read_file(target), "kept\n");

    const std::string fifo = dir.file("pipe.log");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody reads the FIFO yet. A blocking open for writing would wait here for ever, so the call
    // has to fail at once instead.
    auto into_fifo = append_rule_export("csv|" + fifo, sample_item());
    ASSERT_FALSE(into_fifo.ok());
    EXPECT_EQ(into_fifo.error().message(), "could not open rule export " + fifo);

    // A FIFO that has a reader opens, and is refused as not a regular file.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto read_fifo = append_rule_export("csv|" + fifo, sample_item());
    ::close(reader);
    ASSERT_FALSE(read_fifo.ok());
    EXPECT_EQ(read_fifo.error().message(), "could not open rule export " + fifo);
    // The outer message is the same as for a failed open; only the cause tells the two apart.
    EXPECT_EQ(read_fifo.error().causes(), std::vector<std::string>{"not a regular file"});

    const std::string folder = dir.file("folder.json");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(append_rule_export("json|" + folder, sample_item()).ok());

    const std::string with_nul = dir.file("a") + std::string(1, '\0') + "b.jsonl";
    auto nul = append_rule_export("jsonl|" + with_nul, sample_item());
    ASSERT_FALSE(nul.ok());
    EXPECT_EQ(nul.error().message(), "could not open rule export " + with_nul);
    // A path cut at the NUL would have created a file named "a".
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
}

}  // namespace
}  // namespace zq
