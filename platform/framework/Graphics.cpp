#include "platform/framework/Graphics.h"

#include "platform/framework/Font.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/TextLayout.h"
#include "platform/framework/TransformBlit.h"

#include <pixman.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Sexy {

namespace {

// Owns one pixman image reference for the length of a draw.
class PixmanRef {
public:
    explicit PixmanRef(pixman_image_t* image = nullptr) : mImage(image) {}
    PixmanRef(const PixmanRef&) = delete;
    PixmanRef& operator=(const PixmanRef&) = delete;
    ~PixmanRef()
    {
        if (mImage)
            pixman_image_unref(mImage);
    }
    pixman_image_t* get() const { return mImage; }

private:
    pixman_image_t* mImage;
};

// A view of part of an image's pixels for one transformed draw: the transform
// is the draw's own, so several threads can draw the same image at once.
pixman_image_t* WrapBits(const MemoryImage& image, const Rect& part)
{
    // pixman takes the pixels writable; a source view is only read.
    uint32_t* bits = const_cast<uint32_t*>(image.GetBits()) +
                     static_cast<size_t>(part.mY) * image.GetWidth() + part.mX;
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, part.mWidth, part.mHeight, bits,
                                    image.GetStride());
}

pixman_image_t* SolidFill(uint32_t premultipliedArgb)
{
    auto widen = [](uint32_t c) { return static_cast<uint16_t>(c * 0x101); };
    const pixman_color_t colour = {widen((premultipliedArgb >> 16) & 0xFF),
                                   widen((premultipliedArgb >> 8) & 0xFF),
                                   widen(premultipliedArgb & 0xFF),
                                   widen(premultipliedArgb >> 24)};
    return pixman_image_create_solid_fill(&colour);
}

// Colourizing multiplies each channel by the colour. A colour whose
// premultiplied channels all equal its alpha (white at any alpha: every fade)
// scales all four channels alike, which a plain solid mask does with the same
// result and on pixman's fast paths; any other colour needs a component-alpha
// mask, which only pixman's general path draws.
pixman_image_t* ColourMask(const Color& colour)
{
    const uint32_t premultiplied = colour.ToPremultiplied();
    pixman_image_t* mask = SolidFill(premultiplied);
    const bool even = (premultiplied & 0xFFFFFFu) == (premultiplied >> 24) * 0x010101u;
    if (mask && !even)
        pixman_image_set_component_alpha(mask, 1);
    return mask;
}

// The inverse of toDest (destination pixels back to source pixels) in pixman's
// fixed point. It is worked out in double precision and rounded: pixman only
// recognises an affine transform when its last row is exactly (0, 0, 1), and a
// float inverse truncated to fixed point leaves that a hair below one for some
// scales and angles, which sends every pixel of the draw down pixman's
// projective path.
bool FixedInverse(const Matrix3& toDest, pixman_transform_t& fixed)
{
    const float values[3][3] = {{toDest.m00, toDest.m01, toDest.m02},
                                {toDest.m10, toDest.m11, toDest.m12},
                                {toDest.m20, toDest.m21, toDest.m22}};
    pixman_f_transform forward;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            forward.m[row][column] = values[row][column];
    pixman_f_transform inverse;
    return pixman_f_transform_invert(&inverse, &forward) &&
           pixman_transform_from_pixman_f_transform(&fixed, &inverse);
}

// Samples the image through the inverse of toDest, bilinearly.
bool SetTransform(pixman_image_t* image, const Matrix3& toDest)
{
    pixman_transform_t fixed;
    if (!FixedInverse(toDest, fixed))
        return false;
    pixman_image_set_transform(image, &fixed);
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return true;
}

// Turned and sheared draws go to our own compositor, which samples as pixman
// does (within one step per channel) but has vector code for them, where
// pixman's is only for scaling. False when the draw is not one it takes:
// projective, a source of one column or too large, a shrink beyond 256 times.
bool DrawTurned(const TransformBlitTarget& dest, const Rect& box, const MemoryImage& src, const Rect& srcRect,
                const Matrix3& toDest, uint32_t colour, bool additive)
{
    pixman_transform_t fixed;
    if (!FixedInverse(toDest, fixed) || fixed.matrix[2][0] != 0 || fixed.matrix[2][1] != 0 ||
        fixed.matrix[2][2] != pixman_fixed_1)
        return false;
    const TransformBlitSource source{
        src.GetBits() + static_cast<size_t>(srcRect.mY) * src.GetWidth() + srcRect.mX,
        srcRect.mWidth, srcRect.mHeight, src.GetWidth(), src.ContentKey()};
    TransformBlitParams params;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            params.toSource.m[row][column] = fixed.matrix[row][column];
    if (!TransformBlitAccepts(source, params.toSource))
        return false;
    params.colour = colour;
    params.additive = additive;
    TransformBlit(dest, box, source, params);
    return true;
}

// A placed draw that is not a copy: the compositor gives pixman's pixels for it, faster.
void DrawPlaced(const TransformBlitTarget& dest, const Rect& box, const MemoryImage& src, int srcX, int srcY,
                uint32_t colour, bool additive)
{
    const TransformBlitSource source{
        src.GetBits() + static_cast<size_t>(srcY) * src.GetWidth() + srcX, box.mWidth, box.mHeight,
        src.GetWidth()};
    PlacedBlit(dest, box, source, colour, additive);
}

bool IsWhole(float v)
{
    return std::fabs(v - std::round(v)) < 1.0f / 4096.0f;
}

// The whole pixels of a translation; one beyond the int range (a position read from a file)
// stands at the range's end.
int WholePixels(float translation)
{
    const float whole = std::floor(translation);
    if (!(whole > static_cast<float>(INT_MIN)))
        return INT_MIN;
    if (!(whole < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(whole);
}

// The part of srcRect that lies inside the image, and how far its corner moved.
bool ClampSource(const Image& image, Rect& srcRect, int& shiftX, int& shiftY)
{
    const Rect clamped = srcRect.Intersection(Rect(0, 0, image.GetWidth(), image.GetHeight()));
    if (clamped.IsEmpty())
        return false;
    shiftX = clamped.mX - srcRect.mX;
    shiftY = clamped.mY - srcRect.mY;
    srcRect = clamped;
    return true;
}

} // namespace

Graphics::Graphics(Image* destination) : mDestination(destination)
{
    ClearClipRect();
}

void Graphics::Translate(int dx, int dy)
{
    mTransX += static_cast<float>(dx);
    mTransY += static_cast<float>(dy);
}

void Graphics::TranslateF(float dx, float dy)
{
    mTransX += dx;
    mTransY += dy;
}

void Graphics::SetTranslation(float x, float y)
{
    mTransX = x;
    mTransY = y;
}

void Graphics::SetClipRect(const Rect& absolute)
{
    const Rect whole = mDestination ? Rect(0, 0, mDestination->GetWidth(), mDestination->GetHeight())
                                    : Rect();
    mClip = absolute.Intersection(whole);
}

void Graphics::ClipRect(const Rect& translated)
{
    const Rect absolute = translated.Offset(WholePixels(mTransX), WholePixels(mTransY));
    mClip = mClip.Intersection(absolute);
}

void Graphics::ClearClipRect()
{
    SetClipRect(Rect(0, 0, mDestination ? mDestination->GetWidth() : 0,
                     mDestination ? mDestination->GetHeight() : 0));
}

void Graphics::SetMask(Image* mask, const Rect& srcRect, const Rect& clip, const Matrix3& matrix)
{
    mMaskImage = mask;
    mMaskSrc = srcRect;
    mMaskClip = clip;
    mMaskMatrix = matrix;
}

void Graphics::ClearMask()
{
    mMaskImage = nullptr;
}

Rect Graphics::ClipBox(const Rect& box) const
{
    Rect clipped = box.Intersection(mClip);
    if (mMaskImage)
        clipped = clipped.Intersection(mMaskClip);
    return clipped;
}

namespace {

// Composites src through mask onto dest. A component-alpha mask (a colourize colour whose
// channels differ) would make pixman's OVER cover each destination channel by that channel's
// part of the colour, so that a darkened picture let the ground show through; the draw is then
// made in two passes: the ground is covered by the source's alpha times the mask's alpha
// (OUT_REVERSE through the mask's alpha alone), and the source times the mask is added.
void CompositeThrough(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask,
                      pixman_image_t* dest, int srcX, int srcY, int maskX, int maskY,
                      const Rect& box)
{
    if (op != PIXMAN_OP_OVER || !mask || !pixman_image_get_component_alpha(mask)) {
        pixman_image_composite32(op, src, mask, dest, srcX, srcY, maskX, maskY, box.mX, box.mY,
                                 box.mWidth, box.mHeight);
        return;
    }
    pixman_image_set_component_alpha(mask, 0);
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, src, mask, dest, srcX, srcY, maskX, maskY,
                             box.mX, box.mY, box.mWidth, box.mHeight);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(PIXMAN_OP_ADD, src, mask, dest, srcX, srcY, maskX, maskY, box.mX,
                             box.mY, box.mWidth, box.mHeight);
}

} // namespace

void Graphics::Blend(void* source, int srcX, int srcY, const Rect& box, void* colourMask,
                     bool opaqueSource) const
{
    MemoryImage* dest = mDestination ? mDestination->AsMemoryImage() : nullptr;
    if (!dest || box.IsEmpty())
        return;
    // Opaque pixels drawn plainly replace what is under them: a copy, the same
    // pixels as blending them. One that replaces every pixel of the image makes
    // a clear put off before it unneeded.
    const bool copy = opaqueSource && !colourMask && mDrawMode == DRAWMODE_NORMAL && !mMaskImage;
    if (copy && box == Rect(0, 0, dest->GetWidth(), dest->GetHeight()))
        dest->mClearPending = false;
    pixman_image_t* destView = dest->PixmanTarget();
    if (!destView)
        return;
    const pixman_op_t op = copy ? PIXMAN_OP_SRC
                                : mDrawMode == DRAWMODE_ADDITIVE ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    auto* src = static_cast<pixman_image_t*>(source);
    auto* colour = static_cast<pixman_image_t*>(colourMask);

    MemoryImage* maskImage = mMaskImage ? mMaskImage->AsMemoryImage() : nullptr;
    if (!mMaskImage) {
        CompositeThrough(op, src, colour, destView, srcX, srcY, box.mX, box.mY, box);
        return;
    }
    // A mask that is set but has no pixels (or no part inside its image) hides everything.
    Rect maskSrc = mMaskSrc;
    int shiftX = 0;
    int shiftY = 0;
    if (!maskImage || !ClampSource(*maskImage, maskSrc, shiftX, shiftY))
        return;
    const Matrix3 maskToDest = mMaskMatrix * Matrix3(1, 0, static_cast<float>(shiftX), 0, 1,
                                                     static_cast<float>(shiftY), 0, 0, 1);
    PixmanRef maskView(WrapBits(*maskImage, maskSrc));
    if (!SetTransform(maskView.get(), maskToDest))
        return;

    // The combined mask: the colour (white without colourize) times the mask's alpha.
    MemoryImage combined(box.mWidth, box.mHeight);
    PixmanRef combinedView(WrapBits(combined, Rect(0, 0, box.mWidth, box.mHeight)));
    PixmanRef white(colour ? nullptr : SolidFill(0xFFFFFFFFu));
    pixman_image_composite32(PIXMAN_OP_SRC, colour ? colour : white.get(), maskView.get(),
                             combinedView.get(), 0, 0, box.mX, box.mY, 0, 0, box.mWidth,
                             box.mHeight);
    pixman_image_set_component_alpha(combinedView.get(), 1);
    CompositeThrough(op, src, combinedView.get(), destView, srcX, srcY, 0, 0, box);
}

void Graphics::FillRect(const Rect& rect)
{
    const Rect box = ClipBox(rect.Offset(WholePixels(mTransX), WholePixels(mTransY)));
    if (box.IsEmpty())
        return;
    PixmanRef solid(SolidFill(mColor.ToPremultiplied()));
    Blend(solid.get(), 0, 0, box, nullptr, mColor.mAlpha == 255);
}

void Graphics::DrawRect(const Rect& rect)
{
    if (rect.IsEmpty())
        return;
    FillRect(rect.mX, rect.mY, rect.mWidth, 1);
    if (rect.mHeight > 1)
        FillRect(rect.mX, rect.mY + rect.mHeight - 1, rect.mWidth, 1);
    if (rect.mHeight > 2) {
        FillRect(rect.mX, rect.mY + 1, 1, rect.mHeight - 2);
        if (rect.mWidth > 1)
            FillRect(rect.mX + rect.mWidth - 1, rect.mY + 1, 1, rect.mHeight - 2);
    }
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 || y1 == y2) {
        FillRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
        return;
    }
    // Bresenham, both end points included.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        FillRect(x1, y1, 1, 1);
        if (x1 == x2 && y1 == y2)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (image)
        DrawImage(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect)
{
    DrawImageF(image, static_cast<float>(x), static_cast<float>(y), srcRect);
}

void Graphics::DrawImageF(Image* image, float x, float y)
{
    if (image)
        DrawImageF(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& srcRect)
{
    DrawImageTransformed(image, srcRect,
                         Matrix3(1, 0, x + mTransX, 0, 1, y + mTransY, 0, 0, 1));
}

void Graphics::DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (srcRect.IsEmpty() || destRect.IsEmpty())
        return;
    const float sx = static_cast<float>(destRect.mWidth) / static_cast<float>(srcRect.mWidth);
    const float sy = static_cast<float>(destRect.mHeight) / static_cast<float>(srcRect.mHeight);
    DrawImageTransformed(image, srcRect,
                         Matrix3(sx, 0, destRect.mX + mTransX, 0, sy, destRect.mY + mTransY, 0, 0,
                                 1));
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x,
                               float y)
{
    DrawImageTransformed(image, srcRect, Matrix3(1, 0, x, 0, 1, y, 0, 0, 1) * matrix);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, float x, float y)
{
    if (image)
        DrawImageMatrix(image, matrix, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y);
}

void Graphics::DrawImageTransformed(Image* image, const Rect& requestedSrc,
                                    const Matrix3& toDest) const
{
    MemoryImage* src = image ? image->AsMemoryImage() : nullptr;
    Rect srcRect = requestedSrc;
    int shiftX = 0;
    int shiftY = 0;
    if (!src || !std::as_const(*src).GetBits() || !ClampSource(*src, srcRect, shiftX, shiftY))
        return;
    // Colourizing with white at full alpha changes nothing: no mask at all. With
    // alpha 0 nothing shows, in either draw mode (faded-out particles).
    const bool colourize = mColorizeImages && mColor != Color::White;
    if (colourize && mColor.ToPremultiplied() == 0)
        return;
    const Matrix3 m = toDest * Matrix3(1, 0, static_cast<float>(shiftX), 0, 1,
                                       static_cast<float>(shiftY), 0, 0, 1);

    // The destination box covered by the transformed source rectangle.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    const float corners[4][2] = {{0, 0},
                                 {static_cast<float>(srcRect.mWidth), 0},
                                 {0, static_cast<float>(srcRect.mHeight)},
                                 {static_cast<float>(srcRect.mWidth), static_cast<float>(srcRect.mHeight)}};
    for (const auto& c : corners) {
        float px, py;
        m.TransformPoint(c[0], c[1], px, py);
        minX = std::min(minX, px);
        minY = std::min(minY, py);
        maxX = std::max(maxX, px);
        maxY = std::max(maxY, py);
    }
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return;
    constexpr float kLimit = 1 << 24;
    const Rect bounds(static_cast<int>(std::floor(std::clamp(minX, -kLimit, kLimit))),
                      static_cast<int>(std::floor(std::clamp(minY, -kLimit, kLimit))), 0, 0);
    const Rect box = ClipBox(Rect(bounds.mX, bounds.mY,
                                  static_cast<int>(std::ceil(std::clamp(maxX, -kLimit, kLimit))) - bounds.mX,
                                  static_cast<int>(std::ceil(std::clamp(maxY, -kLimit, kLimit))) - bounds.mY));
    if (box.IsEmpty())
        return;

    // Masked draws stay with pixman, which multiplies in the mask on the same pass.
    MemoryImage* dest = mDestination ? mDestination->AsMemoryImage() : nullptr;
    // (Asking for the pixels here would do a put-off clear that a copy may make unneeded.)
    const bool toCompositor = !mMaskImage && dest && dest->GetWidth() > 0 && dest->GetHeight() > 0;
    const uint32_t tint = colourize ? mColor.ToPremultiplied() : 0xFFFFFFFFu;
    const bool additive = mDrawMode == DRAWMODE_ADDITIVE;
    auto target = [dest] {
        return TransformBlitTarget{dest->DrawnBits(), dest->GetWidth(), dest->GetHeight(),
                                   dest->GetWidth()};
    };
    const bool turned = m.m01 != 0 || m.m10 != 0;
    if (turned && toCompositor && DrawTurned(target(), box, *src, srcRect, m, tint, additive))
        return;
    if (m.IsTranslation() && IsWhole(m.m02) && IsWhole(m.m12)) {
        // Whole-pixel placement samples nothing between pixels: the source's own
        // pixels are drawn as they are. Opaque ones drawn plainly are a copy.
        const int srcX = srcRect.mX + box.mX - static_cast<int>(std::round(m.m02));
        const int srcY = srcRect.mY + box.mY - static_cast<int>(std::round(m.m12));
        const bool copy = src->IsOpaque() && !colourize && !additive;
        if (toCompositor && !copy) {
            DrawPlaced(target(), box, *src, srcX, srcY, tint, additive);
            return;
        }
        PixmanRef colour(colourize ? ColourMask(mColor) : nullptr);
        Blend(src->PixmanView(), srcX, srcY, box, colour.get(), src->IsOpaque());
        return;
    }
    PixmanRef colour(colourize ? ColourMask(mColor) : nullptr);
    // A view of just the source rectangle, so that bilinear sampling at its edges
    // blends with transparency rather than with the pixels around it.
    PixmanRef view(WrapBits(*src, srcRect));
    if (!view.get() || !SetTransform(view.get(), m))
        return;
    // Filtered edges blend with transparency: never a copy.
    Blend(view.get(), box.mX, box.mY, box, colour.get(), false);
}

void Graphics::DrawString(const std::u16string& text, int x, int y)
{
    if (mFont)
        mFont->DrawString(*this, x, y, text, mColor);
}

int Graphics::GetWordWrappedHeight(int width, const std::u16string& text, int lineSpacing,
                                   int* maxWidth, int* lastWidth)
{
    const TextLayout layout(mFont, mWriteColoredString, lineSpacing, width, text);
    if (maxWidth)
        *maxWidth = layout.GetMaxWidth();
    if (lastWidth)
        *lastWidth = layout.GetLastWidth();
    return layout.GetHeight();
}

int Graphics::WriteWordWrapped(const Rect& rect, const std::u16string& text, int lineSpacing,
                               int justification, int* maxWidth, int maxChars, int* lastWidth,
                               bool draw)
{
    const TextLayout layout(mFont, mWriteColoredString, lineSpacing, rect.mWidth, text);
    if (maxWidth)
        *maxWidth = layout.GetMaxWidth();
    if (lastWidth)
        *lastWidth = layout.GetLastWidth();
    if (draw)
        layout.Write(*this, rect, justification, maxChars);
    return layout.GetHeight();
}

} // namespace Sexy
