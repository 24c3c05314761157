/*
 * Translates between macro key names and key presses in both directions. Reading ignores case,
 * strips at most one modifier prefix, then tries the named keys, the function keys and last a
 * single character. Writing picks the matching form for a key press and falls back to {UNKNOWN}
 * when there is none. Both directions use one table of named keys, so an entry added there can be
 * read and written at once.
 */
#include "macro_lang/key_names.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "util/numbers.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

struct KeyWord {
    std::string_view word;
    KeyCode code;
};

// The names read inside braces. Reading and writing share this list, except
// that BackTab is written as {ShfTAB} and read through the SHFTAB special case.
constexpr std::array<KeyWord, 14> kKeyWords{{
    {"BS", KeyCode::Backspace},
    {"UP", KeyCode::Up},
    {"ESC", KeyCode::Esc},
    {"TAB", KeyCode::Tab},
    {"END", KeyCode::End},
    {"INS", KeyCode::Insert},
    {"DEL", KeyCode::Delete},
    {"DOWN", KeyCode::Down},
    {"LEFT", KeyCode::Left},
    {"HOME", KeyCode::Home},
    {"PGUP", KeyCode::PageUp},
    {"PGDN", KeyCode::PageDown},
    {"ENTER", KeyCode::Enter},
    {"RIGHT", KeyCode::Right},
}};

// The reverse lookup. BackTab, function keys and characters are not in the table, so the writer
// handles them before it asks here.
std::optional<std::string_view> key_word(KeyCode code) {
    for (const auto& entry : kKeyWords) {
        if (entry.code == code) return entry.word;
    }
    return std::nullopt;
}

}  // namespace

std::optional<KeyPress> parse_key_name(std::string_view raw_name) {
    const std::string upper = to_upper(raw_name);
    std::string_view name = upper;
    if (name == "SHFTAB") return KeyPress::named(KeyCode::BackTab, kShift);

    std::uint8_t modifiers = 0;
    if (count_chars(name) >= 3) {
        constexpr std::array<std::pair<std::string_view, std::uint8_t>, 3> prefixes{
            {{"CTL", kControl}, {"ALT", kAlt}, {"SHF", kShift}}};
        // The loop stops at the first match, so "CTLUP" becomes Up with control, while "CTLALTUP"
        // leaves "ALTUP", which names no key.
        for (const auto& [prefix, modifier] : prefixes) {
            if (name.starts_with(prefix)) {
                modifiers = modifier;
                name.remove_prefix(prefix.size());
                break;
            }
        }
    }

    for (const auto& entry : kKeyWords) {
        if (name == entry.word) return KeyPress::named(entry.code, modifiers);
    }
    if (name.starts_with('F')) {
        auto number = parse_integer<std::uint8_t>(name.substr(1));
        if (!number) return std::nullopt;
        return KeyPress::function(*number, modifiers);
    }
    if (!name.empty()) {
        DecodedChar decoded = decode_utf8(name, 0);
        // Accepts exactly one character; a longer unknown name fails here. The name was
        // upper-cased above, so A to Z are turned back to lower case: both "x" and "X" give the
        // key x.
        if (decoded.length == name.size()) {
            char32_t c = decoded.code;
            if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
            return KeyPress::character_key(c, modifiers);
        }
    }
    return std::nullopt;
}

Result<KeyPress> parse_key_binding(std::string_view text) {
    std::string_view trimmed = trim(text);
    std::string_view name = trimmed;
    // Braces are optional, so "UP" and "{UP}" name the same key. The length test also keeps front
    // and back from being called on an empty view.
    if (name.size() >= 2 && name.front() == '{' && name.back() == '}') {
        name = name.substr(1, name.size() - 2);
    }
    auto key = parse_key_name(name);
    if (!key) return Error::format("unsupported macro key binding \u201c{}\u201d", trimmed);
    return *key;
}

std::string key_event_to_macro_text(const KeyPress& key) {
    if (key.code == KeyCode::Char) {
        std::string character;
        if (!key.has(kControl) && !key.has(kAlt)) {
            // Shift gets no prefix here and the character is written as it stands.
            if (key.modifiers == 0 || key.modifiers == kShift) {
                // A bare "{" would open a command; as a key command it reads back as the key.
                if (key.character == U'{') return "{{}";
                append_utf8(character, key.character);
                return character;
            }
            return "{UNKNOWN}";
        }
        char32_t c = key.character;
        // Upper case is for display: control with x gives "{CtlX}", which parse_key_name reads
        // back as x with control.
        if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        append_utf8(character, c);
        return (key.has(kControl) ? "{Ctl" : "{Alt") + character + "}";
    }

    std::string name;
    if (key.code == KeyCode::BackTab) return "{ShfTAB}";
    if (key.code == KeyCode::Function) {
        name = "F" + std::to_string(key.function_number);
    } else if (auto word = key_word(key.code)) {
        name = *word;
    } else {
        return "{UNKNOWN}";
    }
    // One prefix at most is written, control before alt before shift. Function key 5 with alt
    // gives "{AltF5}".
    std::string_view prefix = key.has(kControl) ? "Ctl"
                              : key.has(kAlt)   ? "Alt"
                              : key.has(kShift) ? "Shf"
                                                : "";
    return "{" + std::string(prefix) + name + "}";
}

}  // namespace zq
