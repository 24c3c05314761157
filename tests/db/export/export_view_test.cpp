/*
 * Checks exporting a view as a whole, from the format word typed to the bytes in the output file.
 * Tests on the `ExportView` fixture fill a document, call `run` and read the result back with
 * `output`; those about unusual target paths call `export_view` themselves. A failed export has to
 * leave the target as it was, so the failure tests compare file contents, existence or folder
 * listings as well as the error text. A successful one returns the number of items in the view,
 * which can differ from the number the written report shows.
 */
#include "db/export/export_view.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/export/csv_export.hpp"
#include "db/export/export_format.hpp"
#include "db/view_fixture.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"
#include "util/rfc3339.hpp"

namespace zq {
namespace {

using testing_support::ItemRow;
using testing_support::read_whole_file;
using testing_support::TempDir;

// An item row with the given fields and the defaults for the rest.
ItemRow row(std::string text, std::int64_t priority = 3, std::int64_t sort_order = 0) {
    ItemRow r;
    r.text = std::move(text);
    r.priority = priority;
    r.sort_order = sort_order;
    return r;
}

TEST(ExportFormatWord, AcceptsTheFiveFormatsAndTheirOtherNames) {
    struct Case {
        std::string word;
        ExportFormat format;
    };
    const std::vector<Case> cases = {
        {"csv", ExportFormat::Csv},     {"CSV", ExportFormat::Csv},
        {"Json", ExportFormat::Json},   {"markdown", ExportFormat::Markdown},
        {"MD", ExportFormat::Markdown}, {"MAR\u212ADOWN", ExportFormat::Markdown},
        {"html", ExportFormat::Html},   {"HtMl", ExportFormat::Html},
        {"ics", ExportFormat::Ics},     {"ICAL", ExportFormat::Ics},
    };
    for (const auto& c : cases) {
        auto format = export_format_from_word(c.word);
        ASSERT_TRUE(format.ok()) << c.word;
        EXPECT_EQ(*format, c.format) << c.word;
    }
}

// Nothing is trimmed or cut before matching, so a blank on either side refuses the word. The last
// entry is "csv" followed by a combining dot above: it may look close to csv but is one code point
// longer.
TEST(ExportFormatWord, RefusesEveryOtherWordAsTyped) {
    for (const char* word : {" csv", "csv ", "", "xml", "txt", "mdown", "ic", "c\u0073v\u0307"}) {
        auto format = export_format_from_word(word);
        ASSERT_FALSE(format.ok()) << word;
        EXPECT_EQ(format.error(), Error("export format must be csv, json, markdown, html, or ics"))
            << word;
    }
}

class ExportView : public testing_support::ViewDocument {
protected:
    // A fixed time passed to the exports, so that no expectation depends on the clock.
    OffsetDateTime now() { return *parse_rfc3339("2024-03-01T12:00:00+00:00"); }

    // Exports into a file of `output_`. An empty `view` asks for the default view, which is a
    // different lookup from naming it: see `TheDefaultViewNameIsCaseSensitive`.
    Result<std::size_t> run(const std::string& format, const std::optional<std::string>& view,
                            const std::string& name = "out") {
        return export_view(document(), format, output_.file(name), view, now());
    }
    std::string output(const std::string& name = "out") {
        return read_whole_file(output_.file(name));
    }
    bool output_exists(const std::string& name = "out") {
        return std::filesystem::exists(output_.file(name));
    }

    // Holds the output files and the links made to the document. It is a folder apart from the
    // document's, so a test can list the two separately.
    TempDir output_;
};

TEST_F(ExportView, WritesTheViewsItemsAndCountsThem) {
    const std::int64_t first = add_item([] {
        ItemRow r = row("Call \"Ann\"", 3, 1);
        r.note = "two\nlines";
        return r;
    }());
    // A discarded item is in neither the count nor the rows: three items are added and two come
    // out.
    add_item([] {
        ItemRow r = row("Gone");
        r.discarded = true;
        return r;
    }());
    const std::int64_t second = add_item(row("Pay", 1, 2));
    assign(first, category_id("Calls"), "explicit");
    set_value(second, category_id("Value"), 12.5, std::nullopt);
    assign(second, category_id("Value"), "explicit");

    auto count = run("csv", std::nullopt);
    ASSERT_TRUE(count.ok()) << count.error().chain_text();
    EXPECT_EQ(*count, 2u);
    // The first item has no number, so its value is a bare empty field between two commas, while
    // an empty text is a quoted empty string. It was assigned to Calls alone but is listed under
    // Tasks too. Quotes inside a text are doubled, and the line break in the note stays inside its
    // quoted field.
    EXPECT_EQ(
        output(),
        std::string(kCsvExportHeader) + "\n" + std::to_string(first) +
            ",\"Call \"\"Ann\"\"\",\"two\nlines\",3,\"\",\"\",\"\",,\"\",\"\",\"Calls, Tasks\"\n" +
            std::to_string(second) +
            ",\"Pay\",\"\",1,\"\",\"\",\"\",12.5,\"Value=12.5\",\"\",\"Value\"\n");

    count = run("JSON", std::nullopt);
    ASSERT_TRUE(count.ok()) << count.error().chain_text();
    const auto parsed = nlohmann::json::parse(output());
    ASSERT_EQ(parsed.size(), 2u);
    // The second object is "Pay", which sorts after the first by its sort order of 2. The number
    // has to be a JSON number here, not the text "Value=12.5" of the csv column.
    EXPECT_EQ(parsed[1].at("values").at("Value"), 12.5);
}

TEST_F(ExportView, EveryFormatReplacesWhatTheFileHeld) {
    add_item(row("Only"));
    const std::string formats[] = {"csv", "json", "md", "html", "ical"};
    const std::string starts[] = {"id,text,", "[\n  {\"id\":", "| Items |", "<!doctype html>",
                                  "BEGIN:VCALENDAR\r\n"};
    for (std::size_t i = 0; i < std::size(formats); ++i) {
        // The temporary stream is closed at the end of this statement, so the old content is on
        // disk before the export starts.
        std::ofstream(output_.file("out")) << std::string(100000, 'x');
        auto count = run(formats[i], "all items");
        ASSERT_TRUE(count.ok()) << formats[i] << ": " << count.error().chain_text();
        EXPECT_EQ(*count, 1u);
        const std::string written = output();
        // The old content is far longer than the export of one short item. If the file were
        // overwritten without being cut, a run of 51 x's would remain after the new text.
        EXPECT_EQ(written.find('x' + std::string(50, 'x')), std::string::npos) << formats[i];
        // How a markdown report starts depends on the `document.report_headers` setting, which the
        // next test covers with both values.
        if (formats[i] != "md") {
            // `rfind` with position 0 can match at the very start and nowhere else, which makes it
            // a prefix test.
            EXPECT_EQ(written.rfind(starts[i], 0), 0u) << formats[i] << "\n" << written;
        }
    }
}

TEST_F(ExportView, ReportsUseTheDocumentSettings) {
    add_item(row("Only"));
    execute("INSERT OR REPLACE INTO meta(key,value) VALUES('document.report_headers','false')");
    ASSERT_TRUE(run("markdown", std::nullopt).ok());
    EXPECT_EQ(output().rfind("| Items |", 0), 0u) << output();

    execute(
        "INSERT OR REPLACE INTO meta(key,value) VALUES('document.report_headers','true');"
        "INSERT OR REPLACE INTO meta(key,value) VALUES('document.description','Plans <2>')");
    // The description is escaped in both report formats: `<2>` must reach html and markdown as
    // `&lt;2&gt;`.
    ASSERT_TRUE(run("html", std::nullopt).ok());
    EXPECT_NE(output().find("<p>Plans &lt;2&gt;</p>"), std::string::npos) << output();
    ASSERT_TRUE(run("md", std::nullopt).ok());
    EXPECT_EQ(output().rfind("# Zelvor Quandrel \u2014 All Items\n\nPlans &lt;2&gt;\n", 0), 0u)
        << output();

    // This setting makes the reports fail, so it has to come after the exports that are expected
    // to work. The separate name "broken" gives a path no earlier export has written.
    execute("INSERT OR REPLACE INTO meta(key,value) VALUES('document.date_order','sideways')");
    auto count = run("md", std::nullopt, "broken");
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error().message(), "unsupported DateOrder \"sideways\"");
    EXPECT_FALSE(output_exists("broken"));
    // The table formats do not read the settings.
    EXPECT_TRUE(run("csv", std::nullopt, "broken").ok());
}

// The single section takes priority 1, so "Second" with priority 4 falls outside it and is missing
// from the text. The count is still 2, because it is the number of items in the view and not the
// number printed.
TEST_F(ExportView, CountsItemsThatNoSectionShows) {
    add_item(row("First", 1));
    add_item(row("Second", 4));
    execute(
        "INSERT INTO view_sections(view_id,heading,filter_expr,collapsed,sort_order) "
        "SELECT id,'Urgent','priority=1',0,0 FROM views WHERE name='All Items'");
    auto count = run("md", std::nullopt);
    ASSERT_TRUE(count.ok()) << count.error().chain_text();
    EXPECT_EQ(*count, 2u);
    EXPECT_EQ(output().find("Second"), std::string::npos);
}

// "tASKS" finds the view Tasks. "Plain" is not in that category, which shows that the named view
// was used and not the default one.
TEST_F(ExportView, PicksTheViewByNameWithoutRegardToAsciiCase) {
    const std::int64_t task = add_item(row("Task"));
    add_item(row("Plain"));
    assign(task, category_id("Tasks"), "explicit");
    auto count = run("csv", "tASKS");
    ASSERT_TRUE(count.ok()) << count.error().chain_text();
    EXPECT_EQ(*count, 1u);
    EXPECT_NE(output().find("\"Task\""), std::string::npos);
}

// A wrong view together with a wrong format reports the view, and the format error appears once
// the view is found. Names are compared as typed apart from ASCII case: "nope " keeps its trailing
// blank in the message, and a no-break space does not stand for a space.
TEST_F(ExportView, ViewChecksComeBeforeTheFormatAndWriteNothing) {
    struct Case {
        std::string format;
        std::optional<std::string> view;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"csv", "Nope", "view Nope does not exist"},
        {"xml", "nope ", "view nope  does not exist"},
        {"csv", "All\u00a0Items", "view All\u00a0Items does not exist"},
        {"xml", std::nullopt, "export format must be csv, json, markdown, html, or ics"},
        {" csv", "all items", "export format must be csv, json, markdown, html, or ics"},
    };
    for (const auto& c : cases) {
        // Written afresh in each round, so a failing case cannot hide behind what an earlier round
        // left in the file.
        std::ofstream(output_.file("kept")) << "kept";
        auto count = run(c.format, c.view, "kept");
        ASSERT_FALSE(count.ok()) << c.message;
        EXPECT_EQ(count.error(), Error(c.message));
        EXPECT_EQ(output("kept"), "kept") << c.message;
    }
}

// Without a name the lookup wants exactly "All Items", so the renamed view is missing. The same
// view is found when it is asked for as "ALL ITEMS", since a given name is matched without regard
// to case.
TEST_F(ExportView, TheDefaultViewNameIsCaseSensitive) {
    execute("UPDATE views SET name='all items' WHERE name='All Items'");
    auto count = run("csv", std::nullopt);
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error(), Error("All Items view is missing"));
    EXPECT_FALSE(output_exists());
    EXPECT_TRUE(run("csv", "ALL ITEMS").ok());
}

// The filter cannot be parsed, so the export fails while listing the items. The message and its
// causes come through without a "could not write" around them, and no file appears.
TEST_F(ExportView, ListingErrorsPassUnchanged) {
    execute("UPDATE views SET filter_expr='((' WHERE name='All Items'");
    auto count = run("csv", std::nullopt);
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error().message(), "invalid saved view filter");
    EXPECT_FALSE(count.error().causes().empty());
    EXPECT_FALSE(output_exists());
}

TEST_F(ExportView, NeverWritesOntoTheDocumentOrItsOwnFiles) {
    add_item(row("Keep me"));
    const std::string document_path = document().path();
    // The backup creates the `.bak` file, which the loop below requires to exist along with the
    // others.
    ASSERT_TRUE(document().backup().ok());
    std::filesystem::create_symlink(document_path, output_.file("link.csv"));
    // A hard link has a path of its own that resolves to nothing else, so comparing resolved names
    // would not catch it; the file itself has to be recognised as the document.
    std::filesystem::create_hard_link(document_path, output_.file("hard.csv"));
    std::filesystem::create_symlink(document_path + "-wal", output_.file("wal-link.csv"));
    const std::vector<std::string> refused = {
        document_path,
        document_path + "-wal",
        document_path + "-shm",
        document_path + ".bak",
        output_.file("link.csv"),
        output_.file("hard.csv"),
        output_.file("wal-link.csv"),
    };
    for (const std::string& path : refused) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // Comparing the bytes before and after shows that the refusal came before the target was
        // opened for writing, which would have emptied it.
        const std::string before = read_whole_file(path);
        auto count = export_view(document(), "csv", path, std::nullopt, now());
        ASSERT_FALSE(count.ok()) << path;
        EXPECT_EQ(count.error().message(), "could not write " + path);
        EXPECT_EQ(count.error().causes(),
                  std::vector<std::string>{"the output is the document or one of its files"});
        EXPECT_EQ(read_whole_file(path), before) << path;
    }
    // The document still reads, and a device is written as it is.
    EXPECT_EQ(*run("csv", std::nullopt), 1u);
    EXPECT_EQ(*export_view(document(), "csv", "/dev/null", std::nullopt, now()), 1u);
}

// Names are sorted because directory iteration has no defined order, so two listings can be
// compared directly. Subfolders are named but not entered.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ExportView, TheDocumentsFilesAreRefusedBeforeAnythingIsCreated) {
    // No backup has been made and no rollback journal is there: those two are
    // refused by their names.
    const std::string document_path = document().path();
    const std::filesystem::path document_folder =
        std::filesystem::path(document_path).parent_path();
    ASSERT_FALSE(std::filesystem::exists(document_path + ".bak"));
    ASSERT_FALSE(std::filesystem::exists(document_path + "-journal"));
    const std::string name = std::filesystem::path(document_path).filename().string();
    // A symbolic link can be made to a path that does not exist, so the `-journal` and `.bak`
    // links dangle. Following such a link would create the missing file next to the document.
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".bak"}) {
        std::filesystem::create_symlink(document_path + suffix,
                                        output_.file(std::string("link") + suffix));
    }
    const std::vector<std::string> refused = {
        document_path,
        document_path + "-wal",
        document_path + "-shm",
        document_path + "-journal",
        document_path + ".bak",
        (document_folder / "." / (name + "-journal")).string(),
        output_.file("link"),
        output_.file("link-wal"),
        output_.file("link-shm"),
        output_.file("link-journal"),
        output_.file("link.bak"),
    };
    // Both folders are listed after the links are made and before the first export. A new name in
    // either one, such as a temporary file left behind, breaks the comparisons in the loop.
    const auto document_files = names_in(document_folder);
    const auto output_files = names_in(output_.path());
    for (const std::string& path : refused) {
        for (const char* format : {"csv", "ics"}) {
            auto count = export_view(document(), format, path, std::nullopt, now());
            ASSERT_FALSE(count.ok()) << path;
            EXPECT_EQ(count.error().message(), "could not write " + path);
            EXPECT_EQ(count.error().causes(),
                      std::vector<std::string>{"the output is the document or one of its files"})
                << path;
            EXPECT_EQ(names_in(document_folder), document_files) << path;
            EXPECT_EQ(names_in(output_.path()), output_files) << path;
        }
    }
    // After all the refusals the document must still be readable.
    EXPECT_TRUE(document().load_views().ok());
}

TEST_F(ExportView, ReplacesTheOldFileKeepingItsPermissionBitsAndFollowingALink) {
    std::filesystem::create_directory(output_.path() / "real");
    const std::string real = output_.file("real/out.csv");
    std::ofstream(real) << "old";
    ::chmod(real.c_str(), 0604);
    std::filesystem::create_symlink(real, output_.file("link.csv"));
    // The view has no items, so the count is 0 and the file holds what `export_csv` gives for an
    // empty list.
    ASSERT_EQ(*run("csv", std::nullopt, "link.csv"), 0u);
    EXPECT_TRUE(std::filesystem::is_symlink(output_.file("link.csv")));
    EXPECT_EQ(read_whole_file(real), export_csv(View{}, {}));
    // The word `struct` is needed: the function `stat` hides the type of the same name.
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    // The mask drops the file type and keeps the permission bits. 0604 is not what a new file gets
    // under the common umasks (022 gives 0644, 077 gives 0600), so it can hardly appear by chance.
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    // Nothing else may remain beside the replaced file.
    EXPECT_EQ(names_in(output_.path() / "real"), std::vector<std::string>{"out.csv"});
}

TEST_F(ExportView, ADocumentOpenedThroughALinkGuardsTheFilesOfItsTarget) {
    const std::string alias = output_.file("alias.qdrl");
    std::filesystem::create_symlink(document().path(), alias);
    auto linked = Document::open(alias);
    ASSERT_TRUE(linked.ok()) << linked.error().chain_text();
    // The log lies next to the link's target and not next to `alias`, so adding "-wal" to the path
    // the document was opened with would not find it.
    const std::string target_log = document().path() + "-wal";
    ASSERT_TRUE(std::filesystem::exists(target_log));
    auto count = export_view(*linked, "csv", target_log, std::nullopt, now());
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error().causes(),
              std::vector<std::string>{"the output is the document or one of its files"});
}

TEST_F(ExportView, AFailedWriteNamesThePathAsTyped) {
    const std::string path = output_.file("no/such/folder.csv");
    auto count = export_view(document(), "csv", path, std::nullopt, now());
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error().message(), "could not write " + path);
    EXPECT_EQ(count.error().causes(), std::vector<std::string>{"No such file or directory"});

    // The output folder itself is the target here.
    count = export_view(document(), "csv", output_.path().string(), std::nullopt, now());
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error().causes(), std::vector<std::string>{"Is a directory"});

    // The NUL is added as a string of length one, because a literal would end at it. Passed on as
    // a C string the path would stop there and name the file "a", which must not be created.
    const std::string with_nul = output_.file("a") + std::string(1, '\0') + "b";
    count = export_view(document(), "csv", with_nul, std::nullopt, now());
    ASSERT_FALSE(count.ok());
    EXPECT_EQ(count.error().message(), "could not write " + with_nul);
    EXPECT_FALSE(output_exists("a"));
}

}  // namespace
}  // namespace zq
