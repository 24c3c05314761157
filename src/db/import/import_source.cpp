#include "db/import/import_source.hpp"

#include "util/file_io.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes of the file, or the system's reason for not reading them.
Result<std::string> read_bytes(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        return Error("file name contains an unexpected NUL byte");
    }
    return read_file_bytes(path);
}

}  // namespace

bool is_icalendar_path(std::string_view path) {
    std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    return nocase_equal(name.substr(dot + 1), "ics");
}

Result<std::string> read_import_text(const std::string& path) {
    auto bytes = read_bytes(path);
    if (!bytes) return std::move(bytes).error().context(fmt::format("could not read {}", path));
    std::string text = std::move(bytes).value();
    if (!is_valid_utf8(text)) {
        return Error("stream did not contain valid UTF-8")
            .context(fmt::format("could not read {}", path));
    }
    if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return text;
}

std::vector<std::string_view> plain_text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace zq
