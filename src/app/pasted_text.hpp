#pragma once

#include <string>
#include <string_view>

namespace zq {

// The text a paste puts into a box or field: each line break (CR LF, CR or LF)
// stays a line break where the box takes several lines and becomes a blank
// elsewhere; every other control character (C0, DEL, C1) and every byte that is
// not valid UTF-8 is dropped, so what lands is text and nothing that steers.
std::string pasted_text(std::string_view pasted, bool multiline);

// Appends to the LEARN recording `source` the macro text for text typed into a
// box: each character as its key would be recorded, a line break as Enter (a
// blank at a line start needs a command of its own).
void learn_typed_text(std::string& source, std::string_view typed);

}  // namespace zq
