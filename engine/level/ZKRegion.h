#pragma once

#include "platform/framework/Rect.h"

#include <vector>

// The hit area of a level object in board coordinates: a union of rectangles. A rectangle holds
// its left and top edges but not its right and bottom ones, so two rectangles side by side
// never both hold the pixels of their common edge.
class ZKRegion {
public:
    void AddRect(const Sexy::Rect& rect);
    void Clear();
    bool IsEmpty() const { return mRects.empty(); }
    bool Contains(int x, int y) const;

private:
    std::vector<Sexy::Rect> mRects;
};
