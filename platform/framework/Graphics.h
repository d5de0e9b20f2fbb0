#pragma once

#include "platform/framework/Color.h"
#include "platform/framework/Matrix3.h"
#include "platform/framework/Rect.h"

#include <string>

namespace Sexy {

class Font;
class Image;
class MemoryImage;

// A drawing context bound to one image (the screen or an off-screen image).
// It carries translation, clip, colour, colourize flag, draw mode, font, mask
// and colour-tag flag; copies are independent, so a widget can be handed its
// own translated and clipped copy.
//
// Coordinates given to the drawing calls are relative to the translation.
// SetClipRect takes absolute coordinates of the bound image; ClipRect takes
// translated ones and only ever narrows the clip.
class Graphics {
public:
    enum DrawMode { DRAWMODE_NORMAL = 0, DRAWMODE_ADDITIVE = 1 };
    enum Justification { JUSTIFY_LEFT = -1, JUSTIFY_CENTER = 0, JUSTIFY_RIGHT = 1 };

    // Starts untranslated, clipped to the whole image, white, not colourizing,
    // in normal mode, without font or mask, with colour tags on.
    explicit Graphics(Image* destination);
    Graphics(const Graphics&) = default;
    Graphics& operator=(const Graphics&) = default;

    Image* GetDestImage() const { return mDestination; }

    // Translation.
    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    void SetTranslation(float x, float y);
    float GetTransX() const { return mTransX; }
    float GetTransY() const { return mTransY; }

    // Clip, always inside the bound image.
    void SetClipRect(const Rect& absolute);
    void SetClipRect(int x, int y, int width, int height) { SetClipRect(Rect(x, y, width, height)); }
    void ClipRect(const Rect& translated);
    void ClipRect(int x, int y, int width, int height) { ClipRect(Rect(x, y, width, height)); }
    void ClearClipRect();
    const Rect& GetClipRect() const { return mClip; }

    // State.
    void SetColor(const Color& colour) { mColor = colour; }
    const Color& GetColor() const { return mColor; }
    // When on, images are multiplied channel by channel by the colour.
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    // Colour tags in written text: "^RRGGBB^" sets the colour, "^oldclr^"
    // restores the colour the text started with, "^^" writes one caret.
    void SetWriteColoredString(bool on) { mWriteColoredString = on; }
    bool GetWriteColoredString() const { return mWriteColoredString; }

    // The mask multiplies the alpha of what the image draws by the mask
    // image's alpha: srcRect of the mask image, placed on the bound image by
    // matrix (mask-local pixels, origin at srcRect's corner, to absolute pixels),
    // limited to clip (absolute). Nothing draws where the mask does not reach.
    void SetMask(Image* mask, const Rect& srcRect, const Rect& clip, const Matrix3& matrix);
    void ClearMask();
    bool HasMask() const { return mMaskImage != nullptr; }

    // Shapes, in the colour and draw mode.
    void FillRect(const Rect& rect);
    void FillRect(int x, int y, int width, int height) { FillRect(Rect(x, y, width, height)); }
    void DrawRect(const Rect& rect); // one-pixel outline inside rect
    void DrawLine(int x1, int y1, int x2, int y2);

    // Images.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
    void DrawImageStretched(Image* image, const Rect& destRect, const Rect& srcRect);
    // The matrix maps the source rectangle's pixels (origin at its top-left
    // corner) to the bound image; (x, y) is added after it. The translation is
    // not applied: the matrix holds the position.
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x = 0,
                         float y = 0);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, float x = 0, float y = 0);

    // Text in the current font and colour, baseline at y.
    void DrawString(const std::u16string& text, int x, int y);

    // Writes text into rect, breaking lines at spaces and line feeds to fit
    // its width, first line at its top; lineSpacing -1 is the font's own.
    // Justification: 0 centred, 1 right, anything else left. maxChars -1 writes
    // all characters. Returns the height of the written block, as
    // GetWordWrappedHeight measures it. maxWidth and lastWidth, when given,
    // receive the widest line's width and the last line's width.
    int WriteWordWrapped(const Rect& rect, const std::u16string& text, int lineSpacing = -1,
                         int justification = -1, int* maxWidth = nullptr, int maxChars = -1,
                         int* lastWidth = nullptr, bool draw = true);
    int GetWordWrappedHeight(int width, const std::u16string& text, int lineSpacing = -1,
                             int* maxWidth = nullptr, int* lastWidth = nullptr);

private:
    // Blends the pixman source (sampled at srcX, srcY for the box's corner)
    // over box (absolute, already clipped), through the colour mask and the
    // Graphics' mask when set. opaqueSource: every source pixel the box takes
    // is opaque, so a plain draw in normal mode is a copy.
    void Blend(void* source, int srcX, int srcY, const Rect& box, void* colourMask,
               bool opaqueSource) const;
    void DrawImageTransformed(Image* image, const Rect& srcRect, const Matrix3& toDest) const;
    Rect ClipBox(const Rect& box) const;

    Image* mDestination = nullptr;
    float mTransX = 0;
    float mTransY = 0;
    Rect mClip;
    Color mColor = Color::White;
    bool mColorizeImages = false;
    int mDrawMode = DRAWMODE_NORMAL;
    Font* mFont = nullptr;
    bool mWriteColoredString = true;

    Image* mMaskImage = nullptr;
    Rect mMaskSrc;
    Rect mMaskClip;
    Matrix3 mMaskMatrix;
};

} // namespace Sexy
