#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/limited_child.hpp"

namespace zq::testing_support {

// The user that permission bits bind when the tests run as root, where chmod
// refuses nothing.
inline constexpr uid_t kUnprivileged = 65534;

inline constexpr const char* kCannotDrop = "cannot drop privileges";

// Runs `work` in a child process as a user that permission bits bind: this
// one, or the unprivileged user when running as root. The folder is handed to
// that user first.
inline std::optional<std::string> as_bound_user(const std::filesystem::path& folder,
                                                const std::function<std::string()>& work) {
    const bool root = ::geteuid() == 0;
    if (root) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (::lchown(entry.path().c_str(), kUnprivileged, kUnprivileged) != 0)
                return kCannotDrop;
        }
        if (::chown(folder.c_str(), kUnprivileged, kUnprivileged) != 0) return kCannotDrop;
    }
    return run_in_child([&]() -> std::string {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivileged) != 0 ||
                     ::setuid(kUnprivileged) != 0 || ::geteuid() == 0)) {
            return kCannotDrop;
        }
        return work();
    });
}

}  // namespace zq::testing_support
