#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/settings_form_kind.hpp"
#include "util/error.hpp"

namespace zq {

// One entry of a form row's choice list: the label shown and the value that
// choosing it puts into the row.
struct SettingChoice {
    std::string_view label;
    std::string_view value;

    bool operator==(const SettingChoice&) const = default;
};

// The fixed choices of one row of the preferences or document-settings form;
// none for a row that is typed freely and for the category and view forms.
std::optional<std::vector<SettingChoice>> setting_choices(SettingsFormKind kind,
                                                          std::size_t row);

// The strict yes/no reader of the settings forms: after trimming and
// lower-casing, "1", "y", "yes", "on", "true" are true and "0", "n", "no",
// "off", "false" false; anything else fails with "expected yes or no, got {}"
// carrying the text as typed.
Result<bool> parse_settings_flag(std::string_view text);

// The lenient reader of the category and view forms: "y", "1", "on", "yes",
// "true" after trimming and lower-casing; everything else is false.
bool is_truthy(std::string_view text);

// "yes" or "no".
std::string_view yes_no_word(bool value);

// A single blank shown as the word "space"; any other text unchanged.
std::string space_word(std::string_view text);

// The word "space" in any ASCII case (exactly those five letters) read back as a
// single blank; any other text unchanged.
std::string parse_space_word(std::string_view text);

}  // namespace zq
