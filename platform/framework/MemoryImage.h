#pragma once

#include "platform/framework/Image.h"

#include <cstdint>
#include <vector>

union pixman_image;

namespace Sexy {

// A 32-bit image in plain memory: premultiplied ARGB, one uint32_t per pixel,
// rows packed (stride = width * 4 bytes). It may be created, drawn into, read
// and deleted on any thread; two threads must not write the same image at once.
//
// The image knows when every pixel is opaque (a loaded picture without
// transparency, a fill with an opaque colour), so that drawing it can copy
// instead of blend. Drawing never makes an opaque image transparent; handing out
// its writable pixels forgets the knowledge, since the caller may change alpha.
class MemoryImage : public Image {
public:
    MemoryImage() = default;
    MemoryImage(int width, int height);
    ~MemoryImage() override;

    // Resizes to width x height, fully transparent. Negative sizes count as 0.
    void Create(int width, int height);
    // Fills every pixel with one premultiplied ARGB value.
    void Clear(uint32_t premultipliedArgb = 0);
    // Clear, put off until something reads the pixels or draws into part of the
    // image; a draw that covers the whole image with opaque pixels makes it
    // unneeded, so a frame that starts with a full-screen picture is not filled
    // first. Until the fill is done the image stays on the thread that asked.
    void ClearBeforeNextDraw(uint32_t premultipliedArgb);

    // The writable pixels; the image no longer counts as opaque.
    uint32_t* GetBits();
    const uint32_t* GetBits() const;
    int GetStride() const { return mWidth * 4; }
    // The pixel at (x, y), or 0 outside the image.
    uint32_t GetPixel(int x, int y) const;

    // Every pixel has alpha 255. SetOpaque is the word of a writer that made it so.
    bool IsOpaque() const { return mOpaque; }
    void SetOpaque(bool opaque) { mOpaque = opaque && !mBits.empty(); }

    MemoryImage* AsMemoryImage() override { return this; }
    const MemoryImage* AsMemoryImage() const override { return this; }

private:
    friend class Graphics;

    // The compositor's view of all the pixels, made with them and never changed
    // afterwards: draws from any thread share it read-only, so a draw need not
    // build one. Null while the image has no pixels.
    pixman_image* PixmanView() const
    {
        ApplyPendingClear();
        return mView;
    }
    // The pixels for one of Graphics' draws, the put-off clear applied. They
    // stay opaque if they were: drawing never takes alpha away.
    uint32_t* DrawnBits()
    {
        ApplyPendingClear();
        return mBits.empty() ? nullptr : mBits.data();
    }
    void ReleaseView();
    void ApplyPendingClear() const;

    // Mutable for the put-off clear: every reader of the pixels applies it first.
    mutable std::vector<uint32_t> mBits;
    pixman_image* mView = nullptr;
    bool mOpaque = false;
    mutable bool mClearPending = false;
    uint32_t mPendingClearColour = 0;
};

} // namespace Sexy
