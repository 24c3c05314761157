#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zq {

// The text and cursor of the editor box. The cursor is a byte index into the
// UTF-8 text that always lies on a character boundary; columns count characters
// (Unicode scalar values). Bytes that are not valid UTF-8 count as one character
// each, so a damaged text can still be walked, edited and left.
class EditBuffer {
public:
    EditBuffer() = default;
    // The cursor starts at the end of the text.
    explicit EditBuffer(std::string text);

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }

    // Inserts a Unicode scalar value at the cursor; anything else is refused.
    void insert_char(char32_t character);
    void insert_str(std::string_view inserted);
    void backspace();
    void delete_forward();

    void move_left() { cursor_ = prev_boundary(text_, cursor_); }
    void move_right() { cursor_ = next_boundary(text_, cursor_); }
    void move_line_start() { cursor_ = line_start(text_, cursor_); }
    void move_line_end() { cursor_ = line_end(text_, cursor_); }
    void move_text_start() { cursor_ = 0; }
    void move_text_end() { cursor_ = text_.size(); }
    // One line up (negative direction) or down (otherwise), keeping the column
    // where the target line is long enough and stopping at its end otherwise.
    void move_vertical(int direction);

    // The start of the character before `position`; 0 at 0.
    static std::size_t prev_boundary(std::string_view text, std::size_t position);
    // The position after the character at `position`; the length at the end.
    static std::size_t next_boundary(std::string_view text, std::size_t position);
    // Just after the last line break before `position`; 0 when there is none.
    static std::size_t line_start(std::string_view text, std::size_t position);
    // The first line break at or after `position`; the length when there is none.
    static std::size_t line_end(std::string_view text, std::size_t position);
    // The position `count` characters after `from`, but not past `limit`.
    static std::size_t advance_chars(std::string_view text, std::size_t from, std::size_t limit,
                                     std::size_t count);

private:
    std::string text_;
    std::size_t cursor_ = 0;
};

}  // namespace zq
