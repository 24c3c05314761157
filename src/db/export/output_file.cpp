#include "db/export/output_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace zq {

namespace {

constexpr const char* kGuarded = "the output is the document or one of its files";

// Where a path leads by name: its links followed, its folder resolved; a
// folder that cannot be resolved is kept as written, made absolute.
std::string location(const std::string& path) {
    auto followed = follow_links(path);
    std::filesystem::path target = followed ? *followed : path;
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(folder.c_str(), nullptr), &::free);
    std::error_code error;
    std::filesystem::path base = resolved
                                     ? std::filesystem::path(resolved.get())
                                     : std::filesystem::absolute(folder, error).lexically_normal();
    return (base / target.filename()).string();
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the output would land on one of the guarded files: the file that is
// there, or, while there is none, its name. A guarded file that is missing now
// (a log between sessions, a backup not made yet) is matched by name, so it is
// never created by an export.
bool is_guarded(const std::string& path, const ReplacedFile& output,
                const std::vector<std::string>& guarded_paths) {
    const std::string output_location = location(path);
    for (const std::string& guarded : guarded_paths) {
        struct stat status {};
        if (output.status && ::stat(guarded.c_str(), &status) == 0 &&
            same_file(status, *output.status)) {
            return true;
        }
        if (location(guarded) == output_location) return true;
    }
    return false;
}

}  // namespace

Result<OutputFile> OutputFile::open(const std::string& path,
                                    const std::vector<std::string>& guarded_paths) {
    auto fail = [&](Error cause) { return std::move(cause).context("could not write " + path); };
    // The C library would silently cut the path at the NUL and write elsewhere.
    if (path.find('\0') != std::string::npos) return fail(Error(os_error_text(EINVAL)));

    auto target = find_replaced_file(path);
    if (!target) return fail(std::move(target).error());
    if (is_guarded(path, *target, guarded_paths)) return fail(Error(kGuarded));
    if (target->status && S_ISDIR(target->status->st_mode)) {
        return fail(Error(os_error_text(EISDIR)));
    }
    // A name ending in "/" can only be a folder, and no folder is there.
    if (!target->status && !path.empty() && path.back() == '/') {
        return fail(Error(os_error_text(EISDIR)));
    }

    if (!target->replaceable()) {
        // A device or a pipe has no content to keep and cannot be renamed over.
        auto device = open_file(target->path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (!device) return fail(std::move(device).error());
        return OutputFile(path, Sink(std::in_place_type<FileDescriptor>, std::move(*device)));
    }
    // The rename would replace a file that its owner made read-only; writing
    // into it would not.
    if (target->status && ::faccessat(AT_FDCWD, target->path.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(Error(os_error_text(errno)));
    }
    auto replacement = ReplacementFile::create(*target);
    if (!replacement) return fail(std::move(replacement).error());
    return OutputFile(path, Sink(std::in_place_type<ReplacementFile>, std::move(*replacement)));
}

Status OutputFile::failure(Error cause) const {
    return std::move(cause).context("could not write " + path_);
}

Status OutputFile::write(std::string_view piece) {
    Status written = std::holds_alternative<ReplacementFile>(sink_)
                         ? std::get<ReplacementFile>(sink_).write(piece)
                         : write_all(std::get<FileDescriptor>(sink_).get(), piece);
    if (!written) return failure(std::move(written).error());
    return success();
}

Status OutputFile::commit() {
    Status done = success();
    if (auto* replacement = std::get_if<ReplacementFile>(&sink_)) {
        done = replacement->commit();
    } else if (int error_number = std::get<FileDescriptor>(sink_).close(); error_number != 0) {
        done = Error(os_error_text(error_number));
    }
    if (!done) return failure(std::move(done).error());
    return success();
}

}  // namespace zq
