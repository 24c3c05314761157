/*
 * Gives its owner a folder that exists from construction to destruction, so files in it should be
 * closed first.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace zq::testing_support {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            path_ = base / ("zq-test-" + std::to_string(random()));
            // A false result means that the name is taken, so another is tried; other errors
            // throw.
            if (std::filesystem::create_directory(path_)) break;
        }
    }
    ~TempDir() {
        // Takes the error of a failed removal, which would otherwise be thrown from the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace zq::testing_support
