/*
 * Runs the built program as a child process and judges it from outside, by exit status, output,
 * error text and the files it writes. The fixture lets the program create the document and then
 * fills it through SQL, so the rows are known exactly. Each test passes an export command line to
 * run(), which works in a temporary folder, and reads the result back from there. The last test
 * also parses the Markdown table, to show that escaped cells give back their text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/sqlite/connection.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::ProcessResult;
using testing_support::read_whole_file;
using testing_support::TempDir;

// A document with two live items and one in the trash, exported through the
// program itself.
class ExportJob : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a terminal the program ends with this report, but it has created doc.qdrl by
        // then. The open below lacks the create flag and would fail if the file were not there.
        ASSERT_EQ(run({"doc"}).err, testing_support::kNoTerminalReport);
        auto connection =
            sql::Connection::open((work.path() / "doc.qdrl").string(), SQLITE_OPEN_READWRITE);
        ASSERT_TRUE(connection.ok());
        // The texts carry what the formats must escape or keep: quotes, a line break and a
        // non-ASCII letter. The last column marks only the third item as discarded.
        auto status = connection->execute(
            "INSERT INTO items(text,note,priority,created_at,updated_at,sort_order,discarded) "
            "VALUES('Call \"Ann\"','line one\nline two',2,'2024-01-01T08:00:00+00:00',"
            "'2024-01-01T08:00:00+00:00',1,0),"
            "('Caf\u00e9 plan','',4,'2024-01-02T08:00:00+00:00','2024-01-02T08:00:00+00:00',2,0),"
            "('Thrown away','',3,'2024-01-03T08:00:00+00:00','2024-01-03T08:00:00+00:00',3,1)");
        ASSERT_TRUE(status.ok()) << status.error().chain_text();
    }

    // The home folder is a temporary one as well, so a run does not depend on the settings of
    // whoever runs the tests.
    ProcessResult run(const std::vector<std::string>& arguments) {
        return testing_support::run_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                            home.path().string());
    }
    std::string file(const std::string& name) {
        return read_whole_file((work.path() / name).string());
    }
    bool exists(const std::string& name) { return std::filesystem::exists(work.path() / name); }

    TempDir work;
    TempDir home;
};

TEST_F(ExportJob, EachFormatWritesItsFileAndPrintsOneLine) {
    struct Case {
        std::string format;
        std::string output;
        std::string starts_with;
    };
    // CSV doubles the quotes and keeps the line break inside a quoted cell, JSON uses backslashes,
    // and the calendar format ends its lines with CR LF. "JSON" in capitals shows that the format
    // word ignores case.
    const std::vector<Case> cases = {
        {"csv", "out.csv",
         "id,text,note,priority,when,done,alarm,value,values,recurrence,categories\n"
         "1,\"Call \"\"Ann\"\"\",\"line one\nline two\",2,"},
        {"JSON", "out.json", "[\n  {\"id\":1,\"text\":\"Call \\\"Ann\\\"\","},
        {"markdown", "out.md", "# Zelvor Quandrel \u2014 All Items\n\n"},
        {"html", "out.html", "<!doctype html><html><head><meta charset=\"utf-8\">"},
        {"ics", "out.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"},
    };
    for (const auto& c : cases) {
        ProcessResult result = run({"doc", "--export", c.format, "--output", c.output});
        EXPECT_EQ(result.exit_status, 0) << c.format << "\n" << result.err;
        EXPECT_EQ(result.out, "Exported 2 item(s) to " + c.output + "\n");
        EXPECT_EQ(result.err, "");
        const std::string written = file(c.output);
        // rfind with position 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(written.rfind(c.starts_with, 0), 0u) << c.format << "\n" << written;
        EXPECT_NE(written.find("Caf\u00e9 plan"), std::string::npos) << c.format;
        EXPECT_EQ(written.find("Thrown away"), std::string::npos) << c.format;
    }
    // Parsing the whole file shows that it is valid JSON to its end, beyond the prefix checked
    // above.
    EXPECT_EQ(nlohmann::json::parse(file("out.json")).size(), 2u);
}

TEST_F(ExportJob, ANamedViewAndAnOutputPathAsTyped) {
    ProcessResult result =
        run({"--view", "trash", "--output", "./sub/../trash.csv", "doc", "--export", "csv"});
    ASSERT_EQ(result.exit_status, 1);  // the folder "sub" does not exist
    EXPECT_EQ(result.err,
              "Error: could not write ./sub/../trash.csv\n\nCaused by:\n"
              "    No such file or directory\n");
    EXPECT_EQ(result.out, "");

    // The system resolves "sub" before it goes back up, so the same command works once the folder
    // exists. A program that shortened the path to "trash.csv" itself would have succeeded the
    // first time. The view is found as "trash" although it is named "Trash".
    std::filesystem::create_directory(work.path() / "sub");
    result = run({"--view", "trash", "--output", "./sub/../trash.csv", "doc", "--export", "csv"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "Exported 1 item(s) to ./sub/../trash.csv\n");
    EXPECT_NE(file("trash.csv").find("Thrown away"), std::string::npos);
}

TEST_F(ExportJob, FailuresEndWithTheErrorAndWriteNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Rows with two faults fix the order of the checks: a missing --output comes first, then the
    // view, then the format. The format word is not trimmed, so " csv" is refused.
    const std::vector<Case> cases = {
        {{"doc", "--export", "xml", "--output", "out"},
         "Error: export format must be csv, json, markdown, html, or ics\n"},
        {{"doc", "--export", " csv", "--output", "out"},
         "Error: export format must be csv, json, markdown, html, or ics\n"},
        {{"doc", "--export", "csv", "--view", "Nope", "--output", "out"},
         "Error: view Nope does not exist\n"},
        {{"doc", "--export", "xml", "--view", "Nope", "--output", "out"},
         "Error: view Nope does not exist\n"},
        {{"doc", "--export", "csv"}, "Error: --output is required with --export\n"},
        {{"doc", "--view", "Nope", "--export", "csv"},
         "Error: --output is required with --export\n"},
    };
    for (const auto& c : cases) {
        ProcessResult result = run(c.arguments);
        EXPECT_EQ(result.exit_status, 1) << c.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(exists("out")) << c.err;
    }
}

TEST_F(ExportJob, RefusesToWriteOntoTheDocumentOrItsFiles) {
    const std::filesystem::path document = work.path() / "doc.qdrl";
    // Both links have names unlike the document's, so comparing path text would not catch them.
    // The target has to be recognised as the same file, since writing through either link would
    // overwrite the document.
    std::filesystem::create_symlink(document, work.path() / "link.csv");
    std::filesystem::create_hard_link(document, work.path() / "hard.csv");
    const std::string before = file("doc.qdrl");
    // The last name is that of SQLite's write-ahead log, which belongs to the document as well.
    for (const std::string output : {"doc.qdrl", "link.csv", "hard.csv", "./doc.qdrl-wal"}) {
        ProcessResult result = run({"doc", "--export", "csv", "--output", output});
        EXPECT_EQ(result.exit_status, 1) << output;
        EXPECT_EQ(result.out, "") << output;
        EXPECT_EQ(result.err, "Error: could not write " + output +
                                  "\n\nCaused by:\n    the output is the document or one of "
                                  "its files\n")
            << output;
        EXPECT_EQ(file("doc.qdrl"), before) << output;
    }
    // The document is whole and still exports.
    ProcessResult result = run({"doc", "--export", "csv", "--output", "out.csv"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "Exported 2 item(s) to out.csv\n");
}

// The cells of one GFM table row: split at every pipe that no backslash escapes,
// each cell trimmed and read back (backslash escapes and the three entities).
std::vector<std::string> table_cells(const std::string& row) {
    std::vector<std::string> raw{""};
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size()) {
            // Keeps the backslash and the character after it together and undecoded, so an escaped
            // pipe does not split the row. Decoding has to wait until the cells are apart.
            raw.back() += row.substr(i, 2);
            ++i;
        } else if (row[i] == '|') {
            raw.emplace_back();
        } else {
            raw.back() += row[i];
        }
    }
    std::vector<std::string> cells;
    // A row starts and ends with a pipe: the pieces outside them are empty.
    for (std::size_t k = 1; k + 1 < raw.size(); ++k) {
        // Drops exactly one blank on each side. An empty cell is written as two blanks and so
        // becomes empty text.
        std::string text = raw[k].substr(1, raw[k].size() - 2);
        std::string cell;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                cell += text[++i];
            } else if (text.compare(i, 4, "&lt;") == 0) {
                cell += '<';
                // Together with the loop's own step this passes the four characters of the entity.
                i += 3;
            } else if (text.compare(i, 4, "&gt;") == 0) {
                cell += '>';
                i += 3;
            } else if (text.compare(i, 5, "&amp;") == 0) {
                cell += '&';
                i += 4;
            } else {
                cell += text[i];
            }
        }
        cells.push_back(cell);
    }
    return cells;
}

TEST_F(ExportJob, MarkdownCellsReadBackAsTyped) {
    {
        // The connection lives in its own block, so it is closed before the program opens the
        // document.
        auto connection =
            sql::Connection::open((work.path() / "doc.qdrl").string(), SQLITE_OPEN_READWRITE);
        ASSERT_TRUE(connection.ok());
        // Clears the fixture's items so that the table has exactly these three rows. No priority
        // is given, so the default shows up as 3.00. The third text has a lone CR and a CR LF
        // pair, and each must become a single <br>.
        ASSERT_TRUE(connection
                        ->execute("DELETE FROM items;"
                                  "INSERT INTO items(text,created_at,updated_at,sort_order) VALUES"
                                  "('<b>bold</b> & co','x','x',1),('a\\|b','x','x',2),"
                                  "('one' || char(13) || 'two' || char(13, 10) || 'three',"
                                  "'x','x',3)")
                        .ok());
    }
    ProcessResult result = run({"doc", "--export", "markdown", "--output", "out.md"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const std::string markdown = file("out.md");
    // No carriage return is left to split a row, and no text reaches the page as markup.
    EXPECT_EQ(markdown.find('\r'), std::string::npos);
    EXPECT_EQ(markdown.find("<b>"), std::string::npos);
    // Skips the title and whatever else stands before the table header.
    const std::string table = markdown.substr(markdown.find("| Items |"));
    const std::vector<std::string> expected_lines = {
        "| Items | Categories | When | P |",
        "| :--- | :--- | :--- | ---: |",
        "| &lt;b&gt;bold&lt;/b&gt; &amp; co |  |  | 3.00 |",
        "| a\\\\\\|b |  |  | 3.00 |",
        "| one<br>two<br>three |  |  | 3.00 |",
        "",
    };
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < table.size();) {
        const std::size_t end = table.find('\n', start);
        lines.push_back(table.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(lines, expected_lines);
    // Line breaks are the one thing not restored: the <br> stays in the cell as text, while markup
    // characters and the escaped pipe return as typed.
    const std::vector<std::vector<std::string>> cells = {
        {"<b>bold</b> & co", "", "", "3.00"},
        {"a\\|b", "", "", "3.00"},
        {"one<br>two<br>three", "", "", "3.00"},
    };
    for (std::size_t row = 0; row < cells.size(); ++row) {
        // The offset of 2 skips the header and the alignment row.
        EXPECT_EQ(table_cells(lines[row + 2]), cells[row]) << lines[row + 2];
    }
}

}  // namespace
}  // namespace zq
