/*
 * Checks frame stepping of animations and segment drawing of bars. Animation tests call Update
 * directly and record the frame index after each call, so time is counted in updates and no clock
 * is involved. Bar tests set a maximum and a value, draw the bar alone and turn sampled pixels
 * into a string of letters that can be compared at once. In both, widgets are loaded from small
 * XML texts that use the fixture's coloured images.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/ui/ZKAnim.h"
#include "engine/ui/ZKBar.h"
#include "engine/ui/ZKDialog.h"

#include <string>
#include <vector>

namespace {

class ZKAnimTest : public WidgetTest {
protected:
    // The attributes are pasted into the start tag, so each test picks its own rate and flags. The
    // frames are 0 red, 1 green and 2 blue.
    void Load(ZKAnim& anim, const std::string& attributes)
    {
        anim.LoadFromXml(Parse("<element width=\"10\" height=\"10\" " + attributes + R"(>
            <texture texture="red"/><texture texture="green"/><texture texture="blue"/></element>)"),
                         mEngine.get());
    }

    // The frame shown after each of the given number of updates.
    static std::vector<int32_t> Frames(ZKAnim& anim, int updates)
    {
        std::vector<int32_t> frames;
        for (int i = 0; i < updates; ++i) {
            // The index is read after the update, so the frame shown before the first update is
            // not in the list.
            anim.Update();
            frames.push_back(anim.GetCurrentFrame());
        }
        return frames;
    }
};

TEST_F(ZKAnimTest, LoopingAnimationStepsAtItsRateFromTheFifthUpdate)
{
    ZKAnim anim(nullptr);
    Load(anim, R"(fps="25" visible="true")");
    // At 25 frames a second a frame lasts four updates. The steps fall on updates 5, 9 and 13, and
    // the last one wraps from 2 to 0.
    EXPECT_EQ(Frames(anim, 13), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0}));
}

TEST_F(ZKAnimTest, OneshotAnimationStaysOnItsLastFrameUntilShownAgain)
{
    ZKAnim anim(nullptr);
    Load(anim, R"(fps="200" oneshot="true" visible="true")");
    // At this rate each update steps once: 1, then 2, where a oneshot stays instead of wrapping to
    // 0.
    EXPECT_EQ(Frames(anim, 4), (std::vector<int32_t>{1, 2, 2, 2}));
    EXPECT_TRUE(anim.IsStopped());
    anim.SetVisible(false);
    // Hiding clears the frame to -1. Showing it again starts from 0 and lifts the stopped state.
    EXPECT_EQ(anim.GetCurrentFrame(), -1);
    anim.SetVisible(true);
    EXPECT_EQ(anim.GetCurrentFrame(), 0);
    EXPECT_FALSE(anim.IsStopped());
}

TEST_F(ZKAnimTest, RateDecidesHowOftenButNeverMoreThanOneFramePerUpdate)
{
    // A rate of 0 never steps. At 250 more than one frame is due per update, yet the index still
    // moves by one and passes through 1, 2 and 0.
    const struct {
        const char* fps;
        std::vector<int32_t> frames;
    } cases[] = {
        {"0", {0, 0, 0}},
        {"250", {1, 2, 0}},
    };
    for (const auto& c : cases) {
        ZKAnim anim(nullptr);
        Load(anim, std::string("visible=\"true\" fps=\"") + c.fps + "\"");
        EXPECT_EQ(Frames(anim, 3), c.frames) << c.fps;
    }
}

TEST_F(ZKAnimTest, HiddenOrFramelessAnimationNeitherStepsNorDraws)
{
    ZKAnim hidden(nullptr);
    Load(hidden, R"(fps="100")");
    // An animation that was never shown stays on 0, unlike one hidden by SetVisible(false), which
    // reports -1.
    EXPECT_EQ(Frames(hidden, 3), (std::vector<int32_t>{0, 0, 0}));
    ZKAnim empty(nullptr);
    empty.LoadFromXml(Parse(R"(<element width="10" height="10" fps="100" visible="true"/>)"), mEngine.get());
    EXPECT_EQ(Frames(empty, 2), (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(DrawAlone(empty).GetPixel(5, 5), 0u);
}

TEST_F(ZKAnimTest, CurrentFrameIsDrawnStretchedOverTheWidget)
{
    ZKAnim anim(nullptr);
    anim.LoadFromXml(Parse(R"(<element x="20" y="20" width="40" height="30" fps="200" visible="true">
        <texture texture="red"/><texture texture="green" width="10" height="10"/></element>)"),
                     mEngine.get());
    // One update at this rate moves from red to green, so green pixels also prove that the current
    // frame is drawn.
    anim.Update();
    const Sexy::MemoryImage& screen = DrawAlone(anim);
    EXPECT_EQ(screen.GetPixel(24, 24), kGreen);
    // The widget covers x 20 to 59 and y 20 to 49. At its own size of 10 by 10 the image would end
    // at 29, so green here means it was stretched; the next point lies just outside.
    EXPECT_EQ(screen.GetPixel(55, 45), kGreen);
    EXPECT_EQ(screen.GetPixel(61, 51), 0u);
}

class ZKBarTest : public WidgetTest {
protected:
    // With a null parent the caller has to own the returned bar.
    ZKBar* Bar(ZKCandyWidget* parent, int width, int segment)
    {
        auto* bar = new ZKBar(parent);
        bar->LoadFromXml(Parse("<element width=\"" + std::to_string(width) + R"(" height="10" visible="true"
                                seg_width=")" + std::to_string(segment) + R"(">
            <texture id="fill" texture="green"/><texture id="empty" texture="red"/></element>)"),
                         mEngine.get());
        return bar;
    }

    // The colour of each drawn column group's first pixel, as F(ill), E(mpty) or . for nothing.
    std::string Segments(ZKBar& bar, int step, int count)
    {
        const Sexy::MemoryImage& screen = DrawAlone(bar);
        std::string out;
        for (int i = 0; i < count; ++i) {
            // Row 5 is the middle of the ten-pixel height. A point past the bar's end reads as a
            // cleared pixel and becomes a dot.
            const uint32_t pixel = screen.GetPixel(i * step, 5);
            out += pixel == kGreen ? 'F' : pixel == kRed ? 'E' : '.';
        }
        return out;
    }
};

TEST_F(ZKBarTest, SegmentsFillByValueOverMaximum)
{
    // A started segment counts as filled: 35 of 100 over ten segments is 3.5 and fills 4, and 5 of
    // 10 over three is 1.5 and fills 2. With a maximum of 0 there is no ratio, so a value of 0
    // shows empty and 1 shows full.
    const struct {
        int width;
        int32_t maximum;
        int32_t value;
        std::string segments;
    } cases[] = {
        {100, 100, 35, "FFFFEEEEEE"},
        {30, 10, 5, "FFE......."},
        {100, 0, 0, "EEEEEEEEEE"},
        {100, 0, 1, "FFFFFFFFFF"},
        {25, 10, 10, "FF........"}, // the last five pixels stay undrawn
    };
    for (const auto& c : cases) {
        std::unique_ptr<ZKBar> bar(Bar(nullptr, c.width, 10));
        bar->SetMax(c.maximum);
        bar->SetValue(c.value);
        EXPECT_EQ(Segments(*bar, 10, 10), c.segments) << c.width << " " << c.value << "/" << c.maximum;
    }
}

TEST_F(ZKBarTest, SegmentsNarrowWithTheScalesAboveTheBar)
{
    ZKDialog dialog(nullptr, mEngine.get());
    dialog.SetVisible(true);
    // The scale sits on the parent, and the bar has to pick it up through the chain above it.
    dialog.SetScale(0.5f);
    ZKBar* bar = Bar(&dialog, 100, 10);
    dialog.AddChild("bar", bar);
    bar->SetMax(10);
    bar->SetValue(2);
    // Ten segments of five pixels: the bar now ends at 50.
    EXPECT_EQ(Segments(*bar, 5, 12), "FFEEEEEEEE..");
}

TEST_F(ZKBarTest, BarWithoutSegmentWidthOrImagesDrawsNothing)
{
    // A segment width of 0 gives no usable segment count, so nothing may be drawn even though
    // value and images are set.
    std::unique_ptr<ZKBar> noWidth(Bar(nullptr, 100, 0));
    noWidth->SetMax(10);
    noWidth->SetValue(5);
    EXPECT_EQ(Segments(*noWidth, 10, 10), "..........");
    ZKBar noImages(nullptr);
    // Two ways to end up without an image: an id that was never declared and a texture element
    // that names none.
    noImages.LoadFromXml(Parse(R"(<element width="100" height="10" visible="true" seg_width="10">
        <texture id="fill" texture="undeclared"/><texture id="empty"/></element>)"), mEngine.get());
    EXPECT_TRUE(noImages.GetFillTexture().IsEmpty());
    EXPECT_EQ(Segments(noImages, 10, 10), "..........");
}

} // namespace
