/*
 * Checks drawing into a MemoryImage by reading pixels back: blending, colourizing, clipping,
 * placement by offset and matrix, masks, lines and the shortcuts for opaque pictures. A test
 * typically fills small images, points a Graphics at the target, sets the state that the draw
 * depends on and compares premultiplied ARGB values. Exact equality is asked for where pixels are
 * copied or added, and Near where scaling or sampling brings rounding. The tests of shortcuts draw
 * the same scene in two ways and demand identical pixels, so a faster path may not change the
 * picture.
 */
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using Sexy::Color;
using Sexy::Graphics;
using Sexy::Matrix3;
using Sexy::MemoryImage;
using Sexy::Rect;
using Sexy::Transform2D;

namespace {

// Shifts of 24, 16, 8 and 0 pick alpha, red, green and blue; the result is signed so that the
// difference of two channels can be negative.
int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Compares premultiplied ARGB values channel by channel, allowing the rounding
// that bilinear sampling and 8-bit arithmetic bring.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    // Channels are compared one at a time because a step of 1 in alpha changes the whole number by
    // 0x01000000.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(GraphicsBlend, NormalModeBlendsPremultipliedOver)
{
    MemoryImage dest(2, 2);
    dest.Clear(0xFF0000FF);
    MemoryImage src(1, 1);
    src.Clear(0x80800000); // half-transparent red
    Graphics g(&dest);
    g.DrawImage(&src, 1, 1);
    // The source is added as it stands and the ground is scaled by 1 - 128/255: blue becomes 127
    // (0x7F), red stays 0x80, and alpha is 128 + 127 = 255.
    EXPECT_TRUE(Near(dest.GetPixel(1, 1), 0xFF80007F));
    EXPECT_EQ(dest.GetPixel(0, 0), 0xFF0000FFu);
}

TEST(GraphicsBlend, AdditiveModeAddsAndSaturates)
{
    MemoryImage dest(1, 1);
    dest.Clear(0xFFF04010);
    MemoryImage src(1, 1);
    src.Clear(0xFF202020);
    Graphics g(&dest);
    g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
    g.DrawImage(&src, 0, 0);
    // Red 0xF0 + 0x20 would be 0x110 and stops at 0xFF, without a carry into alpha; green gives
    // 0x60 and blue 0x30.
    EXPECT_EQ(dest.GetPixel(0, 0), 0xFFFF6030u);
}

TEST(GraphicsBlend, ColourizeMultipliesEveryChannelIncludingAlpha)
{
    MemoryImage dest(1, 1);
    MemoryImage src(1, 1);
    src.Clear(0xFFFFFFFF);
    Graphics g(&dest);
    g.SetColorizeImages(true);
    // The arguments are red, green, blue and alpha. As the pixels are premultiplied, the colour's
    // alpha scales every channel: red is 255 * 128 / 255 = 128, and blue is 128 * 128 / 255, about
    // 64 (0x40).
    g.SetColor(Color(255, 0, 128, 128));
    g.DrawImage(&src, 0, 0);
    EXPECT_TRUE(Near(dest.GetPixel(0, 0), 0x80800040));
}

TEST(GraphicsBlend, ColourizeScalesEachChannelByItsOwnPartOfTheColour)
{
    // A white fade scales all four channels alike; grey darkens but keeps the
    // alpha; a colour keeps only its own channels. Placed and stretched draws
    // (a uniform 2x2 image drawn 4x4: its middle is the image's own value) agree.
    struct Case {
        Color colour;
        uint32_t expected;
    };
    // The source is 0xFF804020. White at alpha 128 halves alpha and colour alike, giving
    // 0x80402010; opaque grey of 128 halves the colour alone, giving 0xFF402010.
    const Case cases[] = {
        {Color(255, 255, 255, 128), 0x80402010}, {Color(255, 255, 255, 0), 0x00000000},
        {Color(128, 128, 128, 255), 0xFF402010}, {Color(255, 0, 0, 255), 0xFF800000},
        {Color(0, 255, 255, 128), 0x80002010},
    };
    MemoryImage src(2, 2);
    src.Clear(0xFF804020);
    for (const Case& c : cases) {
        // New transparent targets for each case, so the pixel read is the colourized source with
        // no ground mixed in.
        MemoryImage placed(2, 2);
        MemoryImage stretched(4, 4);
        for (MemoryImage* dest : {&placed, &stretched}) {
            Graphics g(dest);
            g.SetColorizeImages(true);
            g.SetColor(c.colour);
            if (dest == &placed)
                g.DrawImage(&src, 0, 0);
            else
                g.DrawImageStretched(&src, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2));
        }
        EXPECT_TRUE(Near(placed.GetPixel(1, 1), c.expected, 1)) << std::hex << c.expected;
        EXPECT_TRUE(Near(stretched.GetPixel(1, 1), c.expected, 1)) << std::hex << c.expected;
        // Both values could be within 1 of the expected one and still differ from each other; this
        // asks for the same rounding on both paths.
        EXPECT_EQ(placed.GetPixel(1, 1), stretched.GetPixel(1, 1)) << std::hex << c.expected;
    }
}

TEST(GraphicsBlend, ColourizedDrawsCoverWhatLiesBeneathByTheirAlphaAlone)
{
    // Over an opaque ground a colourized pixel is the source times the colour, covering the
    // ground by the source's alpha times the colour's alpha alone: a darkened opaque picture
    // hides the ground, dark text stays dark on a light bar, and a half-transparent colour lets
    // half of the ground through, alike for every channel. Also through a mask.
    struct Case {
        Color colour;
        uint32_t source;
        uint32_t expected;
    };
    // In the last case white becomes 0x80800000 after colourizing, and the white ground adds 127
    // to every channel: red and alpha reach 255, green and blue 127, within the tolerance of 0x80.
    // In the second, alpha 255 leaves nothing of the white ground.
    const Case cases[] = {
        {Color(128, 128, 128, 255), 0xFF804020, 0xFF402010},
        {Color(40, 24, 12, 255), 0xFFFFFFFF, 0xFF28180C},
        {Color(255, 0, 0, 128), 0xFFFFFFFF, 0xFFFF8080},
    };
    for (const Case& c : cases) {
        MemoryImage src(1, 1);
        src.Clear(c.source);
        MemoryImage mask(1, 1);
        mask.Clear(0xFFFFFFFF);
        MemoryImage plain(1, 1);
        MemoryImage masked(1, 1);
        for (MemoryImage* dest : {&plain, &masked}) {
            dest->Clear(0xFFFFFFFF);
            Graphics g(dest);
            g.SetColorizeImages(true);
            g.SetColor(c.colour);
            // A mask of full alpha over the whole target must change nothing, so both targets
            // share one expected value.
            if (dest == &masked)
                g.SetMask(&mask, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Matrix3());
            g.DrawImage(&src, 0, 0);
        }
        EXPECT_TRUE(Near(plain.GetPixel(0, 0), c.expected, 1)) << std::hex << c.expected;
        EXPECT_TRUE(Near(masked.GetPixel(0, 0), c.expected, 1)) << std::hex << c.expected;
    }
}

TEST(GraphicsBlend, ColourIsIgnoredWithoutColourize)
{
    MemoryImage dest(1, 1);
    MemoryImage src(1, 1);
    src.Clear(0xFF112233);
    Graphics g(&dest);
    // An almost transparent black: if it were applied, next to nothing of the source would be
    // left.
    g.SetColor(Color(0, 0, 0, 10));
    g.DrawImage(&src, 0, 0);
    EXPECT_EQ(dest.GetPixel(0, 0), 0xFF112233u);
}

TEST(GraphicsBlend, FillRectUsesColourAndDrawMode)
{
    MemoryImage dest(2, 1);
    dest.Clear(0xFF101010);
    Graphics g(&dest);
    g.SetColor(Color(0x20, 0x20, 0x20));
    g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
    g.FillRect(0, 0, 1, 1);
    // 0x10 + 0x20 is 0x30 in each colour channel, while alpha stays at 0xFF. A width of 1 fills
    // column 0 alone.
    EXPECT_EQ(dest.GetPixel(0, 0), 0xFF303030u);
    EXPECT_EQ(dest.GetPixel(1, 0), 0xFF101010u);
}

TEST(GraphicsClip, DrawingStaysInsideTheClipAndTheImage)
{
    MemoryImage dest(4, 4);
    Graphics g(&dest);
    g.SetColor(Color::White);
    // The clip reaches down to row 10, past the image's last row 3, so the image's own edge has to
    // end the fill; columns 1 and 2 of rows 1 to 3 remain.
    g.SetClipRect(1, 1, 2, 10);
    g.FillRect(-5, -5, 20, 20);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dest.GetPixel(x, y), (x >= 1 && x <= 2 && y >= 1) ? 0xFFFFFFFFu : 0u)
                << x << "," << y;
}

// Widget positions come from files: a translation past the int range stands at its end.
TEST(GraphicsClip, TranslationsBeyondTheIntRangeStopAtItsEnd)
{
    MemoryImage dest(4, 1);
    Graphics g(&dest);
    g.SetColor(Color::White);
    // Neither value fits an int, and converting such a float directly is undefined in C++; the
    // expected results are those of INT_MAX and INT_MIN.
    g.SetTranslation(3e9f, -3e9f);
    // The left edge is INT_MIN + INT_MAX = -1, and the top is INT_MAX + INT_MIN = -1. From there
    // the width runs across the image and ten rows cover row 0.
    g.FillRect(INT_MIN, INT_MAX, INT_MAX, 10);
    EXPECT_EQ(dest.GetPixel(0, 0), 0xFFFFFFFFu) << "from -1 on, in row -1 and on";
    // Here the left edge stands at INT_MAX, so the rectangle shares nothing with the image.
    g.ClipRect(0, 0, 10, 10);
    EXPECT_TRUE(g.GetClipRect().IsEmpty()) << "at the far right";
}

TEST(GraphicsClip, ClipRectIsTranslatedAndOnlyNarrows)
{
    MemoryImage dest(8, 8);
    Graphics g(&dest);
    g.SetClipRect(0, 0, 4, 4);
    g.Translate(2, 2);
    // The translation moves the rectangle to start at (2, 2). The clip set before it ends at
    // column and row 3, so a 2x2 area is common to both.
    g.ClipRect(0, 0, 10, 10);
    EXPECT_EQ(g.GetClipRect(), Rect(2, 2, 2, 2));
    // The copy takes over translation and clip, so its rectangle also starts at (2, 2); narrowing
    // it must not reach back to the original.
    Graphics copy(g);
    copy.ClipRect(0, 0, 1, 1);
    EXPECT_EQ(copy.GetClipRect(), Rect(2, 2, 1, 1));
    EXPECT_EQ(g.GetClipRect(), Rect(2, 2, 2, 2)); // copies are independent
}

TEST(GraphicsImage, TranslationAndSourceRectPlaceThePixels)
{
    MemoryImage dest(4, 4);
    MemoryImage src(2, 1);
    src.GetBits()[0] = 0xFFFF0000;
    src.GetBits()[1] = 0xFF00FF00;
    Graphics g(&dest);
    g.Translate(1, 2);
    // The source rectangle picks the green pixel, which lands at (1 + 1, 0 + 2); the red one to
    // its left must not come along.
    g.DrawImage(&src, 1, 0, Rect(1, 0, 1, 1));
    EXPECT_EQ(dest.GetPixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(dest.GetPixel(1, 2), 0u);
}

TEST(GraphicsImage, MatrixDrawIgnoresTranslation)
{
    MemoryImage dest(4, 4);
    MemoryImage src(1, 1);
    src.Clear(0xFFFFFFFF);
    Graphics g(&dest);
    g.Translate(2, 2);
    // The third and sixth numbers are the x and y offsets, so the pixel goes to (1, 0). With the
    // translation added it would land at (3, 2).
    g.DrawImageMatrix(&src, Matrix3(1, 0, 1, 0, 1, 0, 0, 0, 1));
    EXPECT_EQ(dest.GetPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dest.GetPixel(3, 2), 0u);
}

TEST(GraphicsImage, HalfPixelTranslationSpreadsOverTwoPixels)
{
    MemoryImage dest(3, 1);
    MemoryImage src(1, 1);
    src.Clear(0xFFFFFFFF);
    Graphics g(&dest);
    // Moved by half a pixel, the white pixel covers half of column 0 and half of column 1, so both
    // get half of 255 in every channel, alpha included.
    g.DrawImageMatrix(&src, Matrix3(1, 0, 0.5f, 0, 1, 0, 0, 0, 1));
    EXPECT_TRUE(Near(dest.GetPixel(0, 0), 0x80808080));
    EXPECT_TRUE(Near(dest.GetPixel(1, 0), 0x80808080));
    EXPECT_EQ(dest.GetPixel(2, 0), 0u);
}

TEST(GraphicsImage, RotationTurnsCounterClockwiseOnScreen)
{
    // A red-then-green row turned by 90 degrees points upwards: green on top.
    MemoryImage dest(2, 2);
    MemoryImage src(2, 1);
    src.GetBits()[0] = 0xFFFF0000;
    src.GetBits()[1] = 0xFF00FF00;
    Transform2D m;
    // Turning about the origin sends the row to y from -2 to 0, above the image, so the move down
    // by 2 has to follow. Moved first, the row would be turned away to the right.
    m.RotateDeg(90);
    m.Translate(0, 2);
    Graphics g(&dest);
    g.DrawImageMatrix(&src, m);
    EXPECT_TRUE(Near(dest.GetPixel(0, 1), 0xFFFF0000));
    EXPECT_TRUE(Near(dest.GetPixel(0, 0), 0xFF00FF00));
    EXPECT_TRUE(Near(dest.GetPixel(1, 0), 0));
}

TEST(GraphicsImage, ScaleCoversTheScaledArea)
{
    MemoryImage dest(10, 10);
    MemoryImage src(4, 4);
    src.Clear(0xFFFFFFFF);
    Transform2D m;
    m.Scale(2, 2);
    Graphics g(&dest);
    g.DrawImageMatrix(&src, m);
    EXPECT_TRUE(Near(dest.GetPixel(1, 1), 0xFFFFFFFF));
    EXPECT_TRUE(Near(dest.GetPixel(6, 6), 0xFFFFFFFF));
    // 4 * 2 = 8, so columns and rows 0 to 7 are covered and 8 is the first one outside.
    EXPECT_EQ(dest.GetPixel(8, 8), 0u);
    EXPECT_EQ(dest.GetPixel(9, 0), 0u);
}

TEST(GraphicsImage, StretchedDrawFillsTheDestination)
{
    MemoryImage dest(6, 2);
    MemoryImage src(2, 2);
    src.Clear(0xFF0000FF);
    Graphics g(&dest);
    // The destination comes before the source rectangle. It spans columns 1 to 4, so 0 and 5 are
    // the neighbours that must stay empty.
    g.DrawImageStretched(&src, Rect(1, 0, 4, 2), Rect(0, 0, 2, 2));
    EXPECT_TRUE(Near(dest.GetPixel(2, 0), 0xFF0000FF, 70)); // edges blend with the outside
    EXPECT_EQ(dest.GetPixel(0, 0), 0u);
    EXPECT_EQ(dest.GetPixel(5, 1), 0u);
}

TEST(GraphicsMask, MaskAlphaMultipliesTheDrawnAlpha)
{
    MemoryImage dest(3, 1);
    MemoryImage src(3, 1);
    src.Clear(0xFFFFFFFF);
    MemoryImage mask(3, 1);
    // The mask's pixels carry alpha but no colour; if colour counted, the first pixel could not
    // come out white.
    mask.GetBits()[0] = 0xFF000000;
    mask.GetBits()[1] = 0x80000000;
    mask.GetBits()[2] = 0x00000000;
    Graphics g(&dest);
    g.SetMask(&mask, Rect(0, 0, 3, 1), Rect(0, 0, 3, 1), Matrix3());
    g.DrawImageMatrix(&src, Matrix3());
    EXPECT_EQ(dest.GetPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(Near(dest.GetPixel(1, 0), 0x80808080));
    EXPECT_EQ(dest.GetPixel(2, 0), 0u);
}

TEST(GraphicsMask, MaskMatrixPlacesTheMaskAndItsClipLimitsIt)
{
    MemoryImage dest(4, 1);
    MemoryImage src(4, 1);
    src.Clear(0xFFFFFFFF);
    MemoryImage mask(1, 1);
    mask.Clear(0xFF000000);
    Graphics g(&dest);
    // The matrix puts the one-pixel mask at column 2. What lies outside the mask's own area is
    // hidden, even though the clip given with it spans all four columns.
    g.SetMask(&mask, Rect(0, 0, 1, 1), Rect(0, 0, 4, 1), Matrix3(1, 0, 2, 0, 1, 0, 0, 0, 1));
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 128));
    g.DrawImageMatrix(&src, Matrix3());
    EXPECT_EQ(dest.GetPixel(1, 0), 0u);
    EXPECT_TRUE(Near(dest.GetPixel(2, 0), 0x80808080));
    EXPECT_EQ(dest.GetPixel(3, 0), 0u);
    // Column 3 was hidden by the mask and is still empty. Colourizing stays set, so drawing there
    // without the mask gives half of white once, not on top of an earlier draw.
    g.ClearMask();
    g.SetClipRect(3, 0, 1, 1);
    g.DrawImageMatrix(&src, Matrix3());
    EXPECT_TRUE(Near(dest.GetPixel(3, 0), 0x80808080));
}

TEST(GraphicsShape, LinesIncludeBothEnds)
{
    MemoryImage dest(4, 4);
    Graphics g(&dest);
    // No colour has been set: a new Graphics is expected to draw in opaque white.
    g.DrawLine(0, 0, 3, 3);
    g.DrawLine(3, 0, 3, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dest.GetPixel(i, i), 0xFFFFFFFFu);
    EXPECT_EQ(dest.GetPixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dest.GetPixel(0, 3), 0u);
}

TEST(GraphicsImage, NullAndEmptyImagesDrawNothing)
{
    MemoryImage dest(2, 2);
    dest.Clear(0xFF123456);
    MemoryImage empty;
    Graphics g(&dest);
    g.DrawImage(nullptr, 0, 0);
    g.DrawImage(&empty, 0, 0);
    // A matrix of zeros has no inverse, so this draw also has to end without using one.
    g.DrawImageMatrix(&empty, Matrix3(0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(dest.GetPixel(1, 1), 0xFF123456u);
}

namespace {

// A picture whose pixels are all opaque, busy enough that any slip shows.
void MakeOpaquePicture(MemoryImage& picture, int width, int height)
{
    picture.Create(width, height);
    uint32_t* bits = picture.GetBits();
    // The unsigned product wraps around, and shifting it down by 8 leaves 24 bits of colour, so
    // the alpha byte put in by the OR stays 0xFF.
    for (int i = 0; i < width * height; ++i)
        bits[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    // Set after the pixels are written, because asking for writable pixels drops the mark. The
    // mark has to be true: here every alpha is 0xFF.
    picture.SetOpaque(true);
}

// The same pixels, not known to be opaque: drawn by blending.
void CopyUnknown(const MemoryImage& from, MemoryImage& to)
{
    to.Create(from.GetWidth(), from.GetHeight());
    std::copy(from.GetBits(), from.GetBits() + from.GetWidth() * from.GetHeight(), to.GetBits());
    // If the copy counted as opaque, both sides of the comparison below could take the copying
    // path and would prove nothing.
    ASSERT_FALSE(to.IsOpaque());
}

} // namespace

TEST(GraphicsOpaqueCopy, GivesExactlyThePixelsOfABlendAndSkipsOnlyTheClearItCovers)
{
    // Each draw goes onto a frame whose clear was put off (the copy and the skipped clear
    // apply) and onto one cleared at once with a picture not known to be opaque (blended);
    // a half-transparent sprite follows, and the two frames must be equal pixel for pixel.
    struct Case {
        const char* name;
        int x, y;
        Rect clip;
        bool colourize;
        int mode;
        bool mask;
    };
    const Rect whole(0, 0, 48, 32);
    // Only the first case covers the frame with plain opaque pixels. Moved by one pixel, column 0
    // must still show the clear colour; the clip leaves a border of it, and the remaining cases
    // mix the picture with it.
    const Case cases[] = {
        {"covers the frame", 0, 0, whole, false, Graphics::DRAWMODE_NORMAL, false},
        {"moved by one pixel", 1, 0, whole, false, Graphics::DRAWMODE_NORMAL, false},
        {"clipped", 0, 0, Rect(4, 4, 20, 10), false, Graphics::DRAWMODE_NORMAL, false},
        {"at half alpha", 0, 0, whole, true, Graphics::DRAWMODE_NORMAL, false},
        {"additive", 0, 0, whole, false, Graphics::DRAWMODE_ADDITIVE, false},
        {"masked", 0, 0, whole, false, Graphics::DRAWMODE_NORMAL, true},
    };
    MemoryImage opaque, unknown, sprite(8, 8), mask(48, 32);
    MakeOpaquePicture(opaque, 48, 32);
    CopyUnknown(opaque, unknown);
    sprite.Clear(0x80402010);
    mask.Clear(0x80000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage fast(48, 32), plain(48, 32);
        fast.ClearBeforeNextDraw(0xFF203040);
        plain.Clear(0xFF203040);
        for (MemoryImage* frame : {&fast, &plain}) {
            Graphics g(frame);
            g.SetClipRect(c.clip);
            g.SetColorizeImages(c.colourize);
            // The alpha of 128 is set in every case but takes effect only where colourize is on.
            g.SetColor(Color(255, 255, 255, 128));
            g.SetDrawMode(c.mode);
            if (c.mask)
                g.SetMask(&mask, whole, whole, Matrix3());
            g.DrawImage(frame == &fast ? &opaque : &unknown, c.x, c.y);
            // A second Graphics has none of the clip, mode or mask set above. In the clipped case
            // the sprite lies across the clip's corner at (23, 13), so it blends with both the
            // picture and the clear colour.
            Graphics over(frame);
            over.DrawImage(&sprite, 20, 12);
        }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                ASSERT_EQ(fast.GetPixel(x, y), plain.GetPixel(x, y)) << "at " << x << "," << y;
    }
}

TEST(GraphicsOpaqueCopy, APutOffClearIsThereForReadersAndForgottenByAClear)
{
    MemoryImage frame(4, 4);
    frame.ClearBeforeNextDraw(0xFF112233);
    // The clear colour's alpha is 0xFF, so the frame already counts as opaque before a pixel has
    // been asked for.
    EXPECT_TRUE(frame.IsOpaque());
    EXPECT_EQ(frame.GetPixel(3, 3), 0xFF112233u);

    // A later clear wins over one put off before it.
    MemoryImage later(4, 4);
    later.ClearBeforeNextDraw(0xFF112233);
    later.Clear(0);
    EXPECT_FALSE(later.IsOpaque());
    EXPECT_EQ(later.GetPixel(0, 0), 0u);
}

TEST(GraphicsOpaqueCopy, DrawingKeepsAnImageOpaqueAndWritablePixelsForgetIt)
{
    MemoryImage picture(4, 4), sprite(2, 2);
    picture.Clear(0xFF808080);
    sprite.Clear(0x40400000);
    Graphics g(&picture);
    // Over an opaque ground a blend gives alpha 0x40 + 0xBF = 0xFF, and adding stops at 0xFF, so
    // neither way of drawing needs to drop the mark.
    g.DrawImage(&sprite, 1, 1);
    g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
    g.DrawImageF(&sprite, 0.5f, 0.5f);
    g.FillRect(0, 0, 2, 2);
    EXPECT_TRUE(picture.IsOpaque());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(picture.GetPixel(i % 4, i / 4) >> 24, 0xFFu);

    // The result is ignored on purpose: once a writable pointer is out, the picture cannot know
    // what is written through it.
    picture.GetBits();
    EXPECT_FALSE(picture.IsOpaque());
    // Clearing to full alpha brings the mark back, so that the check below shows Create taking it
    // away.
    picture.Clear(0xFF000000);
    picture.Create(2, 2);
    EXPECT_FALSE(picture.IsOpaque());
}

// Turned draws reuse what they made of a picture while its pixels are the same. A picture
// drawn turned and then changed, in each way the picture knows of or through writable pixels
// it handed out before, is drawn turned again as it is now: as a fresh copy of it is drawn.
TEST(GraphicsImage, APictureChangedAfterATurnedDrawIsDrawnAsItIsNow)
{
    const auto fill = [](MemoryImage& image) {
        uint32_t* bits = image.BitsToRewrite();
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
            bits[i] = i % 3 ? 0xFF102030u * (i % 5 + 1) : 0x80402010u;
    };
    // Returns the pixels by value, as the target ends with the call. An 8x8 picture turned by 30
    // degrees spans about 0 to 10.9 across and -4 to 6.9 down, and the move by (12, 4) brings that
    // inside the 24x24 target.
    const auto turned = [](MemoryImage& src) {
        MemoryImage dest(24, 24);
        Graphics g(&dest);
        Transform2D m;
        m.RotateDeg(30);
        m.Translate(12, 4);
        g.DrawImageMatrix(&src, m);
        return std::vector<uint32_t>(dest.GetBits(), dest.GetBits() + 24 * 24);
    };
    MemoryImage opaque(4, 4), translucent(4, 4);
    opaque.Clear(0xFF00FF00u);
    translucent.Clear(0x80008000u);
    uint32_t* handedOut = nullptr;
    // The lambdas hold references, so handedOut is read when the change runs, after the loop below
    // has set it.
    const std::vector<std::pair<const char*, std::function<void(MemoryImage&)>>> changes = {
        {"a copy into it", [&](MemoryImage& image) { Graphics(&image).DrawImage(&opaque, 1, 1); }},
        {"a blend into it", [&](MemoryImage& image) { Graphics(&image).DrawImage(&translucent, 1, 1); }},
        {"a fill",
         [](MemoryImage& image) {
             Graphics g(&image);
             g.SetColor(Color(0, 0, 255));
             g.FillRect(2, 0, 3, 5);
         }},
        {"a clear", [](MemoryImage& image) { image.Clear(0x80800000u); }},
        {"a put-off clear", [](MemoryImage& image) { image.ClearBeforeNextDraw(0xFF0000FFu); }},
        {"rewritten pixels", [](MemoryImage& image) { image.BitsToRewrite()[9] = 0xFFFFFFFFu; }},
        {"pixels handed out before the draw", [&](MemoryImage&) { handedOut[10] = 0xFF00FFFFu; }},
        {"a new start", [](MemoryImage& image) { image.Create(8, 8); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        MemoryImage picture(8, 8);
        fill(picture);
        // The pointer is taken before the first turned draw and written through after it, so this
        // change passes through no call on the picture.
        if (std::string(name) == "pixels handed out before the draw")
            handedOut = picture.GetBits();
        // The result is dropped; the draw gives the picture the occasion to keep something that
        // the change must then outdate.
        turned(picture);
        change(picture);
        const std::vector<uint32_t> drawn = turned(picture);
        MemoryImage copy(8, 8);
        // as_const selects the reading form of GetBits, which does not ask for writable pixels.
        // The 64 is 8 * 8, which also holds after the case that creates the picture anew.
        const uint32_t* now = std::as_const(picture).GetBits();
        std::copy(now, now + 64, copy.BitsToRewrite());
        EXPECT_EQ(drawn, turned(copy));
    }
}
