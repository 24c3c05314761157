#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "app/app.hpp"
#include "util/unicode.hpp"

namespace zq::testing_support {

inline KeyPress key(KeyCode code, std::uint8_t modifiers = 0) {
    return KeyPress::named(code, modifiers);
}
inline KeyPress ch(char32_t character, std::uint8_t modifiers = 0) {
    return KeyPress::character_key(character, modifiers);
}
inline KeyPress ctrl(char32_t character) {
    return KeyPress::character_key(character, kControl);
}
inline KeyPress fkey(std::uint8_t number, std::uint8_t modifiers = 0) {
    return KeyPress::function(number, modifiers);
}

// One key on the current screen; the test fails when the handler fails.
inline void press(App& app, const KeyPress& pressed) {
    auto handled = app.handle_mode_key(pressed);
    ASSERT_TRUE(handled.ok()) << handled.error().chain_text();
}

// Each character of the UTF-8 text as a key without modifiers.
inline void type(App& app, std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const DecodedChar decoded = decode_utf8(text, offset);
        press(app, ch(decoded.code));
        offset += decoded.length;
    }
}

// The error a key ends in; fails the test when the key succeeds.
inline Error press_failing(App& app, const KeyPress& pressed) {
    auto handled = app.handle_mode_key(pressed);
    EXPECT_FALSE(handled.ok());
    return handled ? Error() : handled.error();
}

}  // namespace zq::testing_support
