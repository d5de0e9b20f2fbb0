#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Sexy {

// Coordinate arithmetic that stops at the int range: positions and sizes come from files and
// scripts, and a sum near the range's ends would wrap round in int.
inline int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}
inline int AddClamped(int a, int b)
{
    return ClampToInt(int64_t(a) + b);
}
inline int SubClamped(int a, int b)
{
    return ClampToInt(int64_t(a) - b);
}

// An integer rectangle: top-left corner and size. Rectangles with a width or
// height of 0 or less are empty. Edges beyond the int range are compared as they
// are, never wrapped.
class Rect {
public:
    Rect() = default;
    Rect(int x, int y, int width, int height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }
    bool Contains(int x, int y) const;
    // The overlap of both; the all-zero rectangle when they do not overlap.
    Rect Intersection(const Rect& other) const;
    bool Intersects(const Rect& other) const { return !Intersection(other).IsEmpty(); }
    // Moved by (dx, dy); a corner pushed past the int range stays at its end.
    Rect Offset(int dx, int dy) const;

    bool operator==(const Rect& other) const = default;

    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Sexy
