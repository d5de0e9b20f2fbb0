/*
 * Exercises a texture without a window: its animation clock, hit testing, image references,
 * drawing and XML reading. The animation tests need no picture and only step time. The image tests
 * take their picture from a fixture's registry, and the drawing tests paint a few pixels on an
 * in-memory screen and compare colours. Drawing goes through a Graphics whose clip stays set after
 * a draw, while its blend mode and mask are put back.
 */
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKImageRegistry.h"
#include "engine/media/ZKTexture.h"
#include "MediaTestSupport.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/support/DebugOutputCapture.h"

#include <gtest/gtest.h>

namespace {

// The frame an animation shows after a number of 0.01 s steps.
int FrameAfter(ZKTexture& texture, int steps)
{
    // The texture keeps its time between calls, so successive calls add up: 10, then 1, then 10
    // steps leave it at update 21.
    for (int i = 0; i < steps; ++i)
        texture.Update(0.01f);
    return texture.GetFrame();
}

} // namespace

TEST(TextureTest, TenFramesPerSecondStepOnTheEleventhUpdate)
{
    ZKTexture texture;
    // The three numbers after the size are frames per second, frame count and oneshot. A frame
    // lasts 0.1 s, or ten steps, yet after ten updates the first is still shown: frame 1 is seen
    // after 11 updates, 2 after 21 and 0 again after 31.
    texture.SetTexture("coin", 0, 0, 8, 8, 10, 3, 0, false);
    EXPECT_EQ(FrameAfter(texture, 10), 0);
    EXPECT_EQ(FrameAfter(texture, 1), 1);
    EXPECT_EQ(FrameAfter(texture, 10), 2);
    EXPECT_EQ(FrameAfter(texture, 10), 0); // wraps on the thirty-first
}

TEST(TextureTest, OneshotStopsOnTheLastFrame)
{
    ZKTexture texture;
    texture.SetTexture("coin", 0, 0, 8, 8, 10, 3, 1, false);
    EXPECT_EQ(FrameAfter(texture, 21), 2);
    // Another 100 updates would wrap a looping texture many times; a oneshot keeps frame 2.
    EXPECT_EQ(FrameAfter(texture, 100), 2);
}

TEST(TextureTest, NoFpsNeverAnimates)
{
    ZKTexture texture;
    texture.SetTexture("coin", 0, 0, 8, 8, 0, 3, 0, false);
    EXPECT_EQ(FrameAfter(texture, 1000), 0);
}

class TextureImageTest : public ::testing::Test {
protected:
    // The first call registers the file and later ones find the same descriptor, so textures and
    // handles in a test share one reference count.
    ZKImage Sprite() { return mRegistry.Find(DrawFixture("sprite.png"), true); }
    ZKImageRegistry mRegistry{nullptr};
};

TEST_F(TextureImageTest, HitTestNeedsAlphaAboveTwentyInsideTheImage)
{
    ZKTexture texture;
    texture.SetImage(Sprite());
    // Covers the sprite's first two pixels, so x = 2 is already outside.
    texture.SetRect(Sexy::Rect(0, 0, 2, 1));
    EXPECT_TRUE(texture.HitTest(0, 0));
    EXPECT_TRUE(texture.HitTest(1, 0)); // alpha 128
    EXPECT_FALSE(texture.HitTest(2, 0));
    EXPECT_FALSE(texture.HitTest(0, -1));
    // The rectangle's origin picks the source pixel: point (0, 0) now tests pixel (1, 0) of the
    // image.
    texture.SetRect(Sexy::Rect(1, 0, 1, 1));
    EXPECT_TRUE(texture.HitTest(0, 0)); // relative to the rectangle
    texture.SetVisible(false);
    EXPECT_FALSE(texture.HitTest(0, 0));
}

TEST_F(TextureImageTest, AlphaThresholdIsTwenty)
{
    ZKImage handle = Sprite();
    // Getting the image through the handle holds it for the whole test. Without that reference the
    // image could be unloaded and read again, losing the pixel written below.
    Sexy::MemoryImage* image = handle.GetImage();
    ASSERT_NE(image, nullptr);
    ZKTexture texture;
    texture.SetImage(handle);
    texture.SetRect(Sexy::Rect(0, 0, 2, 1));
    // Alpha is the top byte and index 1 is the second pixel of the first row. An alpha of 20
    // misses and 21 hits.
    image->GetBits()[1] = 20u << 24;
    EXPECT_FALSE(texture.HitTest(1, 0));
    image->GetBits()[1] = 21u << 24;
    EXPECT_TRUE(texture.HitTest(1, 0));
}

TEST_F(TextureImageTest, SetImageLeavesOneFrameAndStopsTheAnimation)
{
    ZKTexture texture;
    texture.SetTexture("coin", 0, 0, 8, 8, 10, 3, 0, false);
    // Eleven updates bring the animation to frame 1, so the 0 below shows that SetImage resets it.
    FrameAfter(texture, 11);
    ZKImage sprite = Sprite();
    texture.SetImage(sprite);
    EXPECT_EQ(texture.GetFrameCount(), 1);
    EXPECT_EQ(texture.GetFrame(), 0);
    EXPECT_EQ(FrameAfter(texture, 100), 0);
}

TEST_F(TextureImageTest, FramesHoldImagesOnlyWhileAcquired)
{
    ZKTexture texture;
    ZKImage sprite = Sprite();
    texture.SetImage(sprite);
    ZKImage::ZKImageDesc* desc = sprite.GetDesc();
    EXPECT_EQ(desc->GetReferences(), 0);
    texture.AcquireFrames();
    EXPECT_EQ(desc->GetReferences(), 1);
    texture.ReleaseFrames();
    EXPECT_EQ(desc->GetReferences(), 0);
    // Hidden, not forgotten: the texture still names its image, and asking loads nothing.
    EXPECT_FALSE(texture.IsEmpty());
    EXPECT_EQ(desc->GetReferences(), 0);
    texture.AcquireFrames();
    EXPECT_EQ(desc->GetReferences(), 1);
    {
        // Copying a texture whose frames are held takes no reference, and destroying the copy
        // returns none, so the count is 1 inside and after the block.
        ZKTexture copy(texture);
        EXPECT_EQ(desc->GetReferences(), 1);
    }
    EXPECT_EQ(desc->GetReferences(), 1);
}

TEST_F(TextureImageTest, DrawClipsBlendsAndRestoresTheMode)
{
    Sexy::MemoryImage screen(4, 1);
    screen.Clear(0xFF101010);
    Sexy::Graphics g(&screen);
    ZKTexture texture;
    texture.SetImage(Sprite());
    texture.SetRect(Sexy::Rect(0, 0, 1, 1));
    // The clip is in screen coordinates and is not moved by the transform: it admits pixels 0 and
    // 1 only.
    texture.SetClipRect(Sexy::Rect(0, 0, 2, 1));
    Sexy::Transform2D m;
    m.Translate(1, 0);
    texture.SetTransform(m);
    texture.Draw(&g);
    EXPECT_EQ(screen.GetPixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(g.GetClipRect(), Sexy::Rect(0, 0, 2, 1)); // the clip stays
    // Adds to the earlier shift, so the sprite's pixel would land at 1 + 2 = 3.
    m.Translate(2, 0);
    texture.SetTransform(m); // now outside the clip
    texture.Draw(&g);
    EXPECT_EQ(screen.GetPixel(3, 0), 0xFF101010u);
}

TEST_F(TextureImageTest, AdditiveTexturesAddAndLeaveNormalModeBehind)
{
    Sexy::MemoryImage screen(1, 1);
    screen.Clear(0xFF0000F0);
    Sexy::Graphics g(&screen);
    ZKTexture texture;
    texture.SetImage(Sprite());
    texture.SetRect(Sexy::Rect(0, 0, 1, 1));
    texture.SetClipRect(Sexy::Rect(0, 0, 1, 1));
    // An additive texture read from XML keeps its mode through SetImage.
    texture.LoadFromXml(XmlRoot("<texture mode='additive'/>").SelectSingleNode("texture"), 1, 1);
    texture.SetImage(Sprite());
    ASSERT_TRUE(texture.IsAdditive());
    texture.Draw(&g);
    // Each channel is summed: red 00 + FF and blue F0 + 00 give FF00F0, where normal drawing would
    // have left plain red.
    EXPECT_EQ(screen.GetPixel(0, 0), 0xFFFF00F0u);
    EXPECT_EQ(g.GetDrawMode(), Sexy::Graphics::DRAWMODE_NORMAL);
}

TEST(TextureXmlTest, ModeIsAdditiveOnlyWhenWrittenExactly)
{
    for (auto [attribute, additive] : {std::pair{"", false}, std::pair{" mode='Additive'", false},
                                       std::pair{" mode='additive'", true}}) {
        ZKTexture texture;
        // Only u is given, so v falls back to 0 and the size to the 40 by 30 passed in.
        texture.LoadFromXml(XmlRoot(std::string("<texture u='3' fps='0'") + attribute + "/>").SelectSingleNode("texture"), 40, 30);
        EXPECT_EQ(texture.IsAdditive(), additive) << attribute;
        EXPECT_EQ(texture.GetRect(), Sexy::Rect(3, 0, 40, 30));
    }
}

TEST_F(TextureImageTest, MaskLimitsDrawingToTheMasksPixels)
{
    Sexy::MemoryImage screen(2, 1);
    Sexy::Graphics g(&screen);
    ZKTexture mask;
    mask.SetImage(Sprite());
    mask.SetRect(Sexy::Rect(0, 0, 1, 1)); // one opaque pixel
    mask.SetClipRect(Sexy::Rect(0, 0, 2, 1));
    ZKTexture texture;
    texture.SetImage(Sprite());
    texture.SetRect(Sexy::Rect(0, 0, 1, 1));
    texture.SetClipRect(Sexy::Rect(0, 0, 2, 1));
    Sexy::Transform2D stretch;
    // Stretched to two pixels, the texture would cover the whole screen; the second stays empty
    // only because the mask is one pixel wide.
    stretch.Scale(2, 1);
    texture.SetTransform(stretch);
    texture.SetMask(&mask);
    texture.Draw(&g);
    EXPECT_NE(screen.GetPixel(0, 0), 0u);
    EXPECT_EQ(screen.GetPixel(1, 0), 0u);
    // The mask is taken off the Graphics after the draw, so later drawing is not limited by it.
    EXPECT_FALSE(g.HasMask());
}

// A frame count from a file or a script is bounded before a frame is made: the builder of a
// screen would otherwise spend seconds and gigabytes on one texture.
TEST(TextureXmlTest, FrameCountsBeyondTheBoundAreRefusedWithADiagnostic)
{
    ZKEngine engine;
    // 1001 is the first count past the bound. A refused count leaves no frames at all; it is not
    // cut down to the largest allowed.
    for (const char* count : {"1001", "20000000", "2147483647"}) {
        DebugOutputCapture output;
        ZKTexture texture;
        texture.LoadFromXml(
            XmlRoot(std::string("<texture texture='coin' fps='10' count='") + count + "'/>").SelectSingleNode("texture"),
            8, 8);
        EXPECT_EQ(texture.GetFrameCount(), 0) << count;
        EXPECT_NE(output.Text().find(std::string("count ") + count), std::string::npos) << output.Text();
    }
    {
        DebugOutputCapture output;
        ZKTexture texture;
        // The bound holds for direct calls too, not just for counts read from XML.
        texture.SetTexture("coin", 0, 0, 8, 8, 10, 2147483647, 0, false);
        EXPECT_EQ(texture.GetFrameCount(), 0);
        EXPECT_NE(output.Text().find("count 2147483647"), std::string::npos) << output.Text();
    }
    ZKTexture largest;
    // The bound itself is still accepted.
    largest.SetTexture("coin", 0, 0, 8, 8, 10, 1000, 0, false);
    EXPECT_EQ(largest.GetFrameCount(), 1000);
}
