#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/presets/preset_definition.hpp"
#include "db/stored_macro.hpp"
#include "util/error.hpp"

namespace zq {

// Checks a workspace definition before anything of it is written, so that the
// writer never meets a name, kind or text that it or a later load would refuse.
// Categories, views, rules, macros and items are checked in that order, each
// list in its own order; the first failure is returned. Names of categories,
// views and macros must differ without regard to case, as the document's
// unique names do.
Status validate_preset(const PresetDefinition& definition);

// A macro of a workspace as it will be stored: its source declares its own
// name (ASCII case aside) and a key binding, when given, must read.
Result<StoredMacro> check_preset_macro(const PresetMacro& macro);

// The first of an item's category names that names a numeric category of the
// definition; none when no such name is among them.
std::optional<std::string> preset_item_numeric_category(
    const std::vector<PresetCategory>& categories, const std::vector<std::string>& item_categories);

}  // namespace zq
