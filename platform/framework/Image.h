#pragma once

namespace Sexy {

class MemoryImage;

// Anything that can be drawn. Every image in this engine is plain memory
// (see MemoryImage); the base keeps the size so that callers that only
// measure need not know the kind.
class Image {
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }

    // The pixels behind this image, or null when it has none to draw.
    virtual MemoryImage* AsMemoryImage() { return nullptr; }
    virtual const MemoryImage* AsMemoryImage() const { return nullptr; }

protected:
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Sexy
