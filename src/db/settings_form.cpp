/*
 * Maps a form kind and row number to the fixed answers that row offers, and converts between the
 * words in a row and the values they stand for. `setting_choices` picks one of two tables by form
 * kind, and an empty optional tells the caller that the row has no list. Both flag readers accept
 * the same words for true and part ways on the rest: one reports an error, the other settles for
 * false. `space_word` and `parse_space_word` are a pair that makes a lone blank visible and turns
 * it back.
 */
#include "db/settings_form.hpp"

#include <fmt/format.h>

#include "util/unicode.hpp"

namespace zq {

namespace {

// One list is built on the first call and shared; returning it through the optional copies it, so
// callers can't alter it. Its values are words that `parse_settings_flag` accepts.
const std::vector<SettingChoice>& yes_no_choices() {
    static const std::vector<SettingChoice> choices{{"Yes", "yes"}, {"No", "no"}};
    return choices;
}

// Rows are matched by number alone, so moving or inserting a form row means renumbering these
// cases too.
std::optional<std::vector<SettingChoice>> preference_choices(std::size_t row) {
    switch (row) {
        case 0:
            return std::vector<SettingChoice>{
                {"Classic — Brixa-inspired blue", "classic"},
                {"Mono — grayscale", "mono"},
                {"Amber — warm dark", "amber"},
                {"Greenscreen — muted phosphor green", "greenscreen"},
                {"Nord — arctic blue dark", "nord"},
                {"Catppuccin Mocha — cozy pastel dark", "catppuccin-mocha"},
            };
        case 1:  // show_command_bar
        case 2:  // show_rule_info
        case 3:  // show_carriage_returns
        case 6:  // confirm_destructive
        case 8:  // clock_24h
            return yes_no_choices();
        case 7:
            return std::vector<SettingChoice>{
                {"ISO — 2026-08-16", "iso"},
                {"US — 08/16/2026", "us"},
                {"European — 16/08/2026", "european"},
                {"Long — 16 Aug 2026", "long"},
            };
        default:
            return std::nullopt;
    }
}

// Numbered separately from the preferences: row 3 is a yes/no answer there but keep or trash here.
std::optional<std::vector<SettingChoice>> document_setting_choices(std::size_t row) {
    switch (row) {
        case 1:   // backup_on_open
        case 4:   // automatic_filing
        case 12:  // report_headers
            return yes_no_choices();
        case 2:
            return std::vector<SettingChoice>{
                {"On demand", "on-demand"},
                {"On close", "on-close"},
                {"End of day", "end-of-day"},
                {"Immediately", "immediate"},
            };
        case 3:
            return std::vector<SettingChoice>{
                {"Keep completed items", "keep"},
                {"Move them to Trash", "trash"},
            };
        case 5:
            return std::vector<SettingChoice>{
                {"Year / month / day", "ymd"},
                {"Month / day / year", "mdy"},
                {"Day / month / year", "dmy"},
            };
        case 6:
            return std::vector<SettingChoice>{{"Monday", "monday"}, {"Sunday", "sunday"}};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<SettingChoice>> setting_choices(SettingsFormKind kind,
                                                          std::size_t row) {
    switch (kind) {
        case SettingsFormKind::Preferences:
            return preference_choices(row);
        case SettingsFormKind::DocumentSettings:
            return document_setting_choices(row);
        // Naming these kinds instead of using a default lets a compiler warn when a new kind is
        // left out.
        case SettingsFormKind::Category:
        case SettingsFormKind::View:
            break;
    }
    return std::nullopt;
}

Result<bool> parse_settings_flag(std::string_view text) {
    // " Yes " becomes "yes" and passes; empty text matches neither list and ends in the error.
    const std::string word = to_lower(trim(text));
    if (word == "1" || word == "y" || word == "yes" || word == "on" || word == "true") return true;
    if (word == "0" || word == "n" || word == "no" || word == "off" || word == "false") {
        return false;
    }
    return Error::format("expected yes or no, got {}", text);
}

bool is_truthy(std::string_view text) {
    // Empty text or "maybe" yields false here, so use this reader only where a failure needn't be
    // reported.
    const std::string word = to_lower(trim(text));
    return word == "y" || word == "1" || word == "on" || word == "yes" || word == "true";
}

std::string_view yes_no_word(bool value) { return value ? "yes" : "no"; }

std::string space_word(std::string_view text) {
    // Two blanks or an empty text aren't equal to " " and pass through as they are.
    if (text == " ") return "space";
    return std::string(text);
}

std::string parse_space_word(std::string_view text) {
    if (nocase_equal(text, "space")) return " ";
    return std::string(text);
}

}  // namespace zq
