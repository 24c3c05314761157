#include "app/editor/edit_buffer.hpp"

#include "util/unicode.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace zq {
namespace {

// The longest UTF-8 encoding of one character.
constexpr std::size_t kMaxCharBytes = 4;

struct CharSpan {
    std::size_t start;
    std::size_t end;
};

// The valid multi-byte character that has `position` strictly inside it, if any.
// Only a lead byte can start a valid sequence, so such a start is always a
// character boundary, whatever invalid bytes come before it.
std::optional<CharSpan> character_around(std::string_view text, std::size_t position) {
    for (std::size_t back = 1; back < kMaxCharBytes && back <= position; ++back) {
        std::size_t start = position - back;
        auto decoded = decode_utf8(text, start);
        if (decoded.valid && start + decoded.length > position) {
            return CharSpan{start, start + decoded.length};
        }
    }
    return std::nullopt;
}

}  // namespace

EditBuffer::EditBuffer(std::string text) : text_(std::move(text)), cursor_(text_.size()) {}

void EditBuffer::insert_char(char32_t character) {
    // A surrogate or a number past U+10FFFF has no UTF-8 form: typing it would
    // leave bytes in the text that no reader accepts.
    if (!is_scalar_value(character)) return;
    std::string encoded;
    append_utf8(encoded, character);
    insert_str(encoded);
}

void EditBuffer::insert_str(std::string_view inserted) {
    text_.insert(cursor_, inserted);
    cursor_ += inserted.size();
    // Stray bytes on either side of the insertion can join into one character;
    // the cursor then goes past the whole of it.
    if (auto around = character_around(text_, cursor_)) cursor_ = around->end;
}

void EditBuffer::backspace() {
    if (cursor_ == 0) return;
    std::size_t start = prev_boundary(text_, cursor_);
    text_.erase(start, cursor_ - start);
    cursor_ = start;
    // Removing a character can join stray bytes around it into one character.
    if (auto around = character_around(text_, cursor_)) cursor_ = around->start;
}

void EditBuffer::delete_forward() {
    if (cursor_ >= text_.size()) return;
    std::size_t end = next_boundary(text_, cursor_);
    text_.erase(cursor_, end - cursor_);
    if (auto around = character_around(text_, cursor_)) cursor_ = around->start;
}

void EditBuffer::move_vertical(int direction) {
    std::size_t start = line_start(text_, cursor_);
    // The cursor stands on a character boundary, so the slice cuts no character.
    std::size_t column = count_chars(std::string_view(text_).substr(start, cursor_ - start));
    if (direction < 0) {
        if (start == 0) return;
        std::size_t previous_end = start - 1;
        std::size_t previous_start = line_start(text_, previous_end);
        cursor_ = advance_chars(text_, previous_start, previous_end, column);
    } else {
        std::size_t end = line_end(text_, cursor_);
        if (end >= text_.size()) return;
        std::size_t next_start = end + 1;
        std::size_t next_end = line_end(text_, next_start);
        cursor_ = advance_chars(text_, next_start, next_end, column);
    }
}

std::size_t EditBuffer::prev_boundary(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    if (position == 0) return 0;
    // A valid sequence that ends exactly here is one character; anything else
    // before the position is a single invalid byte.
    for (std::size_t back = 2; back <= kMaxCharBytes && back <= position; ++back) {
        auto decoded = decode_utf8(text, position - back);
        if (decoded.valid && decoded.length == back) return position - back;
    }
    return position - 1;
}

std::size_t EditBuffer::next_boundary(std::string_view text, std::size_t position) {
    if (position >= text.size()) return text.size();
    return position + decode_utf8(text, position).length;
}

std::size_t EditBuffer::line_start(std::string_view text, std::size_t position) {
    position = std::min(position, text.size());
    if (position == 0) return 0;
    auto line_break = text.rfind('\n', position - 1);
    return line_break == std::string_view::npos ? 0 : line_break + 1;
}

std::size_t EditBuffer::line_end(std::string_view text, std::size_t position) {
    if (position >= text.size()) return text.size();
    auto line_break = text.find('\n', position);
    return line_break == std::string_view::npos ? text.size() : line_break;
}

std::size_t EditBuffer::advance_chars(std::string_view text, std::size_t from, std::size_t limit,
                                      std::size_t count) {
    limit = std::min(limit, text.size());
    std::size_t position = std::min(from, limit);
    for (; count > 0 && position < limit; --count) position = next_boundary(text, position);
    return std::min(position, limit);
}

}  // namespace zq
