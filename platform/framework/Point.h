/*
 * Holds a pair of integer coordinates, zero by default and compared memberwise.
 */
#pragma once

namespace Sexy {

class Point {
public:
    Point() = default;
    Point(int x, int y) : mX(x), mY(y) {}
    bool operator==(const Point& other) const = default;

    int mX = 0;
    int mY = 0;
};

} // namespace Sexy
