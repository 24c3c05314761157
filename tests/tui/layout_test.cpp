/*
 * Checks the cell arithmetic that places parts of the screen: rectangles clamped to 16 bits,
 * splits along one axis, and centred popups. Expected rectangles read x, y, width, height.
 */
#include "tui/layout.hpp"

#include <gtest/gtest.h>

namespace zq::tui {
namespace {

TEST(RectArithmetic, Saturates) {
    // 65530 + 100 would wrap in 16 bits; the edges stop at 65535 instead.
    Rect r{65530, 65530, 100, 100};
    EXPECT_EQ(r.right(), 65535);
    EXPECT_EQ(r.bottom(), 65535);
    EXPECT_EQ(saturating_sub(3, 5), 0);
    // A margin too big for the rectangle leaves it empty at its old corner.
    EXPECT_EQ((Rect{2, 2, 1, 1}.inner(1)), (Rect{2, 2, 0, 0}));
    EXPECT_EQ((Rect{0, 0, 10, 10}.intersection(Rect{5, 8, 10, 10})), (Rect{5, 8, 5, 2}));
    EXPECT_TRUE((Rect{0, 0, 10, 10}.intersection(Rect{20, 20, 1, 1})).empty());
}

TEST(Split, GivesTheRestToTheMinimumPart) {
    // The fixed parts take 2 + 1 + 1 + 2 = 6 of 10 rows, so the minimum of 3 grows to 4.
    auto bands = split(Rect{0, 0, 40, 10}, Direction::Vertical,
                       {Constraint::length(2), Constraint::length(1), Constraint::min(3),
                        Constraint::length(1), Constraint::length(2)});
    ASSERT_EQ(bands.size(), 5u);
    EXPECT_EQ(bands[0], (Rect{0, 0, 40, 2}));
    EXPECT_EQ(bands[1], (Rect{0, 2, 40, 1}));
    EXPECT_EQ(bands[2], (Rect{0, 3, 40, 4}));
    EXPECT_EQ(bands[3], (Rect{0, 7, 40, 1}));
    EXPECT_EQ(bands[4], (Rect{0, 8, 40, 2}));
    auto no_bar = split(Rect{0, 0, 40, 10}, Direction::Vertical,
                        {Constraint::length(0), Constraint::length(1), Constraint::min(3),
                         Constraint::length(1), Constraint::length(2)});
    EXPECT_EQ(no_bar[2].height, 6);
}

TEST(Split, ShortensFromTheEndWhenTooSmall) {
    // 3 + 1 + 3 = 7 columns are wanted of 5, so the last part is cut to 1.
    auto parts = split(Rect{0, 0, 5, 4}, Direction::Horizontal,
                       {Constraint::length(3), Constraint::min(1), Constraint::length(3)});
    EXPECT_EQ(parts[0], (Rect{0, 0, 3, 4}));
    EXPECT_EQ(parts[1], (Rect{3, 0, 1, 4}));
    EXPECT_EQ(parts[2], (Rect{4, 0, 1, 4}));
}

TEST(Split, SharesRatiosAndTheirRoundingRest) {
    // 85 / 10 is 8 with 5 over, so the first five tiles take one more.
    std::vector<Constraint> tenths(10, Constraint::ratio(1, 10));
    auto tiles = split(Rect{0, 20, 85, 2}, Direction::Horizontal, tenths);
    unsigned x = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i].x, x);
        EXPECT_EQ(tiles[i].width, i < 5 ? 9 : 8) << i;
        x += tiles[i].width;
    }
    EXPECT_EQ(x, 85u);
}

TEST(CenteredPopup, ReducesToTheFrameLessTwo) {
    // The space around is halved and rounded down: (80 - 74) / 2 = 3 and (24 - 15) / 2 = 4.
    EXPECT_EQ(centered_popup(Rect{0, 0, 80, 24}, 74, 15), (Rect{3, 4, 74, 15}));
    EXPECT_EQ(centered_popup(Rect{0, 0, 60, 12}, 74, 15), (Rect{1, 1, 58, 10}));
    EXPECT_EQ(centered_popup(Rect{0, 0, 80, 24}, 78, 7), (Rect{1, 8, 78, 7}));
    // 1 - 2 stops at 0, which gives an empty popup.
    EXPECT_EQ(centered_popup(Rect{0, 0, 1, 1}, 10, 10), (Rect{0, 0, 0, 0}));
}

}  // namespace
}  // namespace zq::tui
