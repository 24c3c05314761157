/*
 * Opens documents and writes an export where file or folder permissions forbid it, and checks the
 * exact error and that no extra file is left. The work runs through as_bound_user in a child
 * process under a user the permission bits apply to, because root passes them by. Without such a
 * user the child returns kCannotDrop and the test is skipped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/document.hpp"
#include "db/export/export_view.hpp"
#include "support/bound_user.hpp"
#include "support/child_process.hpp"
#include "support/folder_contents.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

namespace fs = std::filesystem;
using testing_support::as_bound_user;
using testing_support::kCannotDrop;
using testing_support::names_in;
using testing_support::TempDir;

// "opened" or the error's report.
std::string open_report(const std::string& path) {
    auto document = Document::open(path);
    if (!document.ok()) return document.error().report();
    auto views = document->load_views();
    // Loading the views shows that the document can be read, not just opened.
    return views.ok() && !views->empty() ? "opened" : "opened without views";
}

class ReadOnlyOpen : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "docs");
        auto created = Document::open(path);
        ASSERT_TRUE(created.ok()) << created.error().chain_text();
        ASSERT_TRUE(created->add_item("keep me").ok());
    }
    // Gives the folder back its write permission, without which the files in it could not be
    // deleted; runs after a failed or skipped test too.
    void TearDown() override { fs::permissions(folder(), fs::perms::owner_all); }

    fs::path folder() const { return dir.path() / "docs"; }
    std::string report_as_bound_user(const std::string& document_path) {
        auto report = as_bound_user(dir.path(), [&] { return open_report(document_path); });
        return report ? *report : "the child failed";
    }

    TempDir dir;
    // Declared after dir, since members are initialised in order and this one reads dir.
    const std::string path = (dir.path() / "docs" / "doc.qdrl").string();
};

TEST_F(ReadOnlyOpen, AReadOnlyFileIsRefusedAndLeavesNoCompanionFile) {
    ::chmod(path.c_str(), 0444);
    const std::string report = report_as_bound_user(path);
    if (report == kCannotDrop) GTEST_SKIP() << "running as root without a user to switch to";
    EXPECT_EQ(report,
              "Error: could not open " + path + "\n\nCaused by:\n    the file is read-only");
    // A journal or WAL file of SQLite would show up here.
    EXPECT_EQ(names_in(folder()), std::vector<std::string>{"doc.qdrl"});

    ::chmod(path.c_str(), 0644);
    // Same file with only the mode changed, so the refusal came from the mode.
    EXPECT_EQ(report_as_bound_user(path), "opened");
}

TEST_F(ReadOnlyOpen, AReadOnlyFolderIsRefusedForADocumentInItAndForANewOne) {
    ::chmod(folder().c_str(), 0555);
    // Does not exist yet: opening it would have to create a file in the folder.
    const std::string fresh = (folder() / "new.qdrl").string();
    for (const std::string& document_path : {path, fresh}) {
        const std::string report = report_as_bound_user(document_path);
        if (report == kCannotDrop) GTEST_SKIP() << "running as root without a user to switch to";
        EXPECT_EQ(report, "Error: could not open " + document_path +
                              "\n\nCaused by:\n    the folder is read-only");
        EXPECT_EQ(names_in(folder()), std::vector<std::string>{"doc.qdrl"});
    }

    ::chmod(folder().c_str(), 0755);
    EXPECT_EQ(report_as_bound_user(path), "opened");
    EXPECT_EQ(report_as_bound_user(fresh), "opened");
}

TEST_F(ReadOnlyOpen, AnExportDoesNotReplaceAReadOnlyFile) {
    // Only the file becomes read-only. Its folder stays writable, so a rename over the file would
    // succeed, as POSIX checks the folder for that; the export is expected to refuse all the same.
    const std::string output = (folder() / "out.csv").string();
    std::ofstream(output) << "keep";
    ::chmod(output.c_str(), 0444);
    auto report = as_bound_user(dir.path(), [&]() -> std::string {
        auto document = Document::open(path);
        if (!document.ok()) return document.error().report();
        auto exported = export_view(*document, "csv", output, std::nullopt);
        return exported.ok() ? "exported" : exported.error().report();
    });
    ASSERT_TRUE(report.has_value());
    if (*report == kCannotDrop) GTEST_SKIP() << "running as root without a user to switch to";
    EXPECT_EQ(*report,
              "Error: could not write " + output + "\n\nCaused by:\n    Permission denied");
    EXPECT_EQ(testing_support::read_whole_file(output), "keep");
    EXPECT_EQ(names_in(folder()), (std::vector<std::string>{"doc.qdrl", "out.csv"}));
}

}  // namespace
}  // namespace zq
