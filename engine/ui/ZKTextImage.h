#pragma once
// The cached picture of a widget's text: an image of the widget's size that is drawn again only
// when the text or its look changed, or the widget took another size.
#include "platform/framework/Matrix3.h"

#include <memory>

namespace Sexy {
class Graphics;
class MemoryImage;
} // namespace Sexy

class ZKTextImage {
public:
    ZKTextImage();
    ~ZKTextImage();
    ZKTextImage(const ZKTextImage&) = delete;
    ZKTextImage& operator=(const ZKTextImage&) = delete;

    // The text must be drawn anew before the next use.
    void Invalidate() { mValid = false; }
    bool IsValid() const { return mValid; }
    // Frees the image; the next Prepare makes a new one.
    void Drop();

    // Makes the image the widget's size (its exact size truncated; a new size gives a new,
    // invalid image). When the image is invalid it is cleared, counted as valid and true is
    // returned: the caller draws the text into it now. A widget without area has no image, nor
    // has one larger than the largest picture the engine loads (said once, until its size is
    // drawable again).
    bool Prepare(double width, double height);
    Sexy::MemoryImage* GetImage() const { return mImage.get(); }

    // Draws the image's rectangle (0, 0, width, height) through the matrix.
    void DrawMatrix(Sexy::Graphics* g, const Sexy::Matrix3& matrix, int width, int height) const;

private:
    std::unique_ptr<Sexy::MemoryImage> mImage;
    bool mValid = false;
    bool mRefused = false;
};
