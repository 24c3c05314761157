/*
 * Gives the key tests short builders for key presses and wraps results so that a failed check
 * prints the error's whole chain of causes.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/app.hpp"
#include "macro_lang/key_press.hpp"

namespace zq::testing_support {

inline KeyPress ch(char32_t c, std::uint8_t modifiers = 0) {
    return KeyPress::character_key(c, modifiers);
}
inline KeyPress ctrl(char32_t c) {
    return KeyPress::character_key(c, kControl);
}
inline KeyPress alt(char32_t c) {
    return KeyPress::character_key(c, kAlt);
}
inline KeyPress fn(std::uint8_t number, std::uint8_t modifiers = 0) {
    return KeyPress::function(number, modifiers);
}
inline KeyPress key(KeyCode code, std::uint8_t modifiers = 0) {
    return KeyPress::named(code, modifiers);
}

// The position of a screen in the mode variant, to compare modes by screen.
template <typename Screen>
std::size_t screen_index() {
    // Only the type matters, so the screen is built empty and must be default constructible.
    return Mode{Screen{}}.index();
}

inline ::testing::AssertionResult succeeded(const Status& status) {
    if (status.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << status.error().chain_text();
}

// Looks only at success or failure, so a test that needs the value must keep the result and read
// it separately.
template <typename T>
::testing::AssertionResult succeeded(const Result<T>& result) {
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().chain_text();
}

}  // namespace zq::testing_support
