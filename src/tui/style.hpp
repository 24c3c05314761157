#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace zq::tui {

// The terminal's sixteen named colours, by their ANSI numbers. What shade each
// shows is up to the terminal.
enum class NamedColor : std::uint8_t {
    Black = 0,
    Red = 1,
    Green = 2,
    Yellow = 3,
    Blue = 4,
    Magenta = 5,
    Cyan = 6,
    Gray = 7,
    DarkGray = 8,
    LightRed = 9,
    LightGreen = 10,
    LightYellow = 11,
    LightBlue = 12,
    LightMagenta = 13,
    LightCyan = 14,
    White = 15,
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A colour is a named terminal colour or a 24-bit colour.
class Color {
  public:
    constexpr Color(NamedColor named) : value_(named) {}
    constexpr Color(Rgb rgb) : value_(rgb) {}
    static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Color(Rgb{r, g, b});
    }
    // 0xRRGGBB, as colours are usually written.
    static constexpr Color hex(std::uint32_t value) {
        return rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value));
    }

    constexpr bool is_named() const { return std::holds_alternative<NamedColor>(value_); }
    constexpr NamedColor named() const { return std::get<NamedColor>(value_); }
    constexpr Rgb rgb_value() const { return std::get<Rgb>(value_); }

    bool operator==(const Color&) const = default;

  private:
    std::variant<NamedColor, Rgb> value_;
};

// How one cell looks: an absent colour is the terminal's default colour.
struct CellStyle {
    std::optional<Color> fg;
    std::optional<Color> bg;
    bool bold = false;
    bool operator==(const CellStyle&) const = default;
};

// A style patch: each absent colour keeps what the cell already has. Bold is
// only ever added: a patch that does not ask for bold leaves the cell's bold as
// it is, so a bold cell stays bold under later patches (a reset cell is plain).
struct Style {
    std::optional<Color> fg;
    std::optional<Color> bg;
    bool bold = false;

    constexpr Style() = default;
    static Style foreground(Color color) { return Style().with_fg(color); }
    static Style background(Color color) { return Style().with_bg(color); }
    static Style colors(Color fg, Color bg) { return Style().with_fg(fg).with_bg(bg); }

    Style with_fg(Color color) const {
        Style s = *this;
        s.fg = color;
        return s;
    }
    Style with_bg(Color color) const {
        Style s = *this;
        s.bg = color;
        return s;
    }
    // Asks for bold when `on`; `with_bold(false)` is a patch that leaves bold alone.
    Style with_bold(bool on = true) const {
        Style s = *this;
        s.bold = on;
        return s;
    }

    // This style with `over` laid on top of it.
    Style patched(const Style& over) const {
        Style s = *this;
        if (over.fg)
            s.fg = over.fg;
        if (over.bg)
            s.bg = over.bg;
        s.bold = s.bold || over.bold;
        return s;
    }
    void apply_to(CellStyle& cell) const {
        if (fg)
            cell.fg = fg;
        if (bg)
            cell.bg = bg;
        if (bold)
            cell.bold = true;
    }

    bool operator==(const Style&) const = default;
};

}  // namespace zq::tui
