/*
 * Tests replacing a file through a temporary one in the same folder, so that the old contents stay
 * in place until commit succeeds. Each test goes through replacement_for, which looks up the file
 * to replace and then creates the replacement; write and commit follow. The tests then look at the
 * target's bytes and at the names in its folder, because a leftover temporary would show up there.
 * They cover permission bits, links, targets that are refused, dropped replacements and a failed
 * write.
 */
#include "util/replacement_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/folder_contents.hpp"
#include "support/limited_child.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

namespace fs = std::filesystem;
using testing_support::names_in;
using testing_support::read_file;
using testing_support::TempDir;

mode_t mode_of(const fs::path& path) {
    // Zero-initialised, so a failed stat reports a mode of 0 as well as the failed expectation.
    // EXPECT is used because ASSERT can't return from a function with a result.
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // Keeps the permission, set-user-ID, set-group-ID and sticky bits and drops the file type.
    return status.st_mode & 07777;
}

Result<ReplacementFile> replacement_for(const std::string& path) {
    ZQ_TRY(ReplacedFile target, find_replaced_file(path));
    return ReplacementFile::create(target);
}

TEST(ReplacementFile, PiecesOfAnySizeReplaceTheFileWithItsPermissionBits) {
    TempDir dir;
    const std::string target = dir.file("out.csv");
    // The unnamed stream closes at the end of the statement, so "old" is in the file before the
    // next step.
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    // Small pieces gathered, and pieces larger than what is gathered at once.
    const std::vector<std::string> pieces = {
        "a", std::string(70000, 'b'), "c", std::string(65535, 'd'), "", std::string(3, 'e')};
    auto file = replacement_for(target);
    ASSERT_TRUE(file.ok()) << file.error().message();
    std::string expected;
    for (const auto& piece : pieces) {
        ASSERT_TRUE(file->write(piece).ok());
        expected += piece;
    }
    // All the pieces, 135540 bytes together, have been written by now, yet the target must not
    // change before commit.
    EXPECT_EQ(read_file(target), "old");
    ASSERT_TRUE(file->commit().ok());
    EXPECT_EQ(read_file(target), expected);
    EXPECT_EQ(mode_of(target), 0640u);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.csv"});
}

TEST(ReplacementFile, DroppedWithoutACommitLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string target = dir.file("out.csv");
    std::ofstream(target) << "old";
    {
        // The block ends the life of the replacement without a commit, and its destructor has to
        // remove the temporary file.
        auto file = replacement_for(target);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file->write(std::string(100000, 'x')).ok());
        ASSERT_TRUE(file->finish_writing().ok());
        // The old file and the temporary are both present while the replacement lives.
        EXPECT_EQ(names_in(dir.path()).size(), 2u);
    }
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.csv"});
}

TEST(ReplacementFile, ALinkStaysAndTheFileItLeadsToIsReplaced) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const std::string real = dir.file("real/data.csv");
    std::ofstream(real) << "old";
    // A relative link resolves from the folder that holds the link, so "middle" leads to
    // real/data.csv in the temporary folder. The second link is absolute, which gives a chain of
    // two to follow.
    fs::create_symlink("real/data.csv", dir.path() / "middle");
    fs::create_symlink(dir.path() / "middle", dir.path() / "link.csv");
    auto file = replacement_for(dir.file("link.csv"));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->target(), real);
    ASSERT_TRUE(file->write("new").ok());
    ASSERT_TRUE(file->commit().ok());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.csv"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "middle"));
    EXPECT_EQ(read_file(real), "new");
    // The folder of the real file is the one to inspect, since that is where the contents were
    // replaced.
    EXPECT_EQ(names_in(dir.path() / "real"), std::vector<std::string>{"data.csv"});
}

TEST(ReplacementFile, WhatIsNotARegularFileIsRefusedBeforeAnythingIsCreated) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder");
    auto folder = replacement_for(dir.file("folder"));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message(), "not a regular file");
    // The refusal covers devices as well as folders; replacing /dev/null by a regular file would
    // break the device for other programs.
    auto device = replacement_for("/dev/null");
    ASSERT_FALSE(device.ok());
    EXPECT_EQ(device.error().message(), "not a regular file");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"folder"});
}

TEST(ReplacementFile, AFullDiskLeavesTheOldFileWholeAndNoTemporary) {
    TempDir dir;
    const std::string target = dir.file("out.csv");
    const std::string old_bytes(2400, 'o');
    std::ofstream(target) << old_bytes;
    // The size limit applies to a whole process, so the work runs in a child and the test's own
    // process stays unlimited. The child reports its outcome as a string.
    auto reported = testing_support::run_in_child([&]() -> std::string {
        // The 5000 new bytes exceed this limit of 1000. The old file has 2400 bytes, so cutting it
        // short would also show.
        if (!testing_support::limit_file_size(1000)) return "no limit";
        auto file = replacement_for(target);
        if (!file) return "create: " + file.error().message();
        Status done = file->write(std::string(5000, 'n'));
        // Small writes may be gathered first, so the failure can appear in write or only in
        // commit; whichever comes first is reported.
        if (done) done = file->commit();
        return done ? "written" : done.error().message();
    });
    ASSERT_TRUE(reported.has_value());
    // This is the system's text for EFBIG, the error for exceeding a file size limit.
    EXPECT_EQ(*reported, "File too large");
    EXPECT_EQ(read_file(target), old_bytes);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.csv"});
}

}  // namespace
}  // namespace zq
