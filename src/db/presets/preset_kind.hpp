#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

// The six example workspaces a new document can be filled with.
enum class PresetKind { Accounts, Study, Planner, Recipes, Rides, People };

inline constexpr std::array<std::string_view, 6> kPresetKindWords{
    "accounts", "study", "planner", "recipes", "rides", "people"};

// The identifier of a workspace, as the command line takes it.
std::string_view preset_kind_name(PresetKind kind);

// Exactly one of the six words (case matters); none for anything else.
std::optional<PresetKind> parse_preset_kind(std::string_view text);

// The six words, in order, as the possible values of the command line.
std::vector<std::string> preset_kind_names();

}  // namespace zq
