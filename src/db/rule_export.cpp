/*
 * Appends one line describing an item to a file named by a rule's action value. The value is split
 * into format and path, the path must pass an ending check and open as a regular file, and only
 * then is the line built and written. Each call opens and closes its own descriptor, so no state
 * is kept between calls, and the first failure ends the call with an error.
 */
#include "db/rule_export.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include <fmt/format.h>

#include "db/export/escapers.hpp"
#include "util/file_io.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::array<std::string_view, 5> kExportEndings{".jsonl", ".json", ".csv", ".txt",
                                                         ".log"};

// Compares case-sensitively, so "out.CSV" is refused. The ending is not tied to the format:
// "csv|out.log" passes.
bool has_export_ending(std::string_view path) {
    for (std::string_view ending : kExportEndings) {
        if (path.size() >= ending.size() && path.substr(path.size() - ending.size()) == ending) {
            return true;
        }
    }
    return false;
}

// Opens the export file for appending. O_NOFOLLOW refuses a planted link;
// O_NONBLOCK keeps a FIFO without a reader from hanging the program (it then
// fails, and with a reader it is refused below as not a regular file).
Result<FileDescriptor> open_export_file(const std::string& path) {
    const std::string context = fmt::format("could not open rule export {}", path);
    // The system call reads the path only up to a NUL, so "a\0.csv" would pass the ending check
    // yet open "a".
    if (path.find('\0') != std::string::npos) {
        return Error("path holds a NUL byte").context(context);
    }
    auto opened = open_file(
        path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0666);
    if (!opened) return std::move(opened).error().context(context);
    FileDescriptor file = std::move(opened).value();
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Error(os_error_text(errno)).context(context);
    if (!S_ISREG(info.st_mode)) return Error("not a regular file").context(context);
    return Result<FileDescriptor>(std::move(file));
}

// Repeating after EINTR cannot duplicate text, since -1 means nothing was written. A short write
// is reported rather than continued, and the bytes already written stay in the file.
Status write_whole_line(int fd, std::string_view line) {
    ssize_t written = -1;
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) return Error(os_error_text(errno));
    if (static_cast<std::size_t>(written) != line.size()) {
        return Error("failed to write whole buffer");
    }
    return success();
}

}  // namespace

// The line ends in its own newline, and the categories go out as one string, not as a list.
Result<std::string> rule_export_line(std::string_view format, const Item& item) {
    const std::string word = to_lower(trim(format));
    const std::string categories = item_category_names(item);
    if (word == "json" || word == "jsonl") {
        return fmt::format("{{\"id\":{},\"text\":{},\"note\":{},\"categories\":{}}}\n", item.id,
                           json_string(item.text), json_string(item.note),
                           json_string(categories));
    }
    if (word == "csv") {
        return fmt::format("{},{},{},{}\n", item.id, csv_quote(item.text), csv_quote(item.note),
                           csv_quote(categories));
    }
    return Error("rule export format must be jsonl or csv");
}

Status append_rule_export(std::string_view action_value, const Item& item) {
    // Only the first bar splits, so "csv | a|b.csv" gives the path "a|b.csv"; the format's spaces
    // are trimmed later, in `rule_export_line`.
    const auto bar = action_value.find('|');
    if (bar == std::string_view::npos) return Error("export action must use format|path");
    const std::string_view format = action_value.substr(0, bar);
    const std::string path(trim(action_value.substr(bar + 1)));
    if (!has_export_ending(path)) {
        return Error("rule export path must end in .jsonl, .json, .csv, .txt or .log");
    }
    ZQ_TRY(FileDescriptor file, open_export_file(path));
    ZQ_TRY(std::string line, rule_export_line(format, item));
    return write_whole_line(file.get(), line);
}

}  // namespace zq
