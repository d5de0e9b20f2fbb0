/*
 * Keeps one image between frames and tells the caller when to fill it. Prepare comes first; when
 * it returns true the caller draws the text into GetImage, and DrawMatrix then shows it. False
 * means either that the old picture still holds or that there is no image, in which case
 * DrawMatrix does nothing.
 */
#include "engine/ui/ZKTextImage.h"

#include "platform/framework/Graphics.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/Rect.h"
#include "platform/os/DebugOutput.h"

#include <string>

// Defined here because unique_ptr can destroy a MemoryImage only where its type is complete.
ZKTextImage::ZKTextImage() = default;
ZKTextImage::~ZKTextImage() = default;

void ZKTextImage::Drop()
{
    mImage.reset();
    mValid = false;
}

bool ZKTextImage::Prepare(double width, double height)
{
    // Written with ! so that a NaN size is refused too.
    if (!(width >= 1) || !(height >= 1)) {
        Drop();
        return false;
    }
    // A size read from a file may ask for more memory than the machine has.
    if (width * height > double(Sexy::ImageLoader::kMaxPixels)) {
        if (!mRefused)
            zk::os::DebugOutput("a text of " + std::to_string(static_cast<long long>(width)) + " x " +
                                std::to_string(static_cast<long long>(height)) +
                                " pixels is beyond the largest image (" +
                                std::to_string(Sexy::ImageLoader::kMaxPixels) +
                                " pixels); it is not drawn\n");
        mRefused = true;
        Drop();
        return false;
    }
    mRefused = false;
    const int w = int(width);
    const int h = int(height);
    if (!mImage || mImage->GetWidth() != w || mImage->GetHeight() != h) {
        mImage = std::make_unique<Sexy::MemoryImage>(w, h);
        mValid = false;
    }
    if (mValid)
        return false;
    mImage->Clear();
    // Set before the caller has drawn anything, so a true result must not be ignored.
    mValid = true;
    return true;
}

void ZKTextImage::DrawMatrix(Sexy::Graphics* g, const Sexy::Matrix3& matrix, int width, int height) const
{
    if (mImage)
        g->DrawImageMatrix(mImage.get(), matrix, Sexy::Rect(0, 0, width, height), 0, 0);
}
