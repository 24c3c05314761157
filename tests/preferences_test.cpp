/*
 * Checks the user preferences from finding their file through reading and validation to saving.
 * Reading checks the text as TOML and then the values; loading through a home folder also turns a
 * missing file into defaults. Saving validates first, creates folders, follows links to the real
 * target and replaces it as a whole. The tests work in temporary folders and compare exact
 * messages and bytes, and some run the calls in child processes to catch blocking or to save from
 * two processes at once.
 */
#include "preferences.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zq {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The exact text of a saved default record. Reading it must give the defaults and saving the
// defaults must give these bytes, so a new key or a changed order has to be reflected here.
const std::string kDefaultFile =
    "# Zelvor Quandrel user preferences\n"
    "theme = \"classic\"\n"
    "show_command_bar = true\n"
    "show_rule_info = true\n"
    "show_carriage_returns = false\n"
    "item_marker = \"\u2022\"\n"
    "autosave_minutes = 5\n"
    "confirm_destructive = true\n"
    "date_format = \"iso\"\n"
    "clock_24h = true\n"
    "decimal_separator = \".\"\n"
    "thousands_separator = \",\"\n";

// Replaces any earlier content. Binary mode keeps the bytes as given, and the stream closes on
// return, so a following read sees the whole text. The folder must already exist.
void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Reads the bytes unchanged; a file that cannot be opened gives an empty text, which then fails
// the comparison in the caller.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Starts from the defaults, so a test names only the fields that differ.
AppPreferences with(const std::function<void(AppPreferences&)>& change) {
    AppPreferences preferences = default_preferences();
    change(preferences);
    return preferences;
}

TEST(Preferences, DefaultsAreTheDocumentedOnes) {
    auto p = default_preferences();
    EXPECT_EQ(p.theme, "classic");
    EXPECT_TRUE(p.show_command_bar);
    EXPECT_TRUE(p.show_rule_info);
    EXPECT_FALSE(p.show_carriage_returns);
    EXPECT_EQ(p.item_marker, "\u2022");
    EXPECT_EQ(p.autosave_minutes, 5u);
    EXPECT_TRUE(p.confirm_destructive);
    EXPECT_EQ(p.date_format, "iso");
    EXPECT_TRUE(p.clock_24h);
    EXPECT_EQ(p.decimal_separator, ".");
    EXPECT_EQ(p.thousands_separator, ",");
    // The defaults must pass validation themselves, since saving refuses a record that does not.
    EXPECT_TRUE(validate_preferences(p).ok());
}

TEST(Preferences, PathComesFromHome) {
    EXPECT_EQ(*preferences_path_for_home("/home/ada"),
              fs::path("/home/ada/.config/zelvor-quandrel/preferences.toml"));
    // An empty home counts as set and gives a relative path; only an absent one is an error.
    EXPECT_EQ(*preferences_path_for_home(""), fs::path(".config/zelvor-quandrel/preferences.toml"));
    EXPECT_EQ(preferences_path_for_home(std::nullopt).error().message(),
              "HOME is not set; cannot locate user preferences");
    EXPECT_EQ(load_preferences_for_home(std::nullopt).error().message(),
              "HOME is not set; cannot locate user preferences");

    // The environment reader agrees with the explicit form.
    const char* home = std::getenv("HOME");
    auto from_environment = preferences_path();
    auto explicit_form =
        preferences_path_for_home(home ? std::optional<std::string_view>(home) : std::nullopt);
    // Both forms must agree on failure too, so the test holds whether or not HOME is set where it
    // runs.
    ASSERT_EQ(from_environment.ok(), explicit_form.ok());
    if (from_environment.ok()) {
        EXPECT_EQ(*from_environment, *explicit_form);
    }
}

// One file text with its outcome. An empty message means the text must read as the expected
// record; otherwise reading must fail with that message. An empty cause_part then means that the
// error has no cause at all.
struct FileCase {
    const char* name;
    std::string text;
    // Either the record read...
    AppPreferences expected;
    // ...or the exact message, and some words of its first cause for TOML errors.
    std::string message = {};
    std::string cause_part = {};
};

TEST(Preferences, ReadsFileTextsStrictly) {
    TempDir dir;
    const auto path = dir.path() / "preferences.toml";
    const std::string invalid_toml = "invalid TOML in " + path.string();
    const auto defaults = default_preferences();
    // Keys left out keep their defaults, so setting only the decimal separator to a comma collides
    // with the default thousands separator. Failures come from two stages: text that does not
    // parse, an unknown key or a wrong type gives the invalid TOML message with one cause, while a
    // well-typed but unacceptable value gives the validation message alone. So -1 fails in the
    // first stage and 61 in the second. Two empty separators are reported for their length, not
    // for being equal.
    const std::vector<FileCase> cases = {
        {"empty file", "", defaults},
        {"only comments", "# nothing here\n\n   # still nothing\n", defaults},
        {"the saved default file", kDefaultFile, defaults},
        {"only the theme", "theme = \"nord\"\n", with([](auto& p) { p.theme = "nord"; })},
        {"every field",
         "clock_24h = false\ntheme = \"catppuccin-mocha\"\nshow_command_bar = false\n"
         "show_rule_info = false\nshow_carriage_returns = true\nitem_marker = \"\u25c6\"\n"
         "autosave_minutes = 0\nconfirm_destructive = false\ndate_format = \"long\"\n"
         "decimal_separator = \",\"\nthousands_separator = \".\"\n",
         with([](auto& p) {
             p.theme = "catppuccin-mocha";
             p.show_command_bar = p.show_rule_info = p.confirm_destructive = p.clock_24h = false;
             p.show_carriage_returns = true;
             p.item_marker = "\u25c6";
             p.autosave_minutes = 0;
             p.date_format = "long";
             p.decimal_separator = ",";
             p.thousands_separator = ".";
         })},
        {"autosave 60", "autosave_minutes = 60", with([](auto& p) { p.autosave_minutes = 60; })},
        {"autosave 61",
         "autosave_minutes = 61",
         {},
         "autosave interval must be between 0 and 60 minutes"},
        {"autosave -1",
         "autosave_minutes = -1",
         {},
         invalid_toml,
         "expected a non-negative integer, found -1"},
        {"autosave 2.5",
         "autosave_minutes = 2.5",
         {},
         invalid_toml,
         "expected a non-negative integer, found a floating-point number"},
        {"autosave quoted",
         "autosave_minutes = \"5\"",
         {},
         invalid_toml,
         "expected a non-negative integer, found a string"},
        {"flag quoted", "clock_24h = \"true\"", {}, invalid_toml, "expected a boolean"},
        {"text as number", "item_marker = 1", {}, invalid_toml, "expected a string"},
        {"capital key",
         "Theme = \"nord\"",
         {},
         invalid_toml,
         "unknown key \"Theme\", expected one of theme, show_command_bar, show_rule_info, "
         "show_carriage_returns, item_marker, autosave_minutes, confirm_destructive, "
         "date_format, clock_24h, decimal_separator, thousands_separator"},
        {"nested table", "[extra]\nx = 1\n", {}, invalid_toml, "unknown key \"extra\""},
        {"known key as table", "[theme]\n", {}, invalid_toml, "found a table"},
        {"key twice", "theme = \"nord\"\ntheme = \"mono\"\n", {}, invalid_toml, "theme"},
        {"not TOML", "theme = \n", {}, invalid_toml, "line 1"},
        {"theme capitalised",
         "theme = \"Nord\"",
         {},
         "theme must be classic, mono, amber, greenscreen, nord, or catppuccin-mocha"},
        {"theme with blank",
         "theme = \" nord\"",
         {},
         "theme must be classic, mono, amber, greenscreen, nord, or catppuccin-mocha"},
        {"date format",
         "date_format = \"ISO\"",
         {},
         "date format must be iso, us, european, or long"},
        {"empty marker", "item_marker = \"\"", {}, "item marker must be exactly one character"},
        {"two-character marker",
         "item_marker = \"**\"",
         {},
         "item marker must be exactly one character"},
        {"same separators",
         "decimal_separator = \",\"",
         {},
         "decimal and thousands separators must be different"},
        {"empty decimal separator",
         "decimal_separator = \"\"\nthousands_separator = \"\"",
         {},
         "decimal separator must be exactly one character"},
        {"empty thousands separator",
         "thousands_separator = \"\"",
         {},
         "thousands separator must be exactly one character"},
        {"first failure wins",
         "item_marker = \"\"\ndate_format = \"x\"\ntheme = \"x\"\n",
         {},
         "theme must be classic, mono, amber, greenscreen, nord, or catppuccin-mocha"},
        {"second check before third",
         "item_marker = \"\"\ndate_format = \"x\"\n",
         {},
         "date format must be iso, us, european, or long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is used for each case; writing replaces the text of the case before.
        write_file(path, c.text);
        auto result = read_preferences_file(path);
        if (c.message.empty()) {
            // Stops on a failed read, because the result is dereferenced next.
            ASSERT_TRUE(result.ok()) << result.error().chain_text();
            EXPECT_EQ(*result, c.expected);
            continue;
        }
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message(), c.message);
        if (c.cause_part.empty()) {
            EXPECT_TRUE(result.error().causes().empty());
        } else {
            ASSERT_EQ(result.error().causes().size(), 1u);
            // Only part of the cause is compared, so the wording around it may change.
            EXPECT_NE(result.error().causes()[0].find(c.cause_part), std::string::npos)
                << result.error().causes()[0];
        }
    }
}

TEST(Preferences, ValidationChecksInOrder) {
    struct Case {
        AppPreferences preferences;
        std::string message;
    };
    // A character is counted by code point, not by byte: one no-break space takes two bytes in
    // UTF-8 and is accepted. The bytes E2 97 are only the start of a three-byte character and are
    // refused. In the case with two wrong fields, the autosave interval is reported before the
    // separator.
    const std::vector<Case> cases = {
        {with([](auto& p) { p.item_marker = "\u25c6"; }), ""},
        {with([](auto& p) { p.item_marker = "\xe2\x97"; }),
         "item marker must be exactly one character"},
        {with([](auto& p) {
             p.autosave_minutes = 61;
             p.decimal_separator = "";
         }),
         "autosave interval must be between 0 and 60 minutes"},
        {with([](auto& p) { p.thousands_separator = "\u00a0\u00a0"; }),
         "thousands separator must be exactly one character"},
        {with([](auto& p) { p.thousands_separator = "\u00a0"; }), ""},
    };
    for (const auto& c : cases) {
        auto status = validate_preferences(c.preferences);
        // A successful status is turned into an empty text, so accepted and refused records share
        // one comparison.
        EXPECT_EQ(status.ok() ? std::string() : status.error().message(), c.message);
    }
}

TEST(Preferences, ReportsFilesThatCannotBeRead) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<fs::path()> prepare;
        std::string cause;
    };
    const std::vector<Case> cases = {
        {"missing", [&] { return dir.path() / "missing.toml"; }, "No such file or directory"},
        {"not UTF-8",
         [&] {
             // The byte E9 is followed by a line end, so it cannot be part of a UTF-8 character.
             // The first line takes 18 bytes and "# caf" five more, which puts it at offset 23,
             // counted from zero.
             write_file(dir.path() / "latin1.toml", "theme = \"classic\"\n# caf\xe9\n");
             return dir.path() / "latin1.toml";
         },
         "invalid UTF-8 at byte 23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the preparation first, as it may have to create the file whose path it returns.
        auto path = c.prepare();
        auto result = read_preferences_file(path);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message(), "could not read preferences from " + path.string());
        EXPECT_EQ(result.error().causes(), std::vector<std::string>{c.cause});
    }
}

TEST(Preferences, ReportsAFileWithoutReadPermission) {
    // Root reads any file whatever its mode; the folder case above covers a
    // failing read there.
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    TempDir dir;
    auto path = dir.path() / "preferences.toml";
    // The file is written before its mode is cleared, so what fails afterwards is opening it and
    // not its content.
    write_file(path, kDefaultFile);
    ::chmod(path.c_str(), 0);
    auto result = read_preferences_file(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message(), "could not read preferences from " + path.string());
    EXPECT_EQ(result.error().causes(), std::vector<std::string>{"Permission denied"});
}

TEST(Preferences, LoadsDefaultsWhenTheFileHasNoStatus) {
    TempDir dir;
    // Unlike reading a named file, loading for a home treats a missing file as success with
    // defaults, and still reports the path where it would be.
    auto loaded = load_preferences_for_home(dir.path().string());
    ASSERT_TRUE(loaded.ok()) << loaded.error().chain_text();
    EXPECT_EQ(loaded->preferences, default_preferences());
    EXPECT_EQ(loaded->path, dir.path() / ".config/zelvor-quandrel/preferences.toml");
    // Loading must not create the folders; that is left to saving.
    EXPECT_FALSE(fs::exists(dir.path() / ".config"));

    // A HOME that is a file: a folder on the way is not a folder.
    write_file(dir.path() / "plain", "");
    // The path runs through a plain file, so looking it up fails in another way than a missing
    // name does, yet it also counts as having no preferences.
    auto through_file = load_preferences_for_home((dir.path() / "plain").string());
    ASSERT_TRUE(through_file.ok());
    EXPECT_EQ(through_file->preferences, default_preferences());
}

TEST(Preferences, LoadsAnExistingFileAndItsErrors) {
    TempDir dir;
    auto path = *preferences_path_for_home(dir.path().string());
    fs::create_directories(path.parent_path());
    write_file(path, "theme = \"amber\"\n");
    auto loaded = load_preferences_for_home(dir.path().string());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->preferences.theme, "amber");
    EXPECT_EQ(loaded->path, path);

    write_file(path, "theme = \"pink\"\n");
    // A file that exists but holds a refused value is an error; it does not fall back to the
    // defaults.
    EXPECT_EQ(load_preferences_for_home(dir.path().string()).error().message(),
              "theme must be classic, mono, amber, greenscreen, nord, or catppuccin-mocha");

    fs::remove(path);
    // A folder at the path does exist, so it must be reported and not be treated as a missing
    // file.
    fs::create_directory(path);
    EXPECT_EQ(load_preferences_for_home(dir.path().string()).error().message(),
              "could not read " + path.string());
}

// Runs `body` in a child process that an alarm ends after a while, so a call
// that blocks fails the test instead of hanging it. The child's exit status,
// or -1 when it did not exit by itself.
int run_in_child(const std::function<int()>& body) {
    pid_t child = ::fork();
    // The child leaves through _exit, so it never returns into the test runner and does not flush
    // output buffers copied from the parent. An alarm that fires ends it by signal.
    if (child == 0) {
        ::alarm(20);
        ::_exit(body());
    }
    int status = 0;
    // The order matters: waitpid fills status before WIFEXITED looks at it. A failed fork, a
    // failed wait and an end by signal all give -1, which no body here returns.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(Preferences, APathThatIsNotARegularFileIsRefusedWithoutWaiting) {
    TempDir dir;
    auto path = *preferences_path_for_home(dir.path().string());
    fs::create_directories(path.parent_path());
    // Each step puts something other than a regular file at the path, directly or behind a link,
    // so the check has to look at what the link leads to.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"a folder", [&] { fs::create_directory(path); }},
        // Opening a FIFO for reading waits for a writer unless told not to.
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a FIFO",
         [&] {
             ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
             fs::create_symlink(dir.path() / "fifo", path);
         }},
        {"a link to a device", [&] { fs::create_symlink("/dev/null", path); }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        // Clears what the previous case left. remove_all deletes a link itself and not its target,
        // so /dev/null is untouched.
        fs::remove_all(path);
        fs::remove_all(dir.path() / "fifo");
        prepare();
        // Failed expectations inside the child would not reach the parent's test result, so the
        // body returns a number instead: 1 for an unexpected success, 2 for a wrong message, 3 for
        // a wrong cause and 0 when all is as expected.
        const int outcome = run_in_child([&] {
            auto loaded = load_preferences_for_home(dir.path().string());
            if (loaded.ok()) return 1;
            if (loaded.error().message() != "could not read " + path.string()) return 2;
            if (loaded.error().causes() != std::vector<std::string>{"not a regular file"}) {
                return 3;
            }
            return 0;
        });
        // A result of -1 means the load was still waiting when the alarm ended the child, or that
        // the child could not be run.
        EXPECT_EQ(outcome, 0);
    }
}

TEST(Preferences, SavesTheFileByteForByte) {
    TempDir dir;
    auto path = dir.path() / "preferences.toml";
    ASSERT_TRUE(save_preferences(default_preferences(), path).ok());
    EXPECT_EQ(read_file(path), kDefaultFile);
    // Only the file itself is left: no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Characters that TOML strings must escape still read back as themselves.
    const std::vector<AppPreferences> records = {
        with([](auto& p) {
            p.theme = "greenscreen";
            p.show_rule_info = false;
            p.item_marker = "\"";
            p.autosave_minutes = 60;
            p.decimal_separator = "\\";
            p.thousands_separator = "\t";
        }),
        with([](auto& p) {
            p.item_marker = "\x7f";
            p.decimal_separator = "\x01";
            p.thousands_separator = "\u00a0";
            p.date_format = "european";
        }),
    };
    // Each record is saved over the one before, so the read back also shows that nothing of the
    // old text is left.
    for (const auto& record : records) {
        ASSERT_TRUE(save_preferences(record, path).ok());
        auto back = read_preferences_file(path);
        ASSERT_TRUE(back.ok()) << back.error().chain_text();
        EXPECT_EQ(*back, record);
    }
    // Fixes the escapes themselves, which the round trip alone would not: the quote, the backslash
    // and the tab each become a backslash and one more character.
    EXPECT_EQ(preferences_file_text(records[0]),
              "# Zelvor Quandrel user preferences\n"
              "theme = \"greenscreen\"\n"
              "show_command_bar = true\n"
              "show_rule_info = false\n"
              "show_carriage_returns = false\n"
              "item_marker = \"\\\"\"\n"
              "autosave_minutes = 60\n"
              "confirm_destructive = true\n"
              "date_format = \"iso\"\n"
              "clock_24h = true\n"
              "decimal_separator = \"\\\\\"\n"
              "thousands_separator = \"\\t\"\n");
}

TEST(Preferences, SavingCreatesMissingFolders) {
    TempDir dir;
    auto path = *preferences_path_for_home(dir.path().string());
    auto record = with([](auto& p) { p.theme = "mono"; });
    // Neither .config nor the folder below it exists yet; saving has to make both before it can
    // write.
    ASSERT_TRUE(save_preferences(record, path).ok());
    EXPECT_TRUE(fs::is_directory(dir.path() / ".config"));
    EXPECT_TRUE(fs::is_directory(dir.path() / ".config/zelvor-quandrel"));
    EXPECT_EQ(read_file(path), preferences_file_text(record));
    auto loaded = load_preferences_for_home(dir.path().string());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->preferences, record);
}

TEST(Preferences, SavingInvalidPreferencesWritesNothing) {
    TempDir dir;
    auto path = *preferences_path_for_home(dir.path().string());
    auto status = save_preferences(with([](auto& p) { p.autosave_minutes = 90; }), path);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "autosave interval must be between 0 and 60 minutes");
    EXPECT_TRUE(status.error().causes().empty());
    // Not even .config is there: validation comes before the folders are created, so a refused
    // record leaves no trace on disk.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Preferences, SavingReportsTheFailingStep) {
    TempDir dir;
    // The parent folder is a file.
    write_file(dir.path() / "blocker", "");
    auto blocked = dir.path() / "blocker" / "preferences.toml";
    auto status = save_preferences(default_preferences(), blocked);
    ASSERT_FALSE(status.ok());
    // The message names the folder that could not be made, not the file that was to go into it.
    EXPECT_EQ(status.error().message(), "could not create " + (dir.path() / "blocker").string());
    EXPECT_EQ(status.error().causes().size(), 1u);

    // The temporary file cannot be written: the path is a link into a folder
    // that does not exist.
    auto path = dir.path() / "preferences.toml";
    // The link text is relative and resolves from the folder that holds the link, so the error
    // names gone/preferences.toml below the temporary folder.
    fs::create_symlink("gone/preferences.toml", path);
    status = save_preferences(default_preferences(), path);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(),
              "could not write " + (dir.path() / "gone/preferences.toml").string());
    EXPECT_EQ(status.error().causes(), std::vector<std::string>{"No such file or directory"});
    EXPECT_TRUE(fs::is_symlink(path));
    // Removes the link itself, since the next step needs a real folder at this path.
    fs::remove(path);

    // The target is not a regular file: it is left alone and nothing is written.
    fs::create_directories(path / "inside");
    status = save_preferences(default_preferences(), path);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), "could not replace " + path.string());
    EXPECT_EQ(status.error().causes(), std::vector<std::string>{"not a regular file"});
    // The folder inside shows that the refused target kept its content.
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before the comparison. Any
    // temporary file from the failed saves would appear here as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocker", "preferences.toml"}));
}

// Follows links, so for a link it gives the mode of the target. The mask removes the file type
// bits and keeps the permission bits with the set-id and sticky bits.
mode_t mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(Preferences, SavingKeepsThePermissionBitsOfTheOldFile) {
    TempDir dir;
    auto path = dir.path() / "preferences.toml";
    write_file(path, kDefaultFile);
    // The last mode has no write permission: such a file must still be replaced, and the new one
    // must be read-only again.
    for (mode_t mode : {0600, 0640, 0444}) {
        ::chmod(path.c_str(), mode);
        ASSERT_TRUE(save_preferences(with([](auto& p) { p.theme = "nord"; }), path).ok());
        EXPECT_EQ(mode_of(path), mode);
    }
    // A new file gets the usual bits of a new file.
    const mode_t old_mask = ::umask(022);
    // With the old file gone there is no mode to carry over.
    fs::remove(path);
    ASSERT_TRUE(save_preferences(default_preferences(), path).ok());
    ::umask(old_mask);
    EXPECT_EQ(mode_of(path), 0644u);
}

TEST(Preferences, SavingThroughALinkReplacesItsTarget) {
    TempDir dir;
    auto path = *preferences_path_for_home(dir.path().string());
    fs::create_directories(path.parent_path());
    fs::create_directories(dir.path() / "dotfiles");
    auto target = dir.path() / "dotfiles" / "zq.toml";
    write_file(target, kDefaultFile);
    ::chmod(target.c_str(), 0600);
    // A chain of two links, the first one relative to its own folder.
    fs::create_symlink(target, dir.path() / "dotfiles" / "current.toml");
    // The two steps up lead from the preferences folder past .config to the temporary folder. From
    // there the chain goes through current.toml to zq.toml.
    fs::create_symlink("../../dotfiles/current.toml", path);
    auto record = with([](auto& p) { p.theme = "amber"; });
    ASSERT_TRUE(save_preferences(record, path).ok());
    // Both links must survive; replacing the path itself would turn the first link into a plain
    // file and leave the target with its old text.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dotfiles" / "current.toml"));
    EXPECT_EQ(read_file(target), preferences_file_text(record));
    // The kept mode is that of the target at the end of the chain.
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_EQ(load_preferences_for_home(dir.path().string())->preferences, record);
    // The temporary file was made beside the target, and nothing stays behind.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(dir.path() / "dotfiles"), fs::directory_iterator()),
        2);
    // The folder of the first link holds only that link.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);

    // A link that points nowhere yet gets its file.
    fs::remove(target);
    // Both links remain while their target is gone, so saving has to create zq.toml at the end of
    // the chain.
    ASSERT_TRUE(save_preferences(default_preferences(), path).ok());
    EXPECT_EQ(read_file(target), kDefaultFile);
    EXPECT_TRUE(fs::is_symlink(path));
}

TEST(Preferences, APlantedLinkAtTheOldTemporaryNameIsNotFollowed) {
    TempDir dir;
    auto path = dir.path() / "preferences.toml";
    auto victim = dir.path() / "victim";
    write_file(victim, "keep me");
    // Opening this fixed name for writing would follow the link and overwrite the victim's text,
    // so a save must not write its temporary file through it.
    fs::create_symlink(victim, dir.path() / "preferences.toml.tmp");
    ASSERT_TRUE(save_preferences(default_preferences(), path).ok());
    EXPECT_EQ(read_file(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.path() / "preferences.toml.tmp"));
    EXPECT_EQ(read_file(path), kDefaultFile);
    // The path had no file before; it must become a regular one and not take over the link.
    EXPECT_FALSE(fs::is_symlink(path));
}

TEST(Preferences, TwoProgramsSavingAtOnceNeverLeaveAHalfWrittenOrMissingFile) {
    TempDir dir;
    auto path = dir.path() / "preferences.toml";
    // Records of different lengths, so a mix of two writes cannot read as either.
    const AppPreferences first = with([](auto& p) { p.theme = "nord"; });
    const AppPreferences second = with([](auto& p) {
        p.theme = "catppuccin-mocha";
        p.date_format = "european";
        p.item_marker = "◆";
    });
    // Saved before the children start, so the first read in the parent already finds a file.
    ASSERT_TRUE(save_preferences(default_preferences(), path).ok());
    constexpr int kSaves = 300;
    std::vector<pid_t> children;
    for (const AppPreferences* record : {&first, &second}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // A child must leave through _exit; otherwise it would go on with the loop and the rest of
        // the test as a second parent. It ends with 1 at the first save that fails.
        if (child == 0) {
            for (int i = 0; i < kSaves; ++i) {
                if (!save_preferences(*record, path).ok()) ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    // The parent reads while the children save: every read finds a whole file.
    std::size_t reads = 0;
    std::size_t running = children.size();
    // The value -1 marks a child that has not been collected yet; exit statuses are never
    // negative.
    std::vector<int> statuses(children.size(), -1);
    while (running > 0) {
        auto read = read_preferences_file(path);
        ASSERT_TRUE(read.ok()) << read.error().chain_text();
        // The default record is still possible until one of the children finishes its first save.
        // A mixture of two records would match none of the three.
        EXPECT_TRUE(*read == default_preferences() || *read == first || *read == second);
        ++reads;
        for (std::size_t i = 0; i < children.size(); ++i) {
            int status = 0;
            // WNOHANG makes waitpid return at once with 0 while the child still runs, so the
            // parent keeps reading. A child already collected is skipped, because waiting for it
            // again would fail.
            if (statuses[i] == -1 && ::waitpid(children[i], &status, WNOHANG) == children[i]) {
                // A child ended by a signal has no exit status and gets 128, which fails the
                // comparison with zeros after the loop.
                statuses[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
                --running;
            }
        }
    }
    EXPECT_EQ(statuses, (std::vector<int>{0, 0}));
    EXPECT_GT(reads, 0u);
    auto last = read_preferences_file(path);
    ASSERT_TRUE(last.ok());
    // Both children have saved at least once by now, so the default record is no longer
    // acceptable; which of the two wins is left open.
    EXPECT_TRUE(*last == first || *last == second);
    // After 600 saves in total only the preferences file remains, so each temporary file was
    // renamed or removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zq
