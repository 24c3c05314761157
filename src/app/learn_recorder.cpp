#include "app/learn_recorder.hpp"

#include "macro_lang/key_names.hpp"

namespace zq {

namespace {

bool at_line_start(const std::string& source) {
    return source.empty() || source.back() == '\n' || source.back() == '\r';
}

}  // namespace

std::string learned_key_text(const std::string& source, const KeyPress& key) {
    if (key.is_char(U' ') && (key.modifiers & (kControl | kAlt)) == 0 && at_line_start(source))
        return "{TYPE;\" \"}";
    return key_event_to_macro_text(key);
}

}  // namespace zq
