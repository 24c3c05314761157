/*
 * Tests temporary files that are created beside a target path, then either renamed over it or
 * removed when their object goes away. The usual order is create_beside, set_mode, write_and_sync
 * and rename_to, and one test follows it from start to end. Another supplies its own name
 * generator to force collisions with existing entries. The number of entries in the folder shows
 * whether a temporary was left behind.
 */
#include "util/temporary_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/folder_contents.hpp"
#include "support/temp_dir.hpp"

namespace zq {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;

// Counts the names directly in the folder, without descending into subfolders; a symbolic link
// counts as one entry.
std::size_t entries(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

TEST(TemporaryFile, NamesAreUniqueBesideThePath) {
    TempDir dir;
    const std::string target = dir.file("prefs.toml");
    // Both objects stay alive to the end of the test, so the two files exist at once and need
    // different names.
    auto first = TemporaryFile::create_beside(target);
    auto second = TemporaryFile::create_beside(target);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(first->path(), second->path());
    for (const auto* file : {&*first, &*second}) {
        EXPECT_TRUE(file->path().starts_with(target + ".tmp.")) << file->path();
        // The 15 extra characters are the five of ".tmp." and a unique part of ten.
        EXPECT_EQ(file->path().size(), target.size() + 15);
    }
    EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(TemporaryFile, IsRemovedUnlessRenamedIntoPlace) {
    TempDir dir;
    const std::string target = dir.file("prefs.toml");
    { ASSERT_TRUE(TemporaryFile::create_beside(target).ok()); }
    // The result was a temporary inside the braces, so its destructor has already run and removed
    // the file.
    EXPECT_EQ(entries(dir.path()), 0u);

    std::ofstream(target) << "old";
    auto file = TemporaryFile::create_beside(target);
    ASSERT_TRUE(file.ok());
    // The mode is set before the rename, so the target has its final permissions from the moment
    // the new contents appear.
    ASSERT_TRUE(file->set_mode(0604).ok());
    ASSERT_TRUE(file->write_and_sync("new").ok());
    ASSERT_TRUE(file->rename_to(target).ok());
    EXPECT_EQ(read_file(target), "new");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    // A single entry remains: the rename moved the temporary onto the target instead of copying
    // it.
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(TemporaryFile, PlantedNamesArePassedOverAndNeverFollowed) {
    TempDir dir;
    const std::string target = dir.file("prefs.toml");
    const std::string victim = dir.file("victim");
    std::ofstream(victim) << "keep me";
    // A link to a file, a link to a file that does not exist yet, a folder and
    // a plain file take the first names; the fifth is free.
    fs::create_symlink(victim, target + ".tmp.1");
    // Opening this name in a way that follows links would create the missing file, which a later
    // check looks for.
    fs::create_symlink(dir.file("would-be-created"), target + ".tmp.2");
    fs::create_directory(target + ".tmp.3");
    std::ofstream(target + ".tmp.4") << "someone else's";
    std::deque<std::string> names = {target + ".tmp.1", target + ".tmp.2", target + ".tmp.3",
                                     target + ".tmp.4", target + ".tmp.5"};
    // Hands out the prepared paths in order and ignores its argument. The list holds five names,
    // so a sixth call would read from an empty deque; creation has to stop at the fifth.
    auto next = [&](std::string_view) {
        std::string name = names.front();
        names.pop_front();
        return name;
    };
    auto file = TemporaryFile::create_beside(target, 0666, next);
    ASSERT_TRUE(file.ok()) << file.error().message();
    EXPECT_EQ(file->path(), target + ".tmp.5");
    ASSERT_TRUE(file->write_and_sync("mine").ok());
    EXPECT_EQ(read_file(victim), "keep me");
    EXPECT_FALSE(fs::exists(dir.file("would-be-created")));
    // The occupied names must be left as they were, not deleted to make room.
    EXPECT_TRUE(fs::is_symlink(target + ".tmp.1"));
    EXPECT_EQ(read_file(target + ".tmp.4"), "someone else's");
    EXPECT_EQ(read_file(target + ".tmp.5"), "mine");
}

TEST(TemporaryFile, ReportsTheSystemsError) {
    TempDir dir;
    // The parent folder "missing" doesn't exist, so creation fails with ENOENT, whose system text
    // is expected below. The folder isn't created on demand.
    auto file = TemporaryFile::create_beside(dir.file("missing/prefs.toml"));
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().message(), "No such file or directory");
}

}  // namespace
}  // namespace zq
