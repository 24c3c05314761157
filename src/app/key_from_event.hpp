#pragma once

#include "macro_lang/key_press.hpp"
#include "tui/event.hpp"

namespace zq {

// The one place where a key the terminal reports becomes the session's key.
KeyPress key_from_event(const tui::KeyEvent& event);

}  // namespace zq
