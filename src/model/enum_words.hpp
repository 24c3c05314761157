#pragma once

#include <array>
#include <string_view>

#include "util/error.hpp"
#include "util/quoted.hpp"

namespace zq {

// Reads one of an enumeration's words exactly; the enumerators follow the words' order.
template <typename Enum, std::size_t N>
Result<Enum> read_enum_word(std::string_view text, const std::array<std::string_view, N>& words,
                            std::string_view kind_name) {
    for (std::size_t index = 0; index < N; ++index) {
        if (words[index] == text) return static_cast<Enum>(index);
    }
    return Error::format("unsupported {} {}", kind_name, quoted_form(text));
}

template <typename Enum, std::size_t N>
std::string_view enum_word(Enum value, const std::array<std::string_view, N>& words) {
    return words[static_cast<std::size_t>(value)];
}

}  // namespace zq
