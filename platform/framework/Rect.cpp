#include "platform/framework/Rect.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Sexy {

namespace {

// Edges are summed in 64 bits: a corner and a size near the int range (screens from a file)
// would wrap round in int.
int64_t Right(const Rect& r)
{
    return int64_t(r.mX) + r.mWidth;
}

int64_t Bottom(const Rect& r)
{
    return int64_t(r.mY) + r.mHeight;
}

} // namespace

bool Rect::Contains(int x, int y) const
{
    return x >= mX && y >= mY && x < Right(*this) && y < Bottom(*this);
}

Rect Rect::Intersection(const Rect& other) const
{
    const int left = std::max(mX, other.mX);
    const int top = std::max(mY, other.mY);
    const int64_t right = std::min(Right(*this), Right(other));
    const int64_t bottom = std::min(Bottom(*this), Bottom(other));
    if (right <= left || bottom <= top)
        return Rect();
    return Rect(left, top, ClampToInt(right - left), ClampToInt(bottom - top));
}

Rect Rect::Offset(int dx, int dy) const
{
    return Rect(ClampToInt(int64_t(mX) + dx), ClampToInt(int64_t(mY) + dy), mWidth, mHeight);
}

} // namespace Sexy
