#pragma once

#include "engine/media/ZKImage.h"
#include "platform/framework/Matrix3.h"
#include "platform/framework/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Dom {
class Node;
}
namespace Sexy {
class Graphics;
class MemoryImage;
} // namespace Sexy

// An image id with the rectangle to take from it; widgets keep these to
// rebuild their textures.
struct ZKTextureSpec {
    std::string mImageId;
    int32_t mU = 0;
    int32_t mV = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

// One animated, image-backed layer of a widget: the frames of a flip-book, the
// rectangle taken from each, and the transform, clip and mask its widget sets
// before drawing. Frames hold their images only between AcquireFrames (the
// widget shows) and ReleaseFrames (it hides), or from their first draw.
class ZKTexture {
public:
    ZKTexture() = default;
    // Copies frames (without taking references), rectangle, blending and
    // animation; transform, clip and mask start fresh.
    ZKTexture(const ZKTexture& other);
    ZKTexture& operator=(const ZKTexture&) = delete;
    virtual ~ZKTexture();

    // Reads a "texture" element; width and height default to the widget's.
    // Undeclared image ids give frames that draw nothing.
    void LoadFromXml(const Dom::Node& element, int32_t defaultWidth, int32_t defaultHeight);
    // With fps 0 one frame of the id; otherwise count frames "%s%02d" of the
    // stem. Ids are registered on demand.
    void SetTexture(const std::string& idOrStem, int32_t u, int32_t v, int32_t width, int32_t height,
                    int32_t fps, int32_t count, int32_t oneshot, bool additive);
    void ApplySpec(const ZKTextureSpec& spec);
    // Makes a copy of the handle the only frame and stops the animation.
    void SetImage(const ZKImage& image);

    void SetRect(const Sexy::Rect& rect);
    Sexy::Rect GetRect() const { return Sexy::Rect(mU, mV, mWidth, mHeight); }
    void SetTransform(const Sexy::Matrix3& transform) { mTransform = transform; }
    const Sexy::Matrix3& GetTransform() const { return mTransform; }
    void SetClipRect(const Sexy::Rect& clip) { mClipRect = clip; }
    const Sexy::Rect& GetClipRect() const { return mClipRect; }
    // The texture whose first frame masks this one (not owned), or null.
    void SetMask(ZKTexture* mask) { mMask = mask; }
    void SetMaskMatrix(const Sexy::Matrix3& matrix) { mMaskMatrix = matrix; }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    bool IsAdditive() const { return mAdditive; }

    // Advances the animation by at most one frame.
    void Update(float elapsedSeconds);
    void AcquireFrames();
    void ReleaseFrames();

    // The current frame through the transform, clipped, masked and blended.
    void Draw(Sexy::Graphics* g);
    // The current frame's rectangle stretched into dest; no transform, clip or mask.
    void DrawStretched(Sexy::Graphics* g, const Sexy::Rect& dest);
    // True when the current frame's pixel at (x, y) from the rectangle's
    // corner has an alpha above 20; false outside the image.
    bool HitTest(int32_t x, int32_t y);
    // The first frame's image, acquired; null without frames.
    Sexy::MemoryImage* GetFirstImage();
    // No frames, or the first names no registered image. Only the handle is looked at: widgets
    // ask while hidden, when their images must stay unloaded.
    bool IsEmpty() const;

    int32_t GetFrame() const { return mFrame; }
    void SetFrame(int32_t frame) { mFrame = frame; }
    int32_t GetFrameCount() const { return static_cast<int32_t>(mFrames.size()); }

private:
    // The source rectangle and the animation of every frame.
    void SetLayout(int32_t u, int32_t v, int32_t width, int32_t height, int32_t fps, int32_t count,
                   int32_t oneshot);
    void AppendFrames(const std::string& idOrStem, bool create);
    ZKImage* CurrentFrame();
    void ReleaseAllFrames();

    std::vector<ZKImage> mFrames;
    int32_t mU = 0;
    int32_t mV = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mAdditive = false;
    Sexy::Matrix3 mTransform;
    Sexy::Rect mClipRect;
    int32_t mFps = 0;
    int32_t mFrame = 0;
    int32_t mCount = 0;
    int32_t mOneshot = 1;
    float mTime = 0.0f;
    bool mVisible = true;
    ZKTexture* mMask = nullptr;
    Sexy::Matrix3 mMaskMatrix;
};

// A new texture set up from its image id and source rectangle; the caller owns it.
ZKTexture* CreateTexture(const ZKTextureSpec& spec);
