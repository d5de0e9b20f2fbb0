// The script slider "ZKPySlider3": a relative value over the thumb's travel, presses and drags
// that move the thumb, and the bar "MakeBar" builds.
#include "game/app/ZKBar3.h"
#include "game/app/ZKSlider3.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::Repr;
using widget_test::RunScript;

namespace {

// The numbers in the tests come from this setup: a slider 200 wide and 30 high with a thumb 20
// wide, so the thumb's centre runs from 10 to 190. No bar exists until a test calls "MakeBar".
class ScriptSlider : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunScript("class Brother:\n"
                              "    pass\n"
                              "s = engine.CreateSlider(Brother(), None)\n"
                              "s.width = 200\n"
                              "s.height = 30\n"
                              "s.fill_image = ('track', 0, 0, 64, 8)\n"
                              "s.empty_image = ('thumb', 0, 0, 20, 30)\n"));
        ASSERT_TRUE(widget_test::DefineAttributeError());
        mSlider = widget_test::NativeAs<ZKSlider3>("s");
        ASSERT_NE(mSlider, nullptr);
    }
    void TearDown() override { RunScript("s.Reset()"); }

    ZKSlider3* mSlider = nullptr;
};

TEST_F(ScriptSlider, BeforeTheBarTheValueReadsZeroAndNothingMovesIt)
{
    EXPECT_EQ(Repr("type(s).__name__"), "'ZKPySlider3'");
    // A value written before there is a bar is dropped, not kept for later, so scripts must call
    // "MakeBar" first.
    ASSERT_TRUE(RunScript("s.value = 0.5"));
    EXPECT_EQ(Repr("s.value"), "0.0");
    // A press without a bar leaves the position at 0 as well.
    mSlider->MouseDown(0, 0, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 0);
    // The pictures and the update function can be written but not read.
    for (const char* name : {"fill_image", "empty_image", "update_fn"})
        EXPECT_EQ(Repr("attribute_error('s." + std::string(name) + "')"),
                  "\"'ZKPySlider3' object has no attribute '" + std::string(name) + "'\"");
    EXPECT_EQ(Repr("attribute_error('s.max = 3')"), "\"'ZKPySlider3' object has no attribute 'max'\"");
}

TEST_F(ScriptSlider, TheValueRunsHalfAThumbFromEitherEnd)
{
    ASSERT_TRUE(RunScript("assert s.MakeBar() is None"));
    ASSERT_NE(mSlider->GetBar(), nullptr);
    // "MakeBar" takes the slider's width as the largest position, as the width of the mouse zone
    // and as the width of the bar.
    EXPECT_EQ(mSlider->GetMax(), 200);
    EXPECT_EQ(mSlider->mZoneWidth, 200);
    EXPECT_EQ(mSlider->GetBar()->mWidth, 200);
    struct Case {
        const char* value;
        int32_t position;
        const char* reads;
    };
    // The position is half a thumb plus the value times the travel: 0.5 gives 10 + 0.5 * (200 -
    // 20) = 100. Values outside 0 to 1 and texts are ignored, so those rows still read the 100 of
    // the row before; the order of the rows matters. For 1/3 the position is 70, and (70 - 10) /
    // 180 is read back in single precision, hence the long decimal.
    const Case cases[] = {{"0", 10, "0.0"}, {"1", 190, "1.0"}, {"0.5", 100, "0.5"},
                          {"1.5", 100, "0.5"}, {"-0.1", 100, "0.5"}, {"'x'", 100, "0.5"},
                          {"1/3", 70, "0.3333333432674408"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(RunScript(std::string("s.value = ") + c.value));
        EXPECT_EQ(mSlider->GetValue(), c.position) << c.value;
        // The bar holds its own copy of the position, which has to follow the slider's.
        EXPECT_EQ(mSlider->GetBar()->GetValue(), c.position) << c.value;
        EXPECT_EQ(Repr("s.value"), c.reads) << c.value;
    }
    // Again: one bar still.
    ASSERT_TRUE(RunScript("s.MakeBar()"));
    // A second "MakeBar" must not add a second child, and GetBar has to point to the one found
    // under the name "bar".
    EXPECT_EQ(mSlider->GetWidgets().size(), 1u);
    EXPECT_EQ(mSlider->FindChild("bar"), mSlider->GetBar());
}

TEST_F(ScriptSlider, PressesAndDragsPutTheThumbUnderTheMouse)
{
    ASSERT_TRUE(RunScript("s.MakeBar()"));
    // A press nearer to an end than half a thumb is held at the limit: 5 becomes 10, and 198 below
    // becomes 190.
    mSlider->MouseDown(5, 10, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 10);
    EXPECT_EQ(Repr("s.value"), "0.0");
    mSlider->MouseDown(198, 10, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 190);
    EXPECT_EQ(Repr("s.value"), "1.0");
    // Between the limits the thumb's centre goes right under the mouse.
    mSlider->MouseDrag(73, 12);
    EXPECT_EQ(mSlider->GetValue(), 73);
    // Outside the zone nothing changes.
    mSlider->MouseDrag(73, 31);
    // Row 31 lies below the 30 pixel high slider. This drag also has a new x, so a position still
    // at 73 shows that x was ignored too.
    mSlider->MouseDrag(120, 31);
    EXPECT_EQ(mSlider->GetValue(), 73);
}

TEST_F(ScriptSlider, AnOddThumbWritesAndReadsWithDifferentHalves)
{
    // Writing takes the whole half of 21, which is 10, while reading takes 10.5. The value 0 thus
    // reads as (10 - 10.5) / (200 - 21), about -0.003.
    ASSERT_TRUE(RunScript("s.empty_image = ('thumb', 0, 0, 21, 30)\ns.MakeBar()\ns.value = 0\n"));
    EXPECT_EQ(mSlider->GetValue(), 10);
    EXPECT_EQ(Repr("s.value < 0 and s.value > -0.01"), "True");
}

TEST_F(ScriptSlider, AThumbAsWideAsTheSliderReadsZero)
{
    // The travel is 200 - 200 = 0, so the reading must avoid a division by zero. Both limits meet
    // at 100, and a press anywhere puts the thumb there.
    ASSERT_TRUE(RunScript("s.empty_image = ('thumb', 0, 0, 200, 30)\ns.MakeBar()\ns.value = 0.5\n"));
    EXPECT_EQ(Repr("s.value"), "0.0");
    mSlider->MouseDown(150, 10, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 100);
}

// The bar on a 200 by 30 slider: a red track half a thumb in from either end, its top 1.5
// pixels below the thumb's middle, and a blue thumb 10 wide centred on the position.
TEST_F(ScriptSlider, TheBarDrawsTheTrackAndTheThumbCentredOnThePosition)
{
    widget_test::GameApp app;
    const std::string red = ZK_TEST_FIXTURES "/widgets/red.png";
    const std::string blue = ZK_TEST_FIXTURES "/widgets/blue.png";
    auto draw = [this](Sexy::MemoryImage& screen) {
        // Each drawing takes the slider from inactive to active and back, so the second one starts
        // in the same state as the first.
        mSlider->Activate();
        screen.Create(200, 40);
        Sexy::Graphics g(&screen);
        mSlider->Draw(&g);
        mSlider->Deactivate();
    };
    // The order counts: the pictures must be set before "MakeBar" builds the bar from them, and
    // the value after it, as it would be dropped without a bar.
    ASSERT_TRUE(RunScript("s.fill_image = ('" + red + "', 0, 0, 10, 10)\n"
                          "s.empty_image = ('" + blue + "', 0, 0, 10, 10)\n"
                          "s.MakeBar()\n"
                          "s.value = 0.5\n"));
    ASSERT_EQ(mSlider->GetValue(), 100);
    Sexy::MemoryImage screen;
    draw(screen);
    EXPECT_EQ(screen.GetPixel(50, 12), 0xFFFF0000u);
    // The thumb is 10 high, so its middle is at 5 and the track starts at 6.5. Row 15 is the last
    // red one and row 16 is empty.
    EXPECT_EQ(screen.GetPixel(180, 15), 0xFFFF0000u);
    EXPECT_EQ(screen.GetPixel(180, 16), 0u);
    // The track runs from x 5 to 195, half a thumb in from both ends, so 196 and 3 stay empty.
    EXPECT_EQ(screen.GetPixel(196, 12), 0u);
    EXPECT_EQ(screen.GetPixel(3, 12), 0u);
    EXPECT_EQ(screen.GetPixel(50, 4), 0u);
    EXPECT_EQ(screen.GetPixel(100, 2), 0xFF0000FFu);
    // The thumb's left edge is 100 - 5 = 95, so 95 is blue and 94 is not.
    EXPECT_EQ(screen.GetPixel(95, 2), 0xFF0000FFu);
    EXPECT_EQ(screen.GetPixel(94, 2), 0u);

    // A thumb whose picture does not load still names an image: the track draws, the thumb
    // draws nothing (the bar asks the handle only, so a hidden bar loads nothing).
    ASSERT_TRUE(RunScript("s.empty_image = ('', 0, 0, 10, 10)\ns.MakeBar()\n"));
    Sexy::MemoryImage bare;
    draw(bare);
    EXPECT_EQ(bare.GetPixel(50, 12), 0xFFFF0000u);
    EXPECT_EQ(bare.GetPixel(100, 2), 0u);
}

} // namespace
