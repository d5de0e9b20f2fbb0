#pragma once

#include "platform/framework/Image.h"

#include <cstdint>
#include <vector>

namespace Sexy {

// A 32-bit image in plain memory: premultiplied ARGB, one uint32_t per pixel,
// rows packed (stride = width * 4 bytes). It may be created, drawn into, read
// and deleted on any thread; two threads must not write the same image at once.
class MemoryImage : public Image {
public:
    MemoryImage() = default;
    MemoryImage(int width, int height);

    // Resizes to width x height, fully transparent. Negative sizes count as 0.
    void Create(int width, int height);
    // Fills every pixel with one premultiplied ARGB value.
    void Clear(uint32_t premultipliedArgb = 0);

    uint32_t* GetBits() { return mBits.empty() ? nullptr : mBits.data(); }
    const uint32_t* GetBits() const { return mBits.empty() ? nullptr : mBits.data(); }
    int GetStride() const { return mWidth * 4; }
    // The pixel at (x, y), or 0 outside the image.
    uint32_t GetPixel(int x, int y) const;

    MemoryImage* AsMemoryImage() override { return this; }
    const MemoryImage* AsMemoryImage() const override { return this; }

private:
    std::vector<uint32_t> mBits;
};

} // namespace Sexy
