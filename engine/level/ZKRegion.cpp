/*
 * Keeps the non-empty rectangles it is given and tests a point against them in turn; without
 * rectangles, no point is inside.
 */
#include "engine/level/ZKRegion.h"

#include <algorithm>

void ZKRegion::AddRect(const Sexy::Rect& rect)
{
    if (!rect.IsEmpty())
        mRects.push_back(rect);
}

void ZKRegion::Clear()
{
    mRects.clear();
}

bool ZKRegion::Contains(int x, int y) const
{
    return std::any_of(mRects.begin(), mRects.end(), [x, y](const Sexy::Rect& rect) { return rect.Contains(x, y); });
}
