/*
 * Holds cell positions and rectangles and the arithmetic on them. Rectangles are half-open: the
 * right and bottom edges lie one past the last cell, which the containment test and the
 * intersection rely on. Edge sums are capped at 65535, and a rectangle with no cells is marked by
 * a zero width or height.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace zq::tui {

// Saturating arithmetic on cell coordinates: areas never wrap around.
constexpr std::uint16_t saturating_add(std::uint16_t a, std::uint16_t b) {
    // Added as unsigned before the cap: 65000 + 1000 gives 65535, not 464.
    unsigned sum = unsigned{a} + unsigned{b};
    return static_cast<std::uint16_t>(std::min(sum, 65535u));
}
constexpr std::uint16_t saturating_sub(std::uint16_t a, std::uint16_t b) {
    return a > b ? static_cast<std::uint16_t>(a - b) : std::uint16_t{0};
}

struct Position {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    bool operator==(const Position&) const = default;
};

// A rectangle of terminal cells.
struct Rect {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    constexpr std::uint16_t left() const { return x; }
    constexpr std::uint16_t top() const { return y; }
    constexpr std::uint16_t right() const { return saturating_add(x, width); }
    constexpr std::uint16_t bottom() const { return saturating_add(y, height); }
    constexpr bool empty() const { return width == 0 || height == 0; }
    constexpr unsigned area() const { return unsigned{width} * unsigned{height}; }
    constexpr bool contains(Position p) const {
        return p.x >= x && p.x < right() && p.y >= y && p.y < bottom();
    }

    // The part of this rectangle that also lies in `other` (empty when apart).
    constexpr Rect intersection(const Rect& other) const {
        std::uint16_t l = std::max(x, other.x);
        std::uint16_t t = std::max(y, other.y);
        std::uint16_t r = std::min(right(), other.right());
        std::uint16_t b = std::min(bottom(), other.bottom());
        // Checked before subtracting, since r - l would wrap when the rectangles are apart. Spans
        // 0 to 10 and 5 to 15 leave l = 5, r = 10 and a width of 5.
        if (r <= l || b <= t)
            return Rect{l, t, 0, 0};
        return Rect{l, t, static_cast<std::uint16_t>(r - l), static_cast<std::uint16_t>(b - t)};
    }

    // The rectangle less `margin` cells on every side; empty when too small.
    constexpr Rect inner(std::uint16_t margin) const {
        // Doubled as unsigned so that a large margin cannot wrap. A 10 by 4 rectangle with margin
        // 1 becomes 8 by 2, one cell in.
        unsigned twice = 2u * margin;
        if (width < twice || height < twice)
            return Rect{x, y, 0, 0};
        return Rect{saturating_add(x, margin), saturating_add(y, margin),
                    static_cast<std::uint16_t>(width - twice),
                    static_cast<std::uint16_t>(height - twice)};
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace zq::tui
