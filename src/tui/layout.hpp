#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tui/rect.hpp"

namespace zq::tui {

enum class Direction { Vertical, Horizontal };

// How much of a split one part asks for.
struct Constraint {
    enum class Kind { Length, Min, Ratio };
    Kind kind = Kind::Length;
    std::uint32_t value = 0;
    std::uint32_t denominator = 1;

    static constexpr Constraint length(std::uint32_t n) { return {Kind::Length, n, 1}; }
    static constexpr Constraint min(std::uint32_t n) { return {Kind::Min, n, 1}; }
    static constexpr Constraint ratio(std::uint32_t num, std::uint32_t den) {
        return {Kind::Ratio, num, den == 0 ? 1 : den};
    }
};

// Splits `area` into one rectangle per constraint, in order, along `direction`.
// Each part first gets its own size (a length, a minimum, or the ratio of the
// whole, rounded down); parts that no longer fit are shortened from the last one
// backwards. Space left over goes to the Min parts (shared evenly, the first
// ones taking the remainder); without a Min part, ratio parts take one extra
// cell each from the first on; with neither, the rest stays unused.
std::vector<Rect> split(Rect area, Direction direction, std::span<const Constraint> constraints);
inline std::vector<Rect> split(Rect area, Direction direction,
                               std::initializer_list<Constraint> constraints) {
    return split(area, direction,
                 std::span<const Constraint>(constraints.begin(), constraints.size()));
}

// A popup of nominal size width × height, reduced to the frame less 2 in each
// direction (0 when the frame is narrower than 2), centred with the offsets
// rounded down.
Rect centered_popup(Rect frame, std::uint16_t width, std::uint16_t height);

}  // namespace zq::tui
