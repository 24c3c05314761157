#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tui/event.hpp"

namespace zq::tui {

// Turns the bytes a terminal sends into events. Pure: it never reads a clock;
// the reader tells it when input has paused for `kEscapeWait`.
//
// - UTF-8 characters are Char keys; A-Z carry Shift. An invalid byte is U+FFFD;
//   a C1 control is dropped.
// - Control bytes are Control plus the letter (0x01 is Control+a, 0x00
//   Control+Space, 0x1C-0x1F Control plus \ ] ^ _), except Tab (0x09), Enter
//   (0x0D, and 0x0A as line discipline may turn Enter into it) and Backspace
//   (0x7F and 0x08).
// - Esc followed by a key is that key with Alt; Esc alone is only known once the
//   pause has passed. Esc Tab is BackTab (the Linux console's Shift+Tab).
// - CSI and SS3 keys: arrows, Home, End, Insert, Delete, PageUp, PageDown,
//   F1-F12, BackTab (with Shift), with xterm modifier parameters (also on SS3
//   keys: ESC O 5 P, ESC O 1;2 P); the Linux console's F1-F5 (CSI [ A to E);
//   rxvt's keys ending in $ (Shift), ^ (Control) or @ (both), its Shift+arrows
//   (CSI a-d) and Control+arrows (SS3 a-d); CSI u keys, where only a Unicode
//   scalar value is a character and a C0 control is the key its byte gives.
// - Mouse reports in SGR (1006) and X10 encodings, at 0-based cells; buttons 8
//   to 11 are dropped.
// - Bracketed paste: everything up to the end marker is one PasteEvent, never
//   keys, however many reads and pauses it spans. Only its first `kPasteLimit`
//   bytes are kept; the rest is read and dropped, so a paste that never ends
//   holds no more memory than that.
// - Focus reports, should a terminal send them.
// Unknown sequences are dropped whole.
//
// Every byte is looked at a bounded number of times and nothing recurses, so
// any byte sequence decodes in linear time; what is held between reads is at
// most one unfinished sequence (or the kept part of a paste).
class InputDecoder {
  public:
    static constexpr std::chrono::milliseconds kEscapeWait{25};
    static constexpr std::size_t kPasteLimit = std::size_t{1} << 20;

    void feed(std::string_view bytes);
    // The next complete event, or nothing until more bytes (or the pause) come.
    std::optional<Event> next();
    // True when bytes are held that may still grow into a longer sequence.
    // Not within a paste, which waits for its end marker however long it takes.
    bool waiting() const;
    // No byte came for `kEscapeWait`: what is held is read as it stands.
    void pause_elapsed() { flush_ = true; }

  private:
      // Moves the paste text at the front of `rest` into `paste_`; the whole
      // paste once its end marker has come.
      std::optional<PasteEvent> take_paste(std::string_view rest);

      std::string pending_;
      std::size_t start_ = 0;  // bytes of `pending_` before it have been read
      bool flush_ = false;
      bool in_paste_ = false;
      std::string paste_;
};

}  // namespace zq::tui
