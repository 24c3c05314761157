/*
 * Turns pasted bytes into text a box can hold, and typed text into macro source for a recording.
 * Both walk the bytes one decoded character at a time and build a string in order.
 */
#include "app/pasted_text.hpp"

#include "app/learn_recorder.hpp"
#include "macro_lang/key_press.hpp"
#include "tui/graphemes.hpp"
#include "util/unicode.hpp"

namespace zq {

std::string pasted_text(std::string_view pasted, bool multiline) {
    std::string text;
    text.reserve(pasted.size());
    for (std::size_t offset = 0; offset < pasted.size();) {
        const DecodedChar decoded = decode_utf8(pasted, offset);
        // A decode that reports no length still steps one byte, so the loop ends on malformed
        // input.
        offset += decoded.length > 0 ? decoded.length : 1;
        if (!decoded.valid) continue;
        if (decoded.code == U'\r' || decoded.code == U'\n') {
            // The LF of a CR LF pair is consumed here: "a\r\nb" gives "a\nb" in a multiline box
            // and "a b" elsewhere, not two breaks.
            if (decoded.code == U'\r' && offset < pasted.size() && pasted[offset] == '\n') ++offset;
            text += multiline ? '\n' : ' ';
            continue;
        }
        if (tui::is_control_code(decoded.code)) continue;
        append_utf8(text, decoded.code);
    }
    return text;
}

void learn_typed_text(std::string& source, std::string_view typed) {
    for (std::size_t offset = 0; offset < typed.size();) {
        const DecodedChar decoded = decode_utf8(typed, offset);
        offset += decoded.length > 0 ? decoded.length : 1;
        const KeyPress key = decoded.code == U'\n' ? KeyPress::named(KeyCode::Enter)
                                                   : KeyPress::character_key(decoded.code);
        // Each key is recorded after all that came before it, as when typed.
        source += learned_key_text(source, key);
    }
}

}  // namespace zq
