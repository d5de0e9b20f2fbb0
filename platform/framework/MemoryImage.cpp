#include "platform/framework/MemoryImage.h"

#include <algorithm>

namespace Sexy {

MemoryImage::MemoryImage(int width, int height)
{
    Create(width, height);
}

void MemoryImage::Create(int width, int height)
{
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    mBits.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0u);
}

void MemoryImage::Clear(uint32_t premultipliedArgb)
{
    std::fill(mBits.begin(), mBits.end(), premultipliedArgb);
}

uint32_t MemoryImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    return mBits[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
}

} // namespace Sexy
