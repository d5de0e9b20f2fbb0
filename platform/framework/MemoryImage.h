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

    // The writable pixels; the image no longer counts as opaque. Nor does it know any more
    // when its pixels change (the caller may write through the pointer at any time).
    uint32_t* GetBits();
    const uint32_t* GetBits() const;
    // The writable pixels for one pass of writing, done before the image is next read or drawn
    // (a decoder filling it, say); the pointer is not kept after that. The image no longer
    // counts as opaque, but goes on knowing when its pixels change.
    uint32_t* BitsToRewrite();
    // A number that two states of the image's pixels share only if they are the same pixels,
    // unique among all images: it changes when they may have. 0 once writable pixels have been
    // handed out by GetBits: it is not known then when they change.
    uint64_t ContentKey() const { return mHandedOut ? 0 : mContentKey; }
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
    // The same for a draw into the image.
    pixman_image* PixmanTarget()
    {
        ApplyPendingClear();
        Changed();
        return mView;
    }
    // The pixels for one of Graphics' draws, the put-off clear applied. They
    // stay opaque if they were: drawing never takes alpha away.
    uint32_t* DrawnBits()
    {
        ApplyPendingClear();
        Changed();
        return mBits.empty() ? nullptr : mBits.data();
    }
    void ReleaseView();
    // The pixels may change: they take a new content key.
    void Changed();
    void ApplyPendingClear() const;

    // Mutable for the put-off clear: every reader of the pixels applies it first.
    mutable std::vector<uint32_t> mBits;
    pixman_image* mView = nullptr;
    bool mOpaque = false;
    mutable bool mClearPending = false;
    uint32_t mPendingClearColour = 0;
    uint64_t mContentKey = 0;
    bool mHandedOut = false;
};

} // namespace Sexy
