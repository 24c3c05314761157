#include "app/learn_recorder.hpp"

#include "macro_lang/key_names.hpp"

namespace zq {

namespace {

// Only blanks since the last line break (or the start): the source reader skips
// what follows there up to the first other character.
bool at_line_start(const std::string& source) {
    const std::size_t other = source.find_last_not_of(" \t");
    return other == std::string::npos || source[other] == '\n' || source[other] == '\r';
}

}  // namespace

std::string learned_key_text(const std::string& source, const KeyPress& key) {
    if (key.is_char(U' ') && (key.modifiers & (kControl | kAlt)) == 0 && at_line_start(source))
        return "{TYPE;\" \"}";
    return key_event_to_macro_text(key);
}

}  // namespace zq
