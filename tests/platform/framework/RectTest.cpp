#include "platform/framework/Rect.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Edges beyond the int range (a corner near 2e9 plus a size near 2e9) are compared as they are,
// not wrapped round to the other end.
TEST(RectTest, FarEdgesDoNotWrap)
{
    const Sexy::Rect far(2000000000, 0, 2000000000, 10);
    EXPECT_TRUE(far.Contains(2100000000, 5));
    EXPECT_FALSE(far.Contains(1999999999, 5));
    const Sexy::Rect screen(0, 0, 1024, 768);
    const Sexy::Rect wide(-2000000000, -2000000000, INT_MAX, INT_MAX);
    EXPECT_EQ(wide.Intersection(screen), screen);
    EXPECT_EQ(screen.Intersection(wide), screen);
    EXPECT_EQ(far.Intersection(Sexy::Rect(2100000000, 0, INT_MAX, 5)), Sexy::Rect(2100000000, 0, 1900000000, 5));
    EXPECT_EQ(far.Intersection(screen), Sexy::Rect());
}

} // namespace
