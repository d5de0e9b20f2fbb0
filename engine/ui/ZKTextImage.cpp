#include "engine/ui/ZKTextImage.h"

#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/Rect.h"

ZKTextImage::ZKTextImage() = default;
ZKTextImage::~ZKTextImage() = default;

void ZKTextImage::Drop()
{
    mImage.reset();
    mValid = false;
}

bool ZKTextImage::Prepare(double width, double height)
{
    const int w = int(width);
    const int h = int(height);
    if (w <= 0 || h <= 0) {
        Drop();
        return false;
    }
    if (!mImage || mImage->GetWidth() != w || mImage->GetHeight() != h) {
        mImage = std::make_unique<Sexy::MemoryImage>(w, h);
        mValid = false;
    }
    if (mValid)
        return false;
    mImage->Clear();
    mValid = true;
    return true;
}

void ZKTextImage::DrawMatrix(Sexy::Graphics* g, const Sexy::Matrix3& matrix, int width, int height) const
{
    if (mImage)
        g->DrawImageMatrix(mImage.get(), matrix, Sexy::Rect(0, 0, width, height), 0, 0);
}
