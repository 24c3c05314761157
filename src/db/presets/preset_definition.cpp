/*
 * Builds workspaces through the kPresetBuilders table, by checked index or by kind.
 */
#include "db/presets/preset_definition.hpp"

namespace zq {

std::optional<PresetDefinition> preset_definition_at(std::size_t index) {
    if (index >= kPresetBuilders.size()) {
        return std::nullopt;
    }
    return kPresetBuilders[index]();
}

// The enum's order must match the table's.
PresetDefinition preset_definition(PresetKind kind) {
    return kPresetBuilders[static_cast<std::size_t>(kind)]();
}

}  // namespace zq
