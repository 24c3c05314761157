/*
 * Computes rectangles for arranging a screen, without drawing or keeping state. split() works on
 * sizes along one axis in stages: individual sizes, cuts if they exceed the total, then handing
 * out what is left, and last turning sizes into positions. The order matters, since the spare
 * space is only known once the sum fits. centered_popup() stands apart and places a single box
 * inside a frame.
 */
#include "tui/layout.hpp"

#include <algorithm>

namespace zq::tui {

std::vector<Rect> split(Rect area, Direction direction, std::span<const Constraint> constraints) {
    const std::uint32_t total = direction == Direction::Vertical ? area.height : area.width;
    std::vector<std::uint32_t> sizes;
    sizes.reserve(constraints.size());
    std::uint64_t wanted = 0;
    for (const auto& c : constraints) {
        // Multiplied in 64 bits before dividing, so the product cannot overflow. The denominator
        // must not be 0, which Constraint::ratio() ensures.
        std::uint64_t size = c.kind == Constraint::Kind::Ratio
                                 ? std::uint64_t{total} * c.value / c.denominator
                                 : c.value;
        size = std::min<std::uint64_t>(size, total);
        sizes.push_back(static_cast<std::uint32_t>(size));
        wanted += size;
    }
    // Too much asked: shorten from the end so the leading parts keep their size.
    for (std::size_t i = sizes.size(); i-- > 0 && wanted > total;) {
        std::uint64_t cut = std::min<std::uint64_t>(sizes[i], wanted - total);
        sizes[i] -= static_cast<std::uint32_t>(cut);
        wanted -= cut;
    }
    std::uint32_t spare = total - static_cast<std::uint32_t>(wanted);
    auto share = [&](Constraint::Kind kind, bool even) {
        std::vector<std::size_t> takers;
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            if (constraints[i].kind == kind)
                takers.push_back(i);
        }
        if (takers.empty() || spare == 0)
            return;
        // Seven spare cells for three Min parts give 2 each and a rest of 1, so they grow by 3, 2
        // and 2. When not even, the whole spare is the rest.
        std::uint32_t each = even ? spare / static_cast<std::uint32_t>(takers.size()) : 0;
        std::uint32_t rest = spare - each * static_cast<std::uint32_t>(takers.size());
        for (std::size_t k = 0; k < takers.size(); ++k) {
            sizes[takers[k]] += each + (k < rest ? 1 : 0);
        }
        spare = 0;
    };
    share(Constraint::Kind::Min, true);
    // Rounding leaves fewer spare cells than ratio parts, unless the ratios do not
    // add up to the whole; then they keep their computed sizes.
    std::size_t ratio_parts = static_cast<std::size_t>(
        std::count_if(constraints.begin(), constraints.end(),
                      [](const Constraint& c) { return c.kind == Constraint::Kind::Ratio; }));
    // Three ratios of 1/3 over 10 cells get 3 each; the one left over makes 4, 3 and 3.
    if (spare < ratio_parts)
        share(Constraint::Kind::Ratio, false);

    std::vector<Rect> parts;
    parts.reserve(sizes.size());
    std::uint16_t offset = direction == Direction::Vertical ? area.y : area.x;
    for (std::uint32_t size : sizes) {
        auto length = static_cast<std::uint16_t>(size);
        if (direction == Direction::Vertical) {
            parts.push_back(Rect{area.x, offset, area.width, length});
        } else {
            parts.push_back(Rect{offset, area.y, length, area.height});
        }
        offset = saturating_add(offset, length);
    }
    return parts;
}

Rect centered_popup(Rect frame, std::uint16_t width, std::uint16_t height) {
    // An 80 by 24 popup in a 60 by 20 frame becomes 58 by 18 at offset 1, 1.
    std::uint16_t w = std::min(width, saturating_sub(frame.width, 2));
    std::uint16_t h = std::min(height, saturating_sub(frame.height, 2));
    return Rect{saturating_add(frame.x, static_cast<std::uint16_t>((frame.width - w) / 2)),
                saturating_add(frame.y, static_cast<std::uint16_t>((frame.height - h) / 2)), w, h};
}

}  // namespace zq::tui
