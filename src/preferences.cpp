/*
 * Turns the user's settings into a TOML file under the home folder and back. Loading goes from the
 * HOME value to a path, then through reading, a UTF-8 check, TOML parsing and a check of the
 * values; the first failure ends it with an error that is meant to be shown. Saving runs the same
 * check of the values before it touches the disk, then builds the text by hand and puts it in
 * place through a temporary file. No state is kept between calls: preferences and paths are passed
 * in and returned.
 */
#include "preferences.hpp"

#include "util/file_io.hpp"
#include "util/quoted.hpp"
#include "util/replacement_file.hpp"
#include "util/unicode.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/ranges.h>
#include <toml++/toml.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace zq {
namespace {

// Used only to list the choices in the unknown-key error. A new key also needs a branch in
// read_field and a line in preferences_file_text, or it is refused on load or lost on save.
constexpr std::array<std::string_view, 11> kPreferenceKeys = {
    "theme",         "show_command_bar",  "show_rule_info",      "show_carriage_returns",
    "item_marker",   "autosave_minutes",  "confirm_destructive", "date_format",
    "clock_24h",     "decimal_separator", "thousands_separator",
};

// validate_preferences spells these words out again in its error text, as it does for the date
// formats, so a change here must be made there too.
constexpr std::array<std::string_view, 6> kThemes = {"classic", "mono",  "amber",
                                                     "greenscreen", "nord", "catppuccin-mocha"};
constexpr std::array<std::string_view, 4> kDateFormats = {"iso", "us", "european", "long"};

constexpr std::string_view kFileHeader = "# Zelvor Quandrel user preferences\n";

constexpr const char* kNotARegularFile = "not a regular file";

// Gives the text's size when every byte decodes, so callers compare the result with size(). For
// the bytes 61 62 FF it gives 2.
std::size_t first_invalid_utf8_offset(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        auto decoded = decode_utf8(text, offset);
        if (!decoded.valid) break;
        offset += decoded.length;
    }
    return offset;
}

std::string where(const toml::source_region& source) {
    return fmt::format("(line {}, column {})", source.begin.line, source.begin.column);
}

// The words carry their article because they are put straight after "found" in the wrong_type
// message.
std::string_view node_kind(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string: return "a string";
        case toml::node_type::integer: return "an integer";
        case toml::node_type::floating_point: return "a floating-point number";
        case toml::node_type::boolean: return "a boolean";
        case toml::node_type::table: return "a table";
        case toml::node_type::array: return "an array";
        case toml::node_type::date: return "a date";
        case toml::node_type::time: return "a time";
        case toml::node_type::date_time: return "a date-time";
        case toml::node_type::none: break;
    }
    return "nothing";
}

Error wrong_type(std::string_view key, std::string_view expected, const toml::node& node) {
    return Error::format("invalid type for {}: expected {}, found {} {}", key, expected,
                         node_kind(node), where(node.source()));
}

// Like the two readers below, writes to out only on success, and accepts no other TOML type:
// nothing is converted.
Status read_text(std::string_view key, const toml::node& node, std::string& out) {
    const auto* text = node.as_string();
    if (text == nullptr) return wrong_type(key, "a string", node);
    out = text->get();
    return success();
}

Status read_flag(std::string_view key, const toml::node& node, bool& out) {
    const auto* flag = node.as_boolean();
    if (flag == nullptr) return wrong_type(key, "a boolean", node);
    out = flag->get();
    return success();
}

Status read_count(std::string_view key, const toml::node& node, std::uint64_t& out) {
    const auto* number = node.as_integer();
    if (number == nullptr) return wrong_type(key, "a non-negative integer", node);
    // Must come before the cast: TOML integers are signed, and -1 would turn into
    // 18446744073709551615. The upper limit is left to validate_preferences.
    if (number->get() < 0) {
        return Error::format("invalid value for {}: expected a non-negative integer, found {} {}",
                             key, number->get(), where(node.source()));
    }
    out = static_cast<std::uint64_t>(number->get());
    return success();
}

// Picks the reader and the target field by key name. Only the type is settled here (plus the sign
// of a count); whether a theme or separator is acceptable is decided later.
Status read_field(const toml::key& name, const toml::node& node, AppPreferences& out) {
    std::string_view key = name.str();
    if (key == "theme") return read_text(key, node, out.theme);
    if (key == "show_command_bar") return read_flag(key, node, out.show_command_bar);
    if (key == "show_rule_info") return read_flag(key, node, out.show_rule_info);
    if (key == "show_carriage_returns") return read_flag(key, node, out.show_carriage_returns);
    if (key == "item_marker") return read_text(key, node, out.item_marker);
    if (key == "autosave_minutes") return read_count(key, node, out.autosave_minutes);
    if (key == "confirm_destructive") return read_flag(key, node, out.confirm_destructive);
    if (key == "date_format") return read_text(key, node, out.date_format);
    if (key == "clock_24h") return read_flag(key, node, out.clock_24h);
    if (key == "decimal_separator") return read_text(key, node, out.decimal_separator);
    if (key == "thousands_separator") return read_text(key, node, out.thousands_separator);
    // Points at the key's own position, while the type errors above point at the value.
    return Error::format("unknown key {}, expected one of {} {}", quoted_form(key),
                         fmt::join(kPreferenceKeys, ", "), where(name.source()));
}

// The TOML reader's verdict on the text, under the strict rules of the file:
// only the eleven keys, each of its own type; a missing key keeps its default.
Result<AppPreferences> parse_preferences_text(std::string_view text) {
    toml::table table;
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& error) {
        return Error::format("{} {}", error.description(), where(error.source()));
    }
    AppPreferences preferences = default_preferences();
    // The table iterates in key order, not file order. With several bad entries, the one reported
    // is the first by name, which need not be the first in the file.
    for (auto&& [key, node] : table) {
        ZQ_TRY_STATUS(read_field(key, node, preferences));
    }
    return preferences;
}

template <std::size_t N>
bool is_one_of(std::string_view text, const std::array<std::string_view, N>& words) {
    // Exact match, case included: "Nord" is not "nord".
    for (auto word : words) {
        if (text == word) return true;
    }
    return false;
}

// One Unicode scalar value, whatever its byte length.
bool is_single_character(std::string_view text) {
    if (text.empty()) return false;
    auto decoded = decode_utf8(text, 0);
    // The first character must use up the whole text. The bullet U+2022 is three bytes and decodes
    // with length 3, so it passes; "ab" decodes with length 1 of 2 and fails, as does a letter
    // followed by a combining accent.
    return decoded.valid && decoded.length == text.size();
}

// A TOML basic string: quotes, backslashes and control characters escaped.
std::string toml_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    out += fmt::format("\\u{:04X}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string_view toml_flag(bool flag) { return flag ? "true" : "false"; }

// The view points into the environment itself, so it must be used before HOME is changed; callers
// here build a path from it at once.
std::optional<std::string_view> environment_home() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return std::nullopt;
    return std::string_view(home);
}

}  // namespace

AppPreferences default_preferences() { return AppPreferences{}; }

Result<std::filesystem::path> preferences_path_for_home(std::optional<std::string_view> home) {
    if (!home) return Error("HOME is not set; cannot locate user preferences");
    return std::filesystem::path(*home) / ".config" / "zelvor-quandrel" / "preferences.toml";
}

Result<std::filesystem::path> preferences_path() {
    return preferences_path_for_home(environment_home());
}

Result<LoadedPreferences> load_preferences_for_home(std::optional<std::string_view> home) {
    ZQ_TRY(auto path, preferences_path_for_home(home));
    struct stat status {};
    // stat follows links, so a link whose target is gone also yields the defaults. Whatever stat
    // does find goes to read_preferences_file, and its failure is passed on rather than replaced
    // by defaults.
    if (::stat(path.c_str(), &status) != 0) {
        return LoadedPreferences{default_preferences(), std::move(path)};
    }
    ZQ_TRY(auto preferences, read_preferences_file(path));
    return LoadedPreferences{std::move(preferences), std::move(path)};
}

Result<LoadedPreferences> load_preferences() {
    return load_preferences_for_home(environment_home());
}

Result<AppPreferences> read_preferences_file(const std::filesystem::path& path) {
    auto unreadable = [&](Error cause) {
        return std::move(cause).context(
            fmt::format("could not read preferences from {}", path.string()));
    };
    // Opened without waiting, so a FIFO at the path cannot hold up the start.
    auto file = open_file(path.string(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (!file) return unreadable(std::move(file).error());
    struct stat status {};
    // Asks the open descriptor, not the path, so the answer is about the very file that is read
    // below, even if the path has been replaced meanwhile.
    if (::fstat(file->get(), &status) != 0) return unreadable(Error(os_error_text(errno)));
    if (!S_ISREG(status.st_mode)) {
        return Error::format("could not read {}", path.string()).with_cause(kNotARegularFile);
    }
    auto content = read_all(file->get());
    if (!content) return unreadable(std::move(content).error());
    // Checked before parsing, so bad encoding is reported by byte offset, counted from 0. An empty
    // file passes (0 is not below 0) and parses to the defaults.
    if (auto offset = first_invalid_utf8_offset(*content); offset < content->size()) {
        return unreadable(Error(fmt::format("invalid UTF-8 at byte {}", offset)));
    }
    auto parsed = parse_preferences_text(*content);
    if (!parsed) {
        return std::move(parsed).error().context(fmt::format("invalid TOML in {}", path.string()));
    }
    ZQ_TRY_STATUS(validate_preferences(*parsed));
    return std::move(parsed).value();
}

Status validate_preferences(const AppPreferences& preferences) {
    if (!is_one_of(preferences.theme, kThemes)) {
        return Error("theme must be classic, mono, amber, greenscreen, nord, or catppuccin-mocha");
    }
    if (!is_one_of(preferences.date_format, kDateFormats)) {
        return Error("date format must be iso, us, european, or long");
    }
    if (!is_single_character(preferences.item_marker)) {
        return Error("item marker must be exactly one character");
    }
    // The value is unsigned, so only the upper end needs a check: 0 and 60 pass, 61 fails.
    if (preferences.autosave_minutes > 60) {
        return Error("autosave interval must be between 0 and 60 minutes");
    }
    if (!is_single_character(preferences.decimal_separator)) {
        return Error::format("{} must be exactly one character", "decimal separator");
    }
    if (!is_single_character(preferences.thousands_separator)) {
        return Error::format("{} must be exactly one character", "thousands separator");
    }
    // Compares the final values, defaults included. A file that sets only decimal_separator to ","
    // is refused, because the thousands separator is still ",".
    if (preferences.decimal_separator == preferences.thousands_separator) {
        return Error("decimal and thousands separators must be different");
    }
    return success();
}

// Writes every field, also those equal to their default. Names and value types must match what
// read_field accepts, or the saved file could not be loaded again.
std::string preferences_file_text(const AppPreferences& p) {
    std::string text(kFileHeader);
    text += fmt::format("theme = {}\n", toml_string(p.theme));
    text += fmt::format("show_command_bar = {}\n", toml_flag(p.show_command_bar));
    text += fmt::format("show_rule_info = {}\n", toml_flag(p.show_rule_info));
    text += fmt::format("show_carriage_returns = {}\n", toml_flag(p.show_carriage_returns));
    text += fmt::format("item_marker = {}\n", toml_string(p.item_marker));
    text += fmt::format("autosave_minutes = {}\n", p.autosave_minutes);
    text += fmt::format("confirm_destructive = {}\n", toml_flag(p.confirm_destructive));
    text += fmt::format("date_format = {}\n", toml_string(p.date_format));
    text += fmt::format("clock_24h = {}\n", toml_flag(p.clock_24h));
    text += fmt::format("decimal_separator = {}\n", toml_string(p.decimal_separator));
    text += fmt::format("thousands_separator = {}\n", toml_string(p.thousands_separator));
    return text;
}

Status save_preferences(const AppPreferences& preferences, const std::filesystem::path& path) {
    // Comes first, so refused preferences leave no new folder or file behind.
    ZQ_TRY_STATUS(validate_preferences(preferences));

    auto folder = path.parent_path();
    // A bare file name has no parent folder, and there is nothing to create.
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // Tests the error code, not the return value: create_directories also returns false when
        // the folder already exists.
        if (error) {
            return Error(error.message())
                .context(fmt::format("could not create {}", folder.string()));
        }
    }

    // Written by hand: every value has passed validation, so this cannot fail.
    std::string content = preferences_file_text(preferences);

    // A link at the path keeps pointing where it did: its target is replaced.
    auto target = find_replaced_file(path.string());
    // Turns an unsuitable target into an error, so that it and a failed lookup leave through the
    // same return below.
    if (target && !target->replaceable()) target = Error(kNotARegularFile);
    if (!target) {
        return std::move(target).error().context(
            fmt::format("could not replace {}", path.string()));
    }

    // A file of its own beside the target, so two programs saving at once never
    // write into one file, and no link planted at its name is followed.
    auto replacement = ReplacementFile::create(*target);
    if (!replacement) {
        // No temporary name to report: the file that could not be written is the target.
        return std::move(replacement)
            .error()
            .context(fmt::format("could not write {}", target->path));
    }
    // The lambda gathers both steps into one status: a failed write returns from the lambda only,
    // and the context is added below.
    auto written = [&]() -> Status {
        ZQ_TRY_STATUS(replacement->write(content));
        return replacement->finish_writing();
    }();
    if (!written) {
        return std::move(written).error().context(
            fmt::format("could not write {}", replacement->temporary_path()));
    }
    // Last step, once the content is completely written: a failure before this point returns
    // without the target having been replaced.
    if (auto renamed = replacement->commit(); !renamed) {
        return std::move(renamed).error().context(
            fmt::format("could not replace {}", path.string()));
    }
    return success();
}

}  // namespace zq
