#pragma once

#include "platform/framework/Image.h"

#include <cstdint>
#include <vector>

union pixman_image;

namespace Sexy {

// A 32-bit image in plain memory: premultiplied ARGB, one uint32_t per pixel,
// rows packed (stride = width * 4 bytes). It may be created, drawn into, read
// and deleted on any thread; two threads must not write the same image at once.
class MemoryImage : public Image {
public:
    MemoryImage() = default;
    MemoryImage(int width, int height);
    ~MemoryImage() override;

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
    friend class Graphics;

    // The compositor's view of all the pixels, made with them and never changed
    // afterwards: draws from any thread share it read-only, so a draw need not
    // build one. Null while the image has no pixels.
    pixman_image* PixmanView() const { return mView; }
    void ReleaseView();

    std::vector<uint32_t> mBits;
    pixman_image* mView = nullptr;
};

} // namespace Sexy
