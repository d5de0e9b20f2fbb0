/*
 * Keeps image handles as the frames of a flip-book and draws one source rectangle from whichever
 * frame is current. SetLayout has to run before AppendFrames, which reads the rate and count to
 * choose between a single id and a numbered series. Update moves the frame index; drawing and hit
 * testing go through CurrentFrame, which refuses a hidden texture, an index outside the list and
 * an empty handle. Acquiring and releasing images leaves the list itself in place.
 */
#include "engine/media/ZKTexture.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKImageRegistry.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/DebugOutput.h"

#include <cstdio>
#include <string>

namespace {

// A pixel at or below this alpha lets the mouse through.
constexpr uint32_t kHitAlpha = 20;

// The most frames one animation may have: frame ids of up to three digits. A count from a file
// or a script beyond it would have the builder of a screen make millions of handles.
constexpr int32_t kMaxFrameCount = 1000;

} // namespace

// The frame index and the time already collected are copied too, so a copy continues from the same
// point of the animation.
ZKTexture::ZKTexture(const ZKTexture& other)
    : mFrames(other.mFrames.begin(), other.mFrames.end()), mU(other.mU), mV(other.mV),
      mWidth(other.mWidth), mHeight(other.mHeight), mAdditive(other.mAdditive), mFps(other.mFps),
      mFrame(other.mFrame), mCount(other.mCount), mOneshot(other.mOneshot), mTime(other.mTime),
      mVisible(other.mVisible)
{
}

ZKTexture::~ZKTexture()
{
    ReleaseAllFrames();
    mMask = nullptr;
}

void ZKTexture::ReleaseAllFrames()
{
    for (ZKImage& frame : mFrames)
        frame.Release();
    mFrames.clear();
}

// New frames go behind those already in the list. mFps and mCount must be set before the call.
void ZKTexture::AppendFrames(const std::string& idOrStem, bool create)
{
    ZKImageRegistry* registry = ZKEngine::GetImageRegistry();
    if (!registry)
        return;
    // A rate of 0 means a still picture: the id is used without a number and mCount is not looked
    // at.
    if (mFps == 0) {
        mFrames.push_back(registry->Find(idOrStem, create));
        return;
    }
    // A count of exactly 1000 is still accepted and ends with suffix 999; 1001 gets no frames.
    if (mCount > kMaxFrameCount) {
        zk::os::DebugOutput("texture '" + idOrStem + "': frame count " + std::to_string(mCount) + " is beyond " +
                            std::to_string(kMaxFrameCount) + "; it gets no frames\n");
        mCount = 0;
        return;
    }
    // The stem "fire" with a count of 3 asks for "fire00", "fire01" and "fire02"; from 100 on the
    // number simply takes three digits. A count of 0 or less adds nothing.
    for (int32_t i = 0; i < mCount; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", static_cast<int>(i));
        mFrames.push_back(registry->Find(idOrStem + number, create));
    }
}

void ZKTexture::LoadFromXml(const Dom::Node& element, int32_t defaultWidth, int32_t defaultHeight)
{
    int32_t u = 0;
    int32_t v = 0;
    int32_t width = defaultWidth;
    int32_t height = defaultHeight;
    int32_t fps = 0;
    int32_t count = 1;
    int32_t oneshot = 1;
    std::string id;
    std::string mode;
    XmlReadInt(element, "u", u);
    XmlReadInt(element, "v", v);
    XmlReadInt(element, "width", width);
    XmlReadInt(element, "height", height);
    XmlReadInt(element, "fps", fps);
    XmlReadInt(element, "count", count);
    XmlReadInt(element, "oneshot", oneshot);
    SetLayout(u, v, width, height, fps, count, oneshot != 0);
    // Without an image id the texture has nothing to draw: no frames at all.
    if (XmlReadString(element, "texture", id, kXmlValueBytes))
        AppendFrames(id, false);
    XmlReadString(element, "mode", mode, kXmlValueBytes);
    // A missing mode, or one with another value, means normal blending.
    mAdditive = mode == "additive";
}

void ZKTexture::SetTexture(const std::string& idOrStem, int32_t u, int32_t v, int32_t width,
                           int32_t height, int32_t fps, int32_t count, int32_t oneshot, bool additive)
{
    SetLayout(u, v, width, height, fps, count, oneshot);
    mAdditive = additive;
    AppendFrames(idOrStem, true);
}

void ZKTexture::SetLayout(int32_t u, int32_t v, int32_t width, int32_t height, int32_t fps,
                          int32_t count, int32_t oneshot)
{
    mU = u;
    mV = v;
    mWidth = width;
    mHeight = height;
    mFps = fps;
    mCount = count;
    mOneshot = oneshot;
}

void ZKTexture::ApplySpec(const ZKTextureSpec& spec)
{
    // With a rate of 0 the count of 0 does not matter: the texture gets its one still frame.
    SetTexture(spec.mImageId, spec.mU, spec.mV, spec.mWidth, spec.mHeight, 0, 0, 0, false);
}

ZKTexture* CreateTexture(const ZKTextureSpec& spec)
{
    auto* texture = new ZKTexture();
    texture->ApplySpec(spec);
    return texture;
}

// The rectangle and the blending stay as they were, so a caller whose new image needs another area
// follows this with SetRect, as ZKBar does.
void ZKTexture::SetImage(const ZKImage& image)
{
    mTime = 0.0f;
    mFrame = 0;
    mFps = 0;
    mCount = 1;
    mOneshot = 1;
    const ZKImage copy(image); // image may be one of our own frames
    ReleaseAllFrames();
    mFrames.push_back(copy);
}

void ZKTexture::SetRect(const Sexy::Rect& rect)
{
    mU = rect.mX;
    mV = rect.mY;
    mWidth = rect.mWidth;
    mHeight = rect.mHeight;
}

void ZKTexture::Update(float elapsedSeconds)
{
    if (mFps == 0)
        return;
    mTime = mTime + elapsedSeconds;
    const double period = 1.0 / mFps;
    // The remainder is kept for the next call. At 10 frames a second the period is 0.1: with 0.08
    // collected, a step of 0.05 gives 0.13, which moves one frame and leaves 0.03. After a long
    // pause the surplus is worked off one frame per call.
    if (period <= mTime) {
        ++mFrame;
        mTime = static_cast<float>(mTime - period);
        // With 4 frames, the step after frame 3 goes back to 0 when looping; a one-shot is put
        // back on 3 and stays there.
        if (mFrame >= mCount)
            mFrame = mOneshot ? mCount - 1 : 0;
    }
}

void ZKTexture::AcquireFrames()
{
    for (ZKImage& frame : mFrames)
        frame.Acquire();
}

// The handles stay in the list, so a widget that is shown again can acquire the same frames.
void ZKTexture::ReleaseFrames()
{
    for (ZKImage& frame : mFrames)
        frame.Unhold();
}

ZKImage* ZKTexture::CurrentFrame()
{
    // A negative count or a frame past the list (count 0 with fps) has no frame to show.
    if (!mVisible || mFrame < 0 || mFrame >= static_cast<int32_t>(mFrames.size()))
        return nullptr;
    // The result points into mFrames and is good only until the list next changes, so callers use
    // it at once.
    ZKImage& frame = mFrames[static_cast<size_t>(mFrame)];
    return frame.IsEmpty() ? nullptr : &frame;
}

void ZKTexture::Draw(Sexy::Graphics* g)
{
    ZKImage* frame = CurrentFrame();
    if (!frame)
        return;
    if (mAdditive)
        g->SetDrawMode(Sexy::Graphics::DRAWMODE_ADDITIVE);
    g->SetClipRect(mClipRect);
    // The mask is the other texture's first frame, whatever frame that texture is on and whether
    // or not it is visible. If it yields no image, this texture is drawn unmasked.
    Sexy::MemoryImage* maskImage = mMask ? mMask->GetFirstImage() : nullptr;
    if (maskImage)
        g->SetMask(maskImage, mMask->GetRect(), mMask->GetClipRect(), mMaskMatrix);
    else
        g->ClearMask();
    if (Sexy::MemoryImage* image = frame->GetImage())
        g->DrawImageMatrix(image, mTransform, GetRect(), 0, 0);
    // The mask and the blending mode are put back so that they do not affect what is drawn next;
    // the clip rectangle is left as set.
    g->ClearMask();
    if (mAdditive)
        g->SetDrawMode(Sexy::Graphics::DRAWMODE_NORMAL);
}

void ZKTexture::DrawStretched(Sexy::Graphics* g, const Sexy::Rect& dest)
{
    ZKImage* frame = CurrentFrame();
    if (!frame)
        return;
    if (mAdditive)
        g->SetDrawMode(Sexy::Graphics::DRAWMODE_ADDITIVE);
    if (Sexy::MemoryImage* image = frame->GetImage())
        g->DrawImageStretched(image, dest, GetRect());
    g->ClearMask();
    if (mAdditive)
        g->SetDrawMode(Sexy::Graphics::DRAWMODE_NORMAL);
}

bool ZKTexture::HitTest(int32_t x, int32_t y)
{
    ZKImage* frame = CurrentFrame();
    if (!frame)
        return false;
    const Sexy::MemoryImage* image = frame->GetImage();
    if (!image)
        return false;
    // The sum is made in 64 bits so that large coordinates cannot overflow. With mU at 32, an x of
    // 5 reads column 37. The limits tested are those of the whole image, not of the source
    // rectangle.
    const int64_t px = static_cast<int64_t>(mU) + x;
    const int64_t py = static_cast<int64_t>(mV) + y;
    if (px < 0 || py < 0 || px >= image->GetWidth() || py >= image->GetHeight())
        return false;
    // Alpha is the top byte of the pixel: 0x14FFFFFF gives 20 and is no hit, 0x15FFFFFF gives 21
    // and is one.
    return (image->GetPixel(static_cast<int>(px), static_cast<int>(py)) >> 24) > kHitAlpha;
}

Sexy::MemoryImage* ZKTexture::GetFirstImage()
{
    if (mFrames.empty())
        return nullptr;
    return mFrames.front().GetImage();
}

bool ZKTexture::IsEmpty() const
{
    return mFrames.empty() || mFrames.front().IsEmpty();
}
