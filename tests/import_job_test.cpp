/*
 * Runs the program with --import on small text and calendar files, then checks the exit status,
 * both output streams and the items stored in the document. The import itself creates the
 * document, except in the NUL byte test, where a plain run does so first. Each test has its own
 * working and home folders, so no document carries over from one test to another. Refused files
 * must leave the document without items, even when good lines come before the bad one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "db/sqlite/connection.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

using testing_support::ProcessResult;
using testing_support::TempDir;

class ImportJob : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments) {
        return testing_support::run_process(ZQ_BINARY_PATH, arguments, work.path().string(),
                                            home.path().string());
    }
    void write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line ends and NUL bytes as given. The temporary stream closes at the
        // end of the statement, so the file is complete before the program starts.
        std::ofstream(work.file(name), std::ios::binary) << bytes;
    }
    // The item texts of a document in the working folder, joined by "|".
    std::string item_texts(const std::string& document) {
        // Without SQLITE_OPEN_CREATE a missing document fails the open instead of turning into an
        // empty one.
        auto connection = sql::Connection::open(work.file(document), SQLITE_OPEN_READONLY);
        EXPECT_TRUE(connection.ok());
        if (!connection) return "";
        // group_concat gives NULL when there are no rows; COALESCE turns that into "", which
        // stands for a document without items.
        auto statement =
            connection->prepare("SELECT COALESCE(group_concat(text, '|'), '') FROM "
                                "(SELECT text FROM items ORDER BY id)");
        EXPECT_TRUE(statement.ok());
        if (!statement || !statement->step_row().ok()) return "";
        auto text = statement->column_text(0);
        return text ? *text : "";
    }

    TempDir work;
    TempDir home;
};

TEST_F(ImportJob, ImportsAndPrintsTheCountAndTheDocumentPath) {
    // The blank line gives no item and the spaces around "second" are dropped, which leaves two.
    // The name "plan" gains the extension .qdrl.
    write("in.txt", "first\r\n\r\n  second  \n");
    ProcessResult result = run({"plan", "--import", "in.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "Imported 2 item(s) into plan.qdrl\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(item_texts("plan.qdrl"), "first|second");
}

TEST_F(ImportJob, ReadsCalendarFilesAndWinsOverExport) {
    // The VEVENT has an empty summary and gives no item, so the count is 1. With no document
    // named, the import goes to zelvor.qdrl, and --import wins although --export comes first.
    write("cal.ics", "BEGIN:VCALENDAR\nBEGIN:VTODO\nSUMMARY:Water plants\nEND:VTODO\n"
                     "BEGIN:VEVENT\nSUMMARY:\nEND:VEVENT\nEND:VCALENDAR\n");
    ProcessResult result = run({"--export", "csv", "--import", "cal.ics"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "Imported 1 item(s) into zelvor.qdrl\n");
    EXPECT_EQ(item_texts("zelvor.qdrl"), "Water plants");
}

TEST_F(ImportJob, AnEmptyCalendarImportsNothing) {
    // A calendar without components is a success with a count of 0, not an error. A name that
    // already ends in .qdrl is kept as it is.
    write("none.ics", "BEGIN:VCALENDAR\nEND:VCALENDAR\n");
    ProcessResult result = run({"d.qdrl", "--import", "none.ics"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "Imported 0 item(s) into d.qdrl\n");
}

TEST_F(ImportJob, UnreadableFilesEndWithTheErrorAndImportNothing) {
    // The byte FF cannot occur in UTF-8. The good line before it must not be imported either.
    write("bad.txt", "good line\n\xFF\xFE bad line\n");
    struct Case {
        const char* file;
        const char* cause;
    };
    const Case cases[] = {
        {"missing.txt", "No such file or directory"},
        {"bad.txt", "stream did not contain valid UTF-8"},
    };
    for (const auto& c : cases) {
        ProcessResult result = run({"d", "--import", c.file});
        EXPECT_EQ(result.exit_status, 1) << c.file;
        EXPECT_EQ(result.out, "") << c.file;
        EXPECT_EQ(result.err, std::string("Error: could not read ") + c.file +
                                  "\n\nCaused by:\n    " + c.cause + "\n")
            << c.file;
    }
    // The document is still created by the open, but holds no item.
    EXPECT_EQ(item_texts("d.qdrl"), "");
}

TEST_F(ImportJob, CarriageReturnLineEndsGiveOneItemPerLine) {
    // A lone carriage return ends a line, and the doubled one makes an empty line that gives no
    // item.
    write("mac.txt", "first\rsecond\r\rthird\r");
    ProcessResult result = run({"d", "--import", "mac.txt"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "Imported 3 item(s) into d.qdrl\n");
    EXPECT_EQ(item_texts("d.qdrl"), "first|second|third");
}

TEST_F(ImportJob, AFileHoldingANulByteIsRefusedBeforeAnythingChanges) {
    ASSERT_EQ(run({"d"}).err, testing_support::kNoTerminalReport);
    // The lengths are passed because a string built from a plain literal would stop at the first
    // NUL: 20 and 34 bytes, each counting the NUL itself.
    write("nul.txt", std::string("first\nsec\0ond\nthird\n", 20));
    write("nul.ics", std::string("BEGIN:VTODO\nSUMMARY:x\0y\nEND:VTODO\n", 34));
    for (const std::string file : {"nul.txt", "nul.ics"}) {
        ProcessResult result = run({"d", "--import", file});
        EXPECT_EQ(result.exit_status, 1) << file;
        EXPECT_EQ(result.out, "") << file;
        EXPECT_EQ(result.err,
                  "Error: could not read " + file + "\n\nCaused by:\n    file holds a NUL byte\n");
    }
    EXPECT_EQ(item_texts("d.qdrl"), "");
}

// Unfolding removes the line break and the one space or tab after it, so the bytes C3 and BC meet
// again as one character. Decoding each line before joining would find broken characters. The
// literal is split before "e" because \x9Fe would be read as a single escape.
TEST_F(ImportJob, ACalendarFoldInsideAUtf8CharacterReadsBackWhole) {
    // "Gr\u00fc\u00dfe \u2014 caf\u00e9", folded by a writer that counts bytes.
    write("fold.ics",
          "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:Gr\xC3\r\n \xBC\xC3\x9F"
          "e \xE2\x80\r\n \x94 caf\xC3\r\n\t\xA9\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    ProcessResult result = run({"d", "--import", "fold.ics"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out, "Imported 1 item(s) into d.qdrl\n");
    EXPECT_EQ(item_texts("d.qdrl"), "Gr\u00fc\u00dfe \u2014 caf\u00e9");
}

}  // namespace
}  // namespace zq
