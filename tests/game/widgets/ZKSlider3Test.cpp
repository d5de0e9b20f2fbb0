// The script slider "ZKPySlider3": a relative value over the thumb's travel, presses and drags
// that move the thumb, and the bar "MakeBar" builds.
#include "game/app/ZKBar3.h"
#include "game/app/ZKSlider3.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::Repr;
using widget_test::RunScript;

namespace {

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
    ASSERT_TRUE(RunScript("s.value = 0.5"));
    EXPECT_EQ(Repr("s.value"), "0.0");
    mSlider->MouseDown(0, 0, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 0);
    for (const char* name : {"fill_image", "empty_image", "update_fn"})
        EXPECT_EQ(Repr("attribute_error('s." + std::string(name) + "')"),
                  "\"'ZKPySlider3' object has no attribute '" + std::string(name) + "'\"");
    EXPECT_EQ(Repr("attribute_error('s.max = 3')"), "\"'ZKPySlider3' object has no attribute 'max'\"");
}

TEST_F(ScriptSlider, TheValueRunsHalfAThumbFromEitherEnd)
{
    ASSERT_TRUE(RunScript("assert s.MakeBar() is None"));
    ASSERT_NE(mSlider->GetBar(), nullptr);
    EXPECT_EQ(mSlider->GetMax(), 200);
    EXPECT_EQ(mSlider->mZoneWidth, 200);
    EXPECT_EQ(mSlider->GetBar()->mWidth, 200);
    struct Case {
        const char* value;
        int32_t position;
        const char* reads;
    };
    const Case cases[] = {{"0", 10, "0.0"}, {"1", 190, "1.0"}, {"0.5", 100, "0.5"},
                          {"1.5", 100, "0.5"}, {"-0.1", 100, "0.5"}, {"'x'", 100, "0.5"},
                          {"1/3", 70, "0.3333333432674408"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(RunScript(std::string("s.value = ") + c.value));
        EXPECT_EQ(mSlider->GetValue(), c.position) << c.value;
        EXPECT_EQ(mSlider->GetBar()->GetValue(), c.position) << c.value;
        EXPECT_EQ(Repr("s.value"), c.reads) << c.value;
    }
    // Again: the same bar, not a second one.
    ZKBar* bar = mSlider->GetBar();
    ASSERT_TRUE(RunScript("s.MakeBar()"));
    EXPECT_EQ(mSlider->GetBar(), bar);
}

TEST_F(ScriptSlider, PressesAndDragsPutTheThumbUnderTheMouse)
{
    ASSERT_TRUE(RunScript("s.MakeBar()"));
    mSlider->MouseDown(5, 10, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 10);
    EXPECT_EQ(Repr("s.value"), "0.0");
    mSlider->MouseDown(198, 10, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 190);
    EXPECT_EQ(Repr("s.value"), "1.0");
    mSlider->MouseDrag(73, 12);
    EXPECT_EQ(mSlider->GetValue(), 73);
    // Outside the zone nothing changes.
    mSlider->MouseDrag(73, 31);
    mSlider->MouseDrag(120, 31);
    EXPECT_EQ(mSlider->GetValue(), 73);
}

TEST_F(ScriptSlider, AnOddThumbWritesAndReadsWithDifferentHalves)
{
    ASSERT_TRUE(RunScript("s.empty_image = ('thumb', 0, 0, 21, 30)\ns.MakeBar()\ns.value = 0\n"));
    EXPECT_EQ(mSlider->GetValue(), 10);
    EXPECT_EQ(Repr("s.value < 0 and s.value > -0.01"), "True");
}

TEST_F(ScriptSlider, AThumbAsWideAsTheSliderReadsZero)
{
    ASSERT_TRUE(RunScript("s.empty_image = ('thumb', 0, 0, 200, 30)\ns.MakeBar()\ns.value = 0.5\n"));
    EXPECT_EQ(Repr("s.value"), "0.0");
    mSlider->MouseDown(150, 10, 0, 1);
    EXPECT_EQ(mSlider->GetValue(), 100);
}

} // namespace
