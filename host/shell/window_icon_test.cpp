#include "shell/window_icon.h"

#include <gtest/gtest.h>

using namespace quillary::shell;

// The icon is the rounded tile reduced to 32 × 32: the 368 pixels outside the tile are fully
// transparent (no faint fringe that a dark panel would show), and none inside the tile is.
TEST(WindowIcon, only_the_pixels_outside_the_rounded_tile_are_transparent)
{
    auto icon = window_icon_rgba();
    int transparent = 0;
    int faint = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            auto alpha = icon[static_cast<std::size_t>((y * 32 + x) * 4 + 3)];
            bool border = x < 4 || x > 27 || y < 4 || y > 27;
            if (alpha == 0) {
                ++transparent;
                EXPECT_TRUE(border) << x << "," << y;
            } else if (alpha < 8) {
                ++faint;
            }
        }
    }
    EXPECT_EQ(transparent, 368);
    EXPECT_EQ(faint, 0);
    EXPECT_EQ(icon[(16 * 32 + 16) * 4 + 3], 255);
}
