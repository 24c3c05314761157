#include "tui/input_decoder.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>
#include <vector>

#include "tui/graphemes.hpp"
#include "util/unicode.hpp"

namespace zq::tui {

namespace {

constexpr char kEsc = '\x1b';
// Limit on how far an unfinished CSI or SS3 sequence is scanned before its bytes are dropped.
// Paste text is exempt, as parse_paste() searches for its end marker instead.
constexpr std::size_t kLongestSequence = 64;
constexpr char32_t kReplacement = 0xFFFD;

struct Parsed {
    // PasteStart: the bytes up to here open a bracketed paste.
    enum class Kind { Event, Incomplete, Drop, PasteStart };
    Kind kind = Kind::Incomplete;
    Event event;
    std::size_t used = 0;

    static Parsed of(Event e, std::size_t used) { return {Kind::Event, std::move(e), used}; }
    static Parsed incomplete() { return {}; }
    static Parsed drop(std::size_t used) { return {Kind::Drop, Event{}, used}; }
    static Parsed paste_start(std::size_t used) { return {Kind::PasteStart, Event{}, used}; }
};

// Going through unsigned char keeps bytes from 0x80 up positive where char is signed, so the range
// comparisons and subtractions on them hold.
unsigned char byte_at(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

KeyEvent char_key(char32_t c, std::uint8_t mods = 0) {
    if (c >= 'A' && c <= 'Z')
        mods |= Modifiers::kShift;
    return KeyEvent::of_char(c, mods);
}

// A single byte below 0x80 that is not Esc.
KeyEvent ascii_key(unsigned char b) {
    // These cases come before the ranges below because Tab, Enter and Backspace also lie within
    // 0x01-0x1A and would otherwise become Control+i, Control+j, Control+m and Control+h.
    switch (b) {
        case 0x09:
            return KeyEvent::named(KeyCode::Tab);
        case 0x0A:
        case 0x0D:
            return KeyEvent::named(KeyCode::Enter);
        case 0x08:
        case 0x7F:
            return KeyEvent::named(KeyCode::Backspace);
        case 0x00:
            return KeyEvent::of_char(' ', Modifiers::kControl);
        default:
            break;
    }
    // 0x03 gives 'a' + 2, which is Control+c.
    if (b >= 0x01 && b <= 0x1A)
        return KeyEvent::of_char(U'a' + (b - 1), Modifiers::kControl);
    // Adding 0x40 gives the character of the key: 0x1C becomes 0x5C, a backslash. 0x1B is in
    // neither range, so callers must deal with Esc first, as parse() and unicode_key() do.
    if (b >= 0x1C && b <= 0x1F)
        return KeyEvent::of_char(char32_t{b} + 0x40u, Modifiers::kControl);
    return char_key(b);
}

Parsed parse_utf8(std::string_view s, bool final) {
    unsigned char lead = byte_at(s, 0);
    // The lead byte alone fixes the length. Continuation bytes, the overlong leads 0xC0 and 0xC1,
    // and anything above 0xF4 get 0 and are replaced one byte at a time.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length == 0)
        return Parsed::of(KeyEvent::of_char(kReplacement), 1);
    if (s.size() < length) {
        // A short sequence is worth waiting for only while the bytes so far are continuations.
        // With E2 41, E2 becomes U+FFFD at once and 41 stays in the buffer to be read as 'A'.
        for (std::size_t i = 1; i < s.size(); ++i) {
            if ((byte_at(s, i) & 0xC0) != 0x80)
                return Parsed::of(KeyEvent::of_char(kReplacement), 1);
        }
        return final ? Parsed::of(KeyEvent::of_char(kReplacement), 1) : Parsed::incomplete();
    }
    // The lead byte does not rule out everything, such as surrogates (ED A0 80), so the decoder
    // has the last word. A failure uses up only the lead byte, and reading resumes right after it.
    DecodedChar decoded = decode_utf8(s.substr(0, length), 0);
    if (!decoded.valid || decoded.length != length)
        return Parsed::of(KeyEvent::of_char(kReplacement), 1);
    // A C1 control is no character to type; there is no key it stands for.
    if (is_control_code(decoded.code))
        return Parsed::drop(length);
    return Parsed::of(char_key(decoded.code), length);
}

// Parameters of a CSI sequence: numbers separated by ';' (an empty one is 0).
// Nothing when one is not a number or too large: such a sequence is no key.
std::optional<std::vector<unsigned>> numbers(std::string_view text) {
    std::vector<unsigned> out;
    std::size_t start = 0;
    // `<=` lets the loop run once more at the very end, so "5;" gives {5, 0} and an empty text
    // gives {0}. A successful result therefore holds at least one value.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view part = text.substr(start, end - start);
        // Sub-parameters (after ':') are not used.
        part = part.substr(0, part.find(':'));
        unsigned value = 0;
        if (!part.empty()) {
            // from_chars reports a value too large for unsigned as an error, and stopping before
            // the end of the part means a stray byte such as '?' was in it.
            auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), value);
            if (error != std::errc() || rest != part.data() + part.size())
                return std::nullopt;
        }
        out.push_back(value);
        start = end + 1;
    }
    return out;
}

// xterm's modifier parameter: 1 + (Shift 1 | Alt 2 | Control 4 | Meta 8).
std::uint8_t xterm_modifiers(const std::vector<unsigned>& params, std::size_t index) {
    // 0 (left empty) and 1 both mean no modifier; returning here also keeps the subtraction below
    // from wrapping. A value of 6 leaves bits 5, which is Shift plus Control.
    if (index >= params.size() || params[index] < 2)
        return 0;
    unsigned bits = params[index] - 1;
    std::uint8_t mods = 0;
    if (bits & 1)
        mods |= Modifiers::kShift;
    if (bits & 2)
        mods |= Modifiers::kAlt;
    if (bits & 4)
        mods |= Modifiers::kControl;
    if (bits & 8)
        mods |= Modifiers::kAlt;  // Meta
    return mods;
}

std::optional<KeyEvent> letter_key(char final, std::uint8_t mods) {
    switch (final) {
        case 'A':
            return KeyEvent::named(KeyCode::Up, mods);
        case 'B':
            return KeyEvent::named(KeyCode::Down, mods);
        case 'C':
            return KeyEvent::named(KeyCode::Right, mods);
        case 'D':
            return KeyEvent::named(KeyCode::Left, mods);
        case 'H':
            return KeyEvent::named(KeyCode::Home, mods);
        case 'F':
            return KeyEvent::named(KeyCode::End, mods);
        case 'P':
            return KeyEvent::function_key(1, mods);
        case 'Q':
            return KeyEvent::function_key(2, mods);
        case 'R':
            return KeyEvent::function_key(3, mods);
        case 'S':
            return KeyEvent::function_key(4, mods);
        default:
            return std::nullopt;
    }
}

// The numbers for function keys have gaps at 16 and 22, so the offset changes: 15 - 10 is F5, 17 -
// 11 is F6 and 23 - 12 is F11. A number outside the table yields nothing and the caller drops the
// sequence.
std::optional<KeyEvent> tilde_key(unsigned number, std::uint8_t mods) {
    switch (number) {
        case 1:
        case 7:
            return KeyEvent::named(KeyCode::Home, mods);
        case 2:
            return KeyEvent::named(KeyCode::Insert, mods);
        case 3:
            return KeyEvent::named(KeyCode::Delete, mods);
        case 4:
        case 8:
            return KeyEvent::named(KeyCode::End, mods);
        case 5:
            return KeyEvent::named(KeyCode::PageUp, mods);
        case 6:
            return KeyEvent::named(KeyCode::PageDown, mods);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return KeyEvent::function_key(static_cast<std::uint8_t>(number - 10), mods);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return KeyEvent::function_key(static_cast<std::uint8_t>(number - 11), mods);
        case 23:
        case 24:
            return KeyEvent::function_key(static_cast<std::uint8_t>(number - 12), mods);
        default:
            return std::nullopt;
    }
}

// A CSI u key (fixterms / kitty): code point and modifiers. Only a Unicode
// scalar value is a character; a C0 control or DEL is the key its byte is, a C1
// control or anything that is no scalar value is nothing.
std::optional<KeyEvent> unicode_key(unsigned code, std::uint8_t mods) {
    if (!is_scalar_value(static_cast<char32_t>(code)) || (code >= 0x80 && code <= 0x9F))
        return std::nullopt;
    if (code == 27)
        return KeyEvent::named(KeyCode::Esc, mods);
    if (code < 0x20 || code == 0x7F) {
        KeyEvent key = ascii_key(static_cast<unsigned char>(code));
        // The byte's own modifiers are kept and the parameter's added: code 3 is already
        // Control+c, and a modifier parameter of 3 makes it Control+Alt+c.
        key.modifiers.bits |= mods;
        return key;
    }
    // Unlike char_key(), this adds no Shift for A-Z; the sequence states its modifiers itself.
    return KeyEvent::of_char(static_cast<char32_t>(code), mods);
}

// rxvt's Shift+arrows (CSI a-d) and Control+arrows (SS3 a-d).
std::optional<KeyEvent> rxvt_arrow(char final, std::uint8_t mods) {
    switch (final) {
        case 'a':
            return KeyEvent::named(KeyCode::Up, mods);
        case 'b':
            return KeyEvent::named(KeyCode::Down, mods);
        case 'c':
            return KeyEvent::named(KeyCode::Right, mods);
        case 'd':
            return KeyEvent::named(KeyCode::Left, mods);
        default:
            return std::nullopt;
    }
}

// The Linux console's F1-F5: CSI [ A to CSI [ E.
Parsed parse_linux_function_key(std::string_view s) {
    if (s.size() < 4)
        return Parsed::incomplete();
    unsigned char last = byte_at(s, 3);
    if (last >= 'A' && last <= 'E')
        return Parsed::of(KeyEvent::function_key(static_cast<std::uint8_t>(last - 'A' + 1)), 4);
    // A byte that could end a sequence is dropped with it. Another one, such as an Esc, is left in
    // the buffer because it may begin the next key.
    return Parsed::drop(last >= 0x40 && last <= 0x7E ? 4 : 3);
}

// Buttons 8 to 11 (back, forward and the like) have no meaning here.
constexpr bool is_extra_button(unsigned code) {
    return (code & 128) != 0;
}

// The report code is a bit field: 4, 8 and 16 are modifiers, 32 is motion, 64 is the wheel, and
// the low two bits pick the button or wheel direction. So 65 is ScrollDown, 32 a drag with Left,
// and 35 a move with no button held. Callers filter out extra buttons first and pass 0-based
// cells.
MouseEvent mouse_event(unsigned code, unsigned column, unsigned row, bool release) {
    MouseEvent m;
    std::uint8_t mods = 0;
    if (code & 4)
        mods |= Modifiers::kShift;
    if (code & 8)
        mods |= Modifiers::kAlt;
    if (code & 16)
        mods |= Modifiers::kControl;
    m.modifiers = Modifiers{mods};
    // Clamped before narrowing, since a large SGR coordinate would otherwise wrap round to a small
    // one.
    m.column = static_cast<std::uint16_t>(std::min(column, 65535u));
    m.row = static_cast<std::uint16_t>(std::min(row, 65535u));
    unsigned base = code & 3;
    static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle,
                                               MouseButton::Right, MouseButton::None};
    if (code & 64) {
        static constexpr MouseKind kWheel[] = {MouseKind::ScrollUp, MouseKind::ScrollDown,
                                               MouseKind::ScrollLeft, MouseKind::ScrollRight};
        m.kind = kWheel[base];
        m.button = MouseButton::None;
    } else if (code & 32) {
        m.kind = base == 3 ? MouseKind::Move : MouseKind::Drag;
        m.button = kButtons[base];
    } else {
        // SGR marks a release through its final letter and still names the button. X10 has only
        // the low bits 3 for it, so there the button comes out as None.
        m.kind = release || base == 3 ? MouseKind::Release : MouseKind::Press;
        m.button = kButtons[base];
    }
    return m;
}

Parsed parse_x10_mouse(std::string_view s) {
    if (s.size() < 6)
        return Parsed::incomplete();
    // The three bytes after ESC [ M are offset to stay printable: the code by 32, the 1-based cell
    // by 32 as well, hence 33 to reach 0-based. A byte of '!' (33) is column 0; lower bytes are
    // held at 0 so the subtraction cannot wrap.
    unsigned code = byte_at(s, 3) >= 32 ? byte_at(s, 3) - 32u : 0u;
    unsigned column = byte_at(s, 4) >= 33 ? byte_at(s, 4) - 33u : 0u;
    unsigned row = byte_at(s, 5) >= 33 ? byte_at(s, 5) - 33u : 0u;
    if (is_extra_button(code))
        return Parsed::drop(6);
    return Parsed::of(mouse_event(code, column, row, false), 6);
}

Parsed parse_sgr_mouse(std::string_view params, char final, std::size_t used) {
    auto values = numbers(params.substr(1));  // after '<'
    if (!values || values->size() != 3 || is_extra_button((*values)[0]))
        return Parsed::drop(used);
    // SGR cells count from 1, so "<0;10;5" ending in 'M' is a Left press at column 9, row 4. A 0
    // stays 0.
    unsigned column = (*values)[1] > 0 ? (*values)[1] - 1 : 0;
    unsigned row = (*values)[2] > 0 ? (*values)[2] - 1 : 0;
    return Parsed::of(mouse_event((*values)[0], column, row, final == 'm'), used);
}

Parsed parse_csi(std::string_view s) {
    if (s.size() < 3)
        return Parsed::incomplete();
    if (s[2] == 'M')
        return parse_x10_mouse(s);
    if (s[2] == '[')
        return parse_linux_function_key(s);
    std::size_t i = 2;
    while (i < s.size() && byte_at(s, i) >= 0x30 && byte_at(s, i) <= 0x3F) ++i;
    std::size_t params_end = i;
    std::string_view params = s.substr(2, params_end - 2);
    const bool private_params = !params.empty() && byte_at(params, 0) >= 0x3C;  // < = > ?
    // rxvt ends a shifted key with '$', which elsewhere is an intermediate byte.
    const bool rxvt_shifted = i < s.size() && s[i] == '$' && !params.empty() && !private_params;
    if (!rxvt_shifted) {
        while (i < s.size() && byte_at(s, i) >= 0x20 && byte_at(s, i) <= 0x2F) ++i;
    }
    if (i >= s.size())
        return i > kLongestSequence ? Parsed::drop(i) : Parsed::incomplete();
    unsigned char last = byte_at(s, i);
    if (!rxvt_shifted && (last < 0x40 || last > 0x7E))
        return Parsed::drop(i);  // malformed: drop what came before
    const std::size_t used = i + 1;
    const char final_byte = static_cast<char>(last);
    if (params.starts_with('<')) {
        if (params.size() > kLongestSequence) return Parsed::drop(used);
        if (final_byte == 'M' || final_byte == 'm')
            return parse_sgr_mouse(params, final_byte, used);
        return Parsed::drop(used);
    }
    if (private_params || (params_end != i && !rxvt_shifted))
        return Parsed::drop(used);  // replies and intermediates: nothing we know
    if (params.size() > kLongestSequence) return Parsed::drop(used);
    auto parsed_values = numbers(params);
    if (!parsed_values)
        return Parsed::drop(used);
    const std::vector<unsigned>& values = *parsed_values;
    const unsigned first = values.empty() ? 0 : values[0];
    const std::uint8_t mods = xterm_modifiers(values, 1);
    switch (final_byte) {
        case '~':
        case '$':
        case '^':
        case '@': {
            if (final_byte == '~' && first == 200) return Parsed::paste_start(used);
            // rxvt: '$' adds Shift, '^' Control, '@' both.
            std::uint8_t rxvt = final_byte == '$'   ? Modifiers::kShift
                                : final_byte == '^' ? Modifiers::kControl
                                : final_byte == '@' ? Modifiers::kControl | Modifiers::kShift
                                                    : Modifiers::kNone;
            if (auto key = tilde_key(first, static_cast<std::uint8_t>(mods | rxvt)))
                return Parsed::of(*key, used);
            return Parsed::drop(used);
        }
        case 'Z':
            return Parsed::of(KeyEvent::named(KeyCode::BackTab,
                                              static_cast<std::uint8_t>(Modifiers::kShift | mods)),
                              used);
        case 'u':
            if (params.empty())
                return Parsed::drop(used);
            if (auto key = unicode_key(first, mods))
                return Parsed::of(*key, used);
            return Parsed::drop(used);
        case 'I':
        case 'O':
            if (params.empty())
                return Parsed::of(FocusEvent{final_byte == 'I'}, used);
            break;
        default:
            break;
    }
    if (params.empty()) {
        if (auto key = rxvt_arrow(final_byte, Modifiers::kShift))
            return Parsed::of(*key, used);
    }
    if (auto key = letter_key(final_byte, mods))
        return Parsed::of(*key, used);
    return Parsed::drop(used);
}

// SS3 keys: F1-F4, arrows, Home and End, with a modifier parameter where a
// terminal sends one (ESC O 5 P or ESC O 1;5 P).
Parsed parse_ss3(std::string_view s, bool final) {
    static const KeyEvent kAltShiftO = KeyEvent::of_char('O', Modifiers::kAlt | Modifiers::kShift);
    std::size_t i = 2;
    while (i < s.size() && byte_at(s, i) >= 0x30 && byte_at(s, i) <= 0x3F) ++i;
    if (i >= s.size()) {
        if (i > kLongestSequence)
            return Parsed::drop(i);
        // After the pause, ESC O is taken as Alt+Shift+O. Only those two bytes are used, so a
        // digit held behind them is read next as a key of its own.
        return final ? Parsed::of(kAltShiftO, 2) : Parsed::incomplete();
    }
    unsigned char last = byte_at(s, i);
    // Directly after ESC O, a byte that cannot end a sequence shows that this was the typed key,
    // and the byte is read again by itself. After parameters the sequence is malformed and dropped
    // up to that byte.
    if (last < 0x40 || last > 0x7E)
        return i == 2 ? Parsed::of(kAltShiftO, 2) : Parsed::drop(i);
    const std::size_t used = i + 1;
    auto values = numbers(s.substr(2, i - 2));
    if (!values)
        return Parsed::drop(used);
    // One parameter is the modifier itself; with two, the second is.
    std::uint8_t mods = xterm_modifiers(*values, values->size() >= 2 ? 1 : 0);
    const char final_byte = static_cast<char>(last);
    if (i == 2) {
        if (auto key = rxvt_arrow(final_byte, Modifiers::kControl))
            return Parsed::of(*key, used);
    }
    if (auto key = letter_key(final_byte, mods))
        return Parsed::of(*key, used);
    return Parsed::drop(used);
}

// A key that is no escape sequence: an ASCII byte or a UTF-8 character.
Parsed parse_plain(std::string_view s, bool final) {
    unsigned char b = byte_at(s, 0);
    if (b < 0x80) return Parsed::of(ascii_key(b), 1);
    return parse_utf8(s, final);
}

// What an Esc reads as without an Alt key after it: the Esc alone (when nothing
// follows), or the sequence the byte after it introduces (CSI, SS3 and the Linux
// console's Shift+Tab). Nothing when that byte introduces none of them.
std::optional<Parsed> parse_escape_itself(std::string_view s, bool final) {
    if (s.size() == 1)
        return final ? Parsed::of(KeyEvent::named(KeyCode::Esc), 1) : Parsed::incomplete();
    if (s[1] == '[') {
        Parsed csi = parse_csi(s);
        if (csi.kind == Parsed::Kind::Incomplete && final)
            return Parsed::of(KeyEvent::of_char('[', Modifiers::kAlt), 2);
        return csi;
    }
    if (s[1] == 'O') return parse_ss3(s, final);
    if (s[1] == '\t')
        return Parsed::of(KeyEvent::named(KeyCode::BackTab, Modifiers::kShift), 2);
    return std::nullopt;
}

// Esc before one key adds Alt to it. That key is a plain one, a sequence or an
// Esc alone, never another Alt key: a run of Esc bytes reads as Alt+Esc pairs,
// one at a time, so no input can nest the reading.
Parsed parse_escape(std::string_view s, bool final) {
    if (auto itself = parse_escape_itself(s, final)) return *itself;
    const std::string_view after = s.substr(1);
    Parsed inner = byte_at(after, 0) == static_cast<unsigned char>(kEsc)
                       ? parse_escape_itself(after, final)
                             .value_or(Parsed::of(KeyEvent::named(KeyCode::Esc), 1))
                       : parse_plain(after, final);
    if (inner.kind == Parsed::Kind::Incomplete)
        return inner;
    inner.used += 1;
    if (auto* key = std::get_if<KeyEvent>(&inner.event); key && inner.kind == Parsed::Kind::Event) {
        key->modifiers.bits |= Modifiers::kAlt;
    }
    return inner;
}

Parsed parse(std::string_view s, bool final) {
    if (byte_at(s, 0) == static_cast<unsigned char>(kEsc)) return parse_escape(s, final);
    return parse_plain(s, final);
}

// The longest end of `text` that could be the start of `marker`.
std::size_t partial_marker_length(std::string_view text, std::string_view marker) {
    for (std::size_t length = std::min(text.size(), marker.size() - 1); length > 0; --length) {
        if (marker.starts_with(text.substr(text.size() - length))) return length;
    }
    return 0;
}

}  // namespace

void InputDecoder::feed(std::string_view bytes) {
    // What was read is dropped before the buffer grows, so it holds only bytes
    // not yet read.
    if (start_ > 0) {
        pending_.erase(0, start_);
        start_ = 0;
    }
    pending_.append(bytes);
    flush_ = false;
}

bool InputDecoder::waiting() const {
    return !in_paste_ && start_ < pending_.size();
}

std::optional<Event> InputDecoder::next() {
    while (start_ < pending_.size()) {
        const std::string_view rest = std::string_view(pending_).substr(start_);
        if (in_paste_) {
            if (auto paste = take_paste(rest)) return Event(std::move(*paste));
            return std::nullopt;
        }
        Parsed parsed = parse(rest, flush_);
        if (parsed.kind == Parsed::Kind::Incomplete)
            return std::nullopt;
        start_ += parsed.used;
        if (parsed.kind == Parsed::Kind::PasteStart) {
            in_paste_ = true;
            paste_.clear();
        } else if (parsed.kind == Parsed::Kind::Event) {
            return std::move(parsed.event);
        }
    }
    flush_ = false;
    return std::nullopt;
}

std::optional<PasteEvent> InputDecoder::take_paste(std::string_view rest) {
    static constexpr std::string_view kPasteEnd = "\x1b[201~";
    const std::size_t end = rest.find(kPasteEnd);
    // Bytes that may begin the end marker wait for the next read.
    const std::size_t text_length =
        end != std::string_view::npos ? end : rest.size() - partial_marker_length(rest, kPasteEnd);
    const std::size_t room = kPasteLimit - paste_.size();
    paste_.append(rest.substr(0, std::min(text_length, room)));
    if (end == std::string_view::npos) {
        start_ += text_length;
        return std::nullopt;
    }
    start_ += end + kPasteEnd.size();
    in_paste_ = false;
    PasteEvent paste{std::move(paste_)};
    paste_.clear();
    return paste;
}

}  // namespace zq::tui
