#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "db/presets/preset_definition.hpp"

namespace zq::preset_data {

// Building blocks shared by the workspace definitions.

inline constexpr std::string_view kDefaultColumns =
    "item:48:Items,categories:27:Categories,when:20:When,priority:5:P";

// The two views that end every workspace's view list.
inline PresetView recently_done_view() {
    return PresetView{
        "Recently Done", "done", "14", "done", "", std::string(kDefaultColumns), "", true};
}

inline PresetView trash_view() {
    return PresetView{"Trash", "trash", "", "updated", "", std::string(kDefaultColumns), "", true};
}

// Macro sources are written line by line and stored with line feeds between.
inline std::string source_lines(std::initializer_list<std::string_view> lines) {
    std::string source;
    bool first = true;
    for (auto line : lines) {
        if (!first) {
            source += '\n';
        }
        source += line;
        first = false;
    }
    return source;
}

inline PresetWhen day(std::int64_t offset, std::uint32_t hour, std::uint32_t minute) {
    return PresetWhen{offset, hour, minute};
}

}  // namespace zq::preset_data
