#pragma once

#include <string>

#include "app/editor/edit_buffer.hpp"

namespace zq {

// Backspace on a form row: removes the row's last character (one byte of a
// damaged text counts as a character); an empty row stays empty.
inline void pop_last_char(std::string& text) {
    text.erase(EditBuffer::prev_boundary(text, text.size()));
}

}  // namespace zq
