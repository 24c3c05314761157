/*
 * Loads import files and rejects unsuitable content before it is parsed. Both text readers build
 * on the same byte reader and differ in where they check UTF-8: over the whole text, or over each
 * unfolded calendar line. Their failures carry the path as context around the cause.
 */
#include "db/import/import_source.hpp"

#include "db/import/ical_reader.hpp"
#include "util/file_io.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kNotUtf8 = "stream did not contain valid UTF-8";

Error read_failure(Error cause, const std::string& path) {
    return std::move(cause).context(fmt::format("could not read {}", path));
}

// The bytes of the file, or the system's reason for not reading them.
Result<std::string> read_bytes(const std::string& path) {
    // System calls take a path as a NUL-terminated string, so a path with a NUL inside would be
    // cut short and could name another file.
    if (path.find('\0') != std::string::npos) {
        return Error("file name contains an unexpected NUL byte");
    }
    return read_file_bytes(path);
}

}  // namespace

bool is_icalendar_path(std::string_view path) {
    // Without a slash, rfind gives npos, and adding 1 wraps it to 0, so the whole path is the
    // name.
    std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    return nocase_equal(name.substr(dot + 1), "ics");
}

Result<std::string> read_import_bytes(const std::string& path) {
    auto bytes = read_bytes(path);
    if (!bytes) return read_failure(std::move(bytes).error(), path);
    std::string text = std::move(bytes).value();
    // No text of an item can hold a NUL, and a file that has one is no text file.
    if (text.find('\0') != std::string::npos) {
        return read_failure(Error("file holds a NUL byte"), path);
    }
    // Left in place, the mark would become part of the first line and keep it from matching.
    if (std::string_view(text).starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return text;
}

Result<std::string> read_import_text(const std::string& path) {
    ZQ_TRY(std::string text, read_import_bytes(path));
    if (!is_valid_utf8(text)) return read_failure(Error(kNotUtf8), path);
    return text;
}

Result<std::string> read_import_ics_text(const std::string& path) {
    ZQ_TRY(std::string bytes, read_import_bytes(path));
    IcsLineReader lines(bytes);
    while (std::optional<std::string_view> line = lines.next()) {
        if (!is_valid_utf8(*line)) return read_failure(Error(kNotUtf8), path);
    }
    // The text is returned still folded, so its reader has to unfold it again.
    return bytes;
}

// The lines are views into `text`, which has to outlive them.
std::vector<std::string_view> plain_text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        // A CR LF pair is one line end.
        const bool pair = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        // In "a\r\n\nb" the pair at 1 moves start to 3, the blank line there is dropped, and "b"
        // is read from 4.
        start = end + (pair ? 2 : 1);
    }
    return lines;
}

}  // namespace zq
