#include "platform/framework/Rect.h"

#include <algorithm>

namespace Sexy {

bool Rect::Contains(int x, int y) const
{
    return x >= mX && y >= mY && x < mX + mWidth && y < mY + mHeight;
}

Rect Rect::Intersection(const Rect& other) const
{
    const int left = std::max(mX, other.mX);
    const int top = std::max(mY, other.mY);
    const int right = std::min(mX + mWidth, other.mX + other.mWidth);
    const int bottom = std::min(mY + mHeight, other.mY + other.mHeight);
    if (right <= left || bottom <= top)
        return Rect();
    return Rect(left, top, right - left, bottom - top);
}

} // namespace Sexy
