#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "tui/rect.hpp"

// The terminal control sequences we write (xterm and its many followers).
namespace zq::tui::escape {

inline constexpr std::string_view kEnterAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";
// Button press and release reporting (X10-style encoding), then the SGR 1006
// encoding, which terminals that know it use instead; others keep the first.
inline constexpr std::string_view kEnableMouseCapture = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kDisableMouseCapture = "\x1b[?1006l\x1b[?1000l";
// Autowrap (DECAWM): off in the full screen, so writing the bottom-right cell
// (or a glyph the terminal takes for wider than we do) never scrolls the screen.
inline constexpr std::string_view kDisableAutowrap = "\x1b[?7l";
inline constexpr std::string_view kEnableAutowrap = "\x1b[?7h";
// Bracketed paste: pasted text comes between markers, so it is never read as keys.
inline constexpr std::string_view kEnableBracketedPaste = "\x1b[?2004h";
inline constexpr std::string_view kDisableBracketedPaste = "\x1b[?2004l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kResetStyle = "\x1b[0m";
inline constexpr std::string_view kClearScreen = "\x1b[2J";

// Sequences joined at compile time into one byte string, so that a signal
// handler can write the same bytes the program's own flow writes.
template <const std::string_view&... Parts>
inline constexpr auto kJoined = [] {
    std::array<char, (Parts.size() + ...)> out{};
    std::size_t at = 0;
    for (std::string_view part : {Parts...})
        for (char c : part) out[at++] = c;
    return out;
}();
template <const std::string_view&... Parts>
inline constexpr std::string_view joined() {
    return std::string_view(kJoined<Parts...>.data(), kJoined<Parts...>.size());
}

// Into the full screen: the alternate screen, mouse capture, bracketed paste,
// autowrap off; and back out, all but the cursor undone.
inline constexpr std::string_view kEnterFullScreen =
    joined<kEnterAlternateScreen, kEnableMouseCapture, kEnableBracketedPaste, kDisableAutowrap>();
inline constexpr std::string_view kLeaveFullScreen =
    joined<kDisableBracketedPaste, kDisableMouseCapture, kEnableAutowrap, kLeaveAlternateScreen>();

// Cursor placement; positions are 0-based, the terminal counts from 1.
inline std::string move_cursor(Position position) {
    return fmt::format("\x1b[{};{}H", unsigned{position.y} + 1, unsigned{position.x} + 1);
}

}  // namespace zq::tui::escape
