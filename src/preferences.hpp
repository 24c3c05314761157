#pragma once

#include "util/error.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

// The per-user settings of the interactive session, in the key order of the
// preferences file and the row order of the Preferences form.
struct AppPreferences {
    std::string theme = "classic";
    bool show_command_bar = true;
    bool show_rule_info = true;
    bool show_carriage_returns = false;
    std::string item_marker = "\u2022";
    std::uint64_t autosave_minutes = 5;
    bool confirm_destructive = true;
    std::string date_format = "iso";
    bool clock_24h = true;
    std::string decimal_separator = ".";
    std::string thousands_separator = ",";

    bool operator==(const AppPreferences&) const = default;
};

struct LoadedPreferences {
    AppPreferences preferences;
    // Where a later save writes, also when the defaults were used.
    std::filesystem::path path;
};

AppPreferences default_preferences();

// `$HOME/.config/zelvor-quandrel/preferences.toml` for the given HOME value
// (nullopt when HOME is not set).
Result<std::filesystem::path> preferences_path_for_home(std::optional<std::string_view> home);
// The same for the HOME of this process's environment.
Result<std::filesystem::path> preferences_path();

// The file's preferences, or the defaults when the file has no status (missing,
// or a folder on the way cannot be searched); nothing is created.
Result<LoadedPreferences> load_preferences_for_home(std::optional<std::string_view> home);
// The same for the HOME of this process's environment.
Result<LoadedPreferences> load_preferences();

// Reads, parses and validates one preferences file. A path that is not a regular
// file (a folder, a FIFO, a device) is refused without waiting on it.
Result<AppPreferences> read_preferences_file(const std::filesystem::path& path);

// The first failing check, in a fixed order, or success.
Status validate_preferences(const AppPreferences& preferences);

// The whole file text as saved: a comment line, then one `key = value` line per field.
std::string preferences_file_text(const AppPreferences& preferences);

// Validates, creates the missing folders, writes a uniquely named temporary file
// beside the target (created exclusively, never through a link, with the old file's
// permission bits), flushes it to disk and renames it over the target, so a reader
// never sees a half-written or missing file, also while another program saves. When
// the path is a link, the file it points to is replaced; a target that is not a
// regular file is refused.
Status save_preferences(const AppPreferences& preferences, const std::filesystem::path& path);

}  // namespace zq
