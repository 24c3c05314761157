#pragma once

#include <cstdint>

namespace zq {

// The kinds of key a key press can carry. `Other` stands for every key the
// terminal reports that has no name in the macro language.
enum class KeyCode : std::uint8_t {
    Backspace,
    Enter,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Tab,
    BackTab,
    Delete,
    Insert,
    Function,
    Char,
    Esc,
    Other,
};

// Modifier bits as the terminal reports them; bits above Alt may be present too.
inline constexpr std::uint8_t kShift = 1;
inline constexpr std::uint8_t kControl = 2;
inline constexpr std::uint8_t kAlt = 4;

// One key press: a named key, a function key number or a character, with its
// modifier bits. Only the field that belongs to the code is set, so two presses
// of the same key compare equal.
struct KeyPress {
    KeyCode code = KeyCode::Other;
    std::uint8_t function_number = 0;  // for KeyCode::Function
    char32_t character = 0;            // for KeyCode::Char
    std::uint8_t modifiers = 0;

    static constexpr KeyPress named(KeyCode code, std::uint8_t modifiers = 0) {
        return KeyPress{code, 0, 0, modifiers};
    }
    static constexpr KeyPress function(std::uint8_t number, std::uint8_t modifiers = 0) {
        return KeyPress{KeyCode::Function, number, 0, modifiers};
    }
    static constexpr KeyPress character_key(char32_t character, std::uint8_t modifiers = 0) {
        return KeyPress{KeyCode::Char, 0, character, modifiers};
    }

    constexpr bool has(std::uint8_t modifier) const { return (modifiers & modifier) != 0; }
    constexpr bool is_char(char32_t c) const { return code == KeyCode::Char && character == c; }

    bool operator==(const KeyPress&) const = default;
};

}  // namespace zq
