#pragma once

#include <cstddef>

#include "macro_lang/key_press.hpp"

namespace zq {

// The selection movement of the list screens: Up or k and Down or j, whatever
// the modifiers; up stops at the first entry, down at the last (0 for an empty
// list). Returns false for any other key, leaving the selection as it is.
inline bool move_list_selection(const KeyPress& key, std::size_t& selection, std::size_t count) {
    if (key.code == KeyCode::Up || key.is_char(U'k')) {
        if (selection > 0) --selection;
        return true;
    }
    if (key.code == KeyCode::Down || key.is_char(U'j')) {
        const std::size_t last = count == 0 ? 0 : count - 1;
        selection = selection + 1 < last ? selection + 1 : last;
        return true;
    }
    return false;
}

}  // namespace zq
