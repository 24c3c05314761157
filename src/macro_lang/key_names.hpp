#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "macro_lang/key_press.hpp"
#include "util/error.hpp"

namespace zq {

// Reads the name of a key as written inside braces ({DOWN}, {CtlLEFT}, {F5}, {a});
// none when the name is not a key (it may then be a command word).
std::optional<KeyPress> parse_key_name(std::string_view name);

// Reads a macro's key binding as typed or stored, with or without its braces.
Result<KeyPress> parse_key_binding(std::string_view text);

// Writes a key press as macro source text, the form LEARN records and the key
// capture of the macro editors inserts.
std::string key_event_to_macro_text(const KeyPress& key);

}  // namespace zq
