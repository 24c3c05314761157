#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/presets/preset_kind.hpp"

namespace zq {

// The constant content of an example workspace, as plain data. Kind words
// (category kind, view kind) are kept as the texts that are stored, so the
// writer checks and stores them exactly as given. Every list keeps its order,
// which becomes the sort order of the written rows.

struct PresetCategory {
    std::string name;
    std::optional<std::string> parent;  // name of a category earlier in the list
    std::string kind;                   // standard, date or numeric
    std::string match_text;             // comma-separated match phrases; empty for none
    bool exclusive = false;

    bool operator==(const PresetCategory&) const = default;
};

struct PresetView {
    std::string name;
    std::string kind;  // a view kind word
    std::string filter_value;
    std::string sort_key;
    std::string filter_expr;  // empty for none
    std::string columns;      // one colon-separated text per column, joined by commas
    std::string sections;     // heading|filter per section, joined by ";"; empty for none
    bool show_done = true;

    bool operator==(const PresetView&) const = default;
};

struct PresetRule {
    std::string category;
    std::string condition;  // filter language
    std::string action;     // rule action text; empty keeps only the condition

    bool operator==(const PresetRule&) const = default;
};

struct PresetMacro {
    std::string name;
    std::string source;       // lines joined with line feeds
    std::string key_binding;  // empty for none

    bool operator==(const PresetMacro&) const = default;
};

// A local time of day on the day the preset is applied plus a signed number of
// days (0 is that day, negative days lie in the past); seconds are 0.
struct PresetWhen {
    std::int64_t day_offset = 0;
    std::uint32_t hour = 0;
    std::uint32_t minute = 0;

    bool operator==(const PresetWhen&) const = default;
};

struct PresetItem {
    std::optional<PresetWhen> when;
    std::optional<double> value;  // stored on the item's first numeric category
    std::string text;
    std::string note;
    std::string recurrence;               // empty for none
    std::vector<std::string> categories;  // names, in order
    std::int64_t priority = 3;            // 1 to 5
    bool done = false;

    bool operator==(const PresetItem&) const = default;
};

struct PresetDefinition {
    std::vector<PresetCategory> categories;
    std::vector<PresetView> views;
    std::vector<PresetRule> rules;
    std::vector<PresetMacro> macros;
    std::vector<PresetItem> items;
    std::string title;
    std::string description;

    bool operator==(const PresetDefinition&) const = default;
};

// The six workspaces, each built afresh on every call.
PresetDefinition accounts_preset();
PresetDefinition study_preset();
PresetDefinition planner_preset();
PresetDefinition recipes_preset();
PresetDefinition rides_preset();
PresetDefinition people_preset();

using PresetBuilder = PresetDefinition (*)();

// The builders in workspace order: accounts, study, planner, recipes, rides,
// people.
inline constexpr std::size_t kPresetCount = 6;
inline constexpr std::array<PresetBuilder, kPresetCount> kPresetBuilders{
    &accounts_preset, &study_preset, &planner_preset,
    &recipes_preset,  &rides_preset, &people_preset};

// The workspace at a position of that order; none outside 0 to 5.
std::optional<PresetDefinition> preset_definition_at(std::size_t index);

// The workspace a kind names, built afresh.
PresetDefinition preset_definition(PresetKind kind);

}  // namespace zq
