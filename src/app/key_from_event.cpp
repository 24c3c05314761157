/*
 * Translates a terminal key event into the KeyPress used by the rest of the program. Characters
 * and function keys carry a value of their own and are built directly, while the other keys go
 * through named_code. Modifier bits are copied unchanged, which the static_assert on the two sets
 * of constants makes valid.
 */
#include "app/key_from_event.hpp"

namespace zq {

namespace {

// The modifier bits of both records are the same three bits.
static_assert(tui::Modifiers::kShift == kShift && tui::Modifiers::kControl == kControl &&
              tui::Modifiers::kAlt == kAlt);

// The switch has no default, so a compiler that checks enum switches can point out a key code
// added to tui without a mapping here.
KeyCode named_code(tui::KeyCode code) {
    switch (code) {
        case tui::KeyCode::Backspace: return KeyCode::Backspace;
        case tui::KeyCode::Enter: return KeyCode::Enter;
        case tui::KeyCode::Left: return KeyCode::Left;
        case tui::KeyCode::Right: return KeyCode::Right;
        case tui::KeyCode::Up: return KeyCode::Up;
        case tui::KeyCode::Down: return KeyCode::Down;
        case tui::KeyCode::Home: return KeyCode::Home;
        case tui::KeyCode::End: return KeyCode::End;
        case tui::KeyCode::PageUp: return KeyCode::PageUp;
        case tui::KeyCode::PageDown: return KeyCode::PageDown;
        case tui::KeyCode::Tab: return KeyCode::Tab;
        case tui::KeyCode::BackTab: return KeyCode::BackTab;
        case tui::KeyCode::Delete: return KeyCode::Delete;
        case tui::KeyCode::Insert: return KeyCode::Insert;
        case tui::KeyCode::Esc: return KeyCode::Esc;
        // key_from_event deals with these two before calling, so they are listed just to complete
        // the switch.
        case tui::KeyCode::Char:
        case tui::KeyCode::Function: break;
    }
    return KeyCode::Other;
}

}  // namespace

KeyPress key_from_event(const tui::KeyEvent& event) {
    const std::uint8_t modifiers = event.modifiers.bits;
    switch (event.code) {
        // The character is read for Char events and the function number for Function events; other
        // codes use neither.
        case tui::KeyCode::Char: return KeyPress::character_key(event.character, modifiers);
        case tui::KeyCode::Function: return KeyPress::function(event.function, modifiers);
        default: return KeyPress::named(named_code(event.code), modifiers);
    }
}

}  // namespace zq
