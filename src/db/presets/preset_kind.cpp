/*
 * Converts between workspace kinds and their words by position, so the enum and kPresetKindWords
 * must keep the same order.
 */
#include "db/presets/preset_kind.hpp"

namespace zq {

std::string_view preset_kind_name(PresetKind kind) {
    return kPresetKindWords[static_cast<std::size_t>(kind)];
}

// The word's index is the kind: "study" gives 1, Study.
std::optional<PresetKind> parse_preset_kind(std::string_view text) {
    for (std::size_t index = 0; index < kPresetKindWords.size(); ++index) {
        if (kPresetKindWords[index] == text) return static_cast<PresetKind>(index);
    }
    return std::nullopt;
}

std::vector<std::string> preset_kind_names() {
    return {kPresetKindWords.begin(), kPresetKindWords.end()};
}

}  // namespace zq
