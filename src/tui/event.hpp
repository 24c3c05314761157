#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zq::tui {

// Modifier bits as the terminal reports them.
struct Modifiers {
    static constexpr std::uint8_t kNone = 0;
    static constexpr std::uint8_t kShift = 1;
    static constexpr std::uint8_t kControl = 2;
    static constexpr std::uint8_t kAlt = 4;

    std::uint8_t bits = kNone;

    constexpr bool shift() const { return (bits & kShift) != 0; }
    constexpr bool control() const { return (bits & kControl) != 0; }
    constexpr bool alt() const { return (bits & kAlt) != 0; }
    bool operator==(const Modifiers&) const = default;
};

enum class KeyCode : std::uint8_t {
    Char,  // `character` holds the code point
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
    Function,  // `function` holds the number, 1 to 12 from the keyboard
    Esc,
};

enum class KeyKind : std::uint8_t { Press, Repeat, Release };

struct KeyEvent {
    KeyCode code = KeyCode::Char;
    char32_t character = 0;
    std::uint8_t function = 0;
    Modifiers modifiers;
    KeyKind kind = KeyKind::Press;

    static KeyEvent named(KeyCode code, std::uint8_t mods = Modifiers::kNone) {
        return KeyEvent{code, 0, 0, Modifiers{mods}, KeyKind::Press};
    }
    static KeyEvent of_char(char32_t c, std::uint8_t mods = Modifiers::kNone) {
        return KeyEvent{KeyCode::Char, c, 0, Modifiers{mods}, KeyKind::Press};
    }
    static KeyEvent function_key(std::uint8_t n, std::uint8_t mods = Modifiers::kNone) {
        return KeyEvent{KeyCode::Function, 0, n, Modifiers{mods}, KeyKind::Press};
    }
    bool operator==(const KeyEvent&) const = default;
};

enum class MouseButton : std::uint8_t { Left, Middle, Right, None };
enum class MouseKind : std::uint8_t {
    Press,
    Release,
    Drag,
    Move,
    ScrollUp,
    ScrollDown,
    ScrollLeft,
    ScrollRight
};

// A mouse report, at a 0-based cell position.
struct MouseEvent {
    MouseKind kind = MouseKind::Press;
    MouseButton button = MouseButton::Left;
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    Modifiers modifiers;
    bool operator==(const MouseEvent&) const = default;
};

struct ResizeEvent {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool operator==(const ResizeEvent&) const = default;
};

// Text pasted while bracketed paste is on.
struct PasteEvent {
    std::string text;
    bool operator==(const PasteEvent&) const = default;
};

// The terminal window gained or lost the focus (when focus reporting is on).
struct FocusEvent {
    bool gained = false;
    bool operator==(const FocusEvent&) const = default;
};

using Event = std::variant<KeyEvent, MouseEvent, ResizeEvent, PasteEvent, FocusEvent>;

}  // namespace zq::tui
