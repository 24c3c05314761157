#pragma once

#include <string_view>

namespace zq {

// The titles of the macro manager's editor boxes.
inline constexpr std::string_view kMacroEditorTitle =
    "Macro Editor  (F5/Ctrl-S save · Ctrl-V capture key · Esc cancel)";
inline constexpr std::string_view kKeyBindingTitle =
    "Attach macro to key  (Ctrl-V captures the next key)";

}  // namespace zq
