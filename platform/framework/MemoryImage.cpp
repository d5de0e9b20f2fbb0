#include "platform/framework/MemoryImage.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>

namespace Sexy {

namespace {

// Images are made and drawn into on several threads: the keys stay unique across them.
std::atomic<uint64_t> gLastContentKey{0};

} // namespace

MemoryImage::MemoryImage(int width, int height)
{
    Create(width, height);
}

void MemoryImage::Changed()
{
    mContentKey = gLastContentKey.fetch_add(1, std::memory_order_relaxed) + 1;
}

MemoryImage::~MemoryImage()
{
    ReleaseView();
}

void MemoryImage::ReleaseView()
{
    if (mView)
        pixman_image_unref(mView);
    mView = nullptr;
}

void MemoryImage::Create(int width, int height)
{
    ReleaseView();
    Changed();
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    mOpaque = false;
    mClearPending = false;
    mBits.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0u);
    if (mBits.empty())
        return;
    mView = pixman_image_create_bits(PIXMAN_a8r8g8b8, mWidth, mHeight, mBits.data(), GetStride());
    // pixman works out an image's properties on its first use and stores them in
    // the image. Doing that now, while no other thread knows the image, leaves
    // every later draw with nothing to write. (A composite of no area validates.)
    if (mView)
        pixman_image_composite32(PIXMAN_OP_DST, mView, nullptr, mView, 0, 0, 0, 0, 0, 0, 0, 0);
}

namespace {

// pixman's fill is vectorised; a plain loop over the pixels is not, at our optimisation level.
void Fill(std::vector<uint32_t>& bits, int width, int height, uint32_t premultipliedArgb)
{
    if (!bits.empty() &&
        !pixman_fill(bits.data(), width, 32, 0, 0, width, height, premultipliedArgb))
        std::fill(bits.begin(), bits.end(), premultipliedArgb);
}

} // namespace

void MemoryImage::Clear(uint32_t premultipliedArgb)
{
    mClearPending = false;
    Changed();
    Fill(mBits, mWidth, mHeight, premultipliedArgb);
    SetOpaque(premultipliedArgb >> 24 == 0xFF);
}

void MemoryImage::ClearBeforeNextDraw(uint32_t premultipliedArgb)
{
    mClearPending = !mBits.empty();
    mPendingClearColour = premultipliedArgb;
    Changed();
    SetOpaque(premultipliedArgb >> 24 == 0xFF);
}

void MemoryImage::ApplyPendingClear() const
{
    if (!mClearPending)
        return;
    mClearPending = false;
    Fill(mBits, mWidth, mHeight, mPendingClearColour);
}

uint32_t* MemoryImage::GetBits()
{
    mHandedOut = true;
    return BitsToRewrite();
}

uint32_t* MemoryImage::BitsToRewrite()
{
    ApplyPendingClear();
    Changed();
    mOpaque = false;
    return mBits.empty() ? nullptr : mBits.data();
}

const uint32_t* MemoryImage::GetBits() const
{
    ApplyPendingClear();
    return mBits.empty() ? nullptr : mBits.data();
}

uint32_t MemoryImage::GetPixel(int x, int y) const
{
    ApplyPendingClear();
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    return mBits[static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x)];
}

} // namespace Sexy
