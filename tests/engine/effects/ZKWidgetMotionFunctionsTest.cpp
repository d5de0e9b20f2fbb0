/*
 * Calls the motion functions directly with a hand-made control event and compares the widget
 * fields they write with worked values. The effect is given pointers to the widget's own offset
 * and scale point, so what a function writes through the effect's parameters can be read straight
 * back from the widget. The tests pass the time t themselves, so no clock or effect playback takes
 * part.
 */
#include "engine/effects/ZKWidgetMotionFunctions.h"

#include <gtest/gtest.h>

#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/ui/ZKCandyWidget.h"

namespace {

// A widget of 300 x 200 at (10, 20) lending its fields to an effect, as widgets built from
// "cfg\ui.xml" do.
class ZKWidgetMotionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Width and height differ, so a slide that measures along the wrong side gives a wrong
        // number.
        mWidget.Resize(10, 20, 300, 200);
        mEffect.SetParam(EFFECT_PARAM_OFFSET, &mWidget.mOffset);
        mEffect.SetParam(EFFECT_PARAM_SCALE_POINT, &mWidget.mScalePoint);
        mEffect.SetParam(EFFECT_PARAM_WIDGET, static_cast<void*>(&mWidget));
        mEffect.SetTarget(&mWidget);
    }

    void Call(int32_t (*function)(ZKControlEvent*), float t)
    {
        ZKControlEvent event;
        event.type = 2;
        event.effect = &mEffect;
        event.t = t;
        EXPECT_EQ(function(&event), 1);
    }

    ZKCandyWidget mWidget{nullptr};
    ZKEffect mEffect;
};

TEST_F(ZKWidgetMotionTest, SlidesFollowTheOwnersSize)
{
    struct Case {
        int32_t (*function)(ZKControlEvent*);
        const char* name;
        float t;
        int32_t x, y;
    };
    // The accelerated slides square the time: at t = 0.5 a slide to the right has covered 0.25 of
    // the width 300, so x is 75, and one from the left still has 0.75 to go, so x is -225. The
    // slide from the right gives 75, which fits 300 * (1 - t) squared: it slows down as it
    // arrives.
    const Case cases[] = {
        {DlgSlideFromLeftAccel, "DlgSlideFromLeftAccel", 0.0f, -300, 0},
        {DlgSlideFromLeftAccel, "DlgSlideFromLeftAccel", 0.5f, -225, 0},
        {DlgSlideFromLeftAccel, "DlgSlideFromLeftAccel", 1.0f, 0, 0},
        {DlgSlideRightAccel, "DlgSlideRightAccel", 0.5f, 75, 0},
        {DlgSlideLeftAccel, "DlgSlideLeftAccel", 0.5f, -75, 0},
        {DlgSlideFromRightAccel, "DlgSlideFromRightAccel", 0.5f, 75, 0},
        {DlgShiftDown, "DlgShiftDown", 0.5f, 0, 20},
        {DlgShiftDownAccel, "DlgShiftDownAccel", 0.5f, 0, 10},
        {DlgSlideDownAccel, "DlgSlideDownAccel", 0.5f, 0, 50},
        {DlgSlideFromBottomAccel, "DlgSlideFromBottomAccel", 0.0f, 0, 200},
    };
    for (const Case& c : cases) {
        // Without the reset, an axis that a function leaves alone would still hold the value of
        // the case before.
        mWidget.mOffset = {};
        Call(c.function, c.t);
        EXPECT_EQ(mWidget.mOffset.x, c.x) << c.name << " at t = " << c.t;
        EXPECT_EQ(mWidget.mOffset.y, c.y) << c.name << " at t = " << c.t;
    }
}

TEST_F(ZKWidgetMotionTest, CentreScalePointAndRotation)
{
    // The point includes the widget's position: 10 + 300 / 2 = 160 and 20 + 200 / 2 = 120.
    Call(DlgSetCenterScalePoint, 0.0f);
    EXPECT_EQ(mWidget.mScalePoint.x, 160);
    EXPECT_EQ(mWidget.mScalePoint.y, 120);
    Call(Rotate360, 0.25f);
    EXPECT_FLOAT_EQ(mWidget.mAngle, 90.0f);
}

TEST_F(ZKWidgetMotionTest, UpgradeButtonBlinksTwiceUnlessThePointerIsOver)
{
    const float times[] = {0.1f, 0.25f, 0.4f, 0.6f};
    const float alphas[] = {0.5f, 1.0f, 0.5f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        Call(DlgUpgradeBtnBlink, times[i]);
        EXPECT_NEAR(mWidget.mAlpha, alphas[i], 1e-5) << times[i];
    }
    // At t = 0.1 the blink gave 0.5 above, so an alpha of 1 here can come only from the pointer
    // being over the button.
    mWidget.mIsOver = true;
    Call(DlgUpgradeBtnBlink, 0.1f);
    EXPECT_EQ(mWidget.mAlpha, 1.0f);
}

TEST_F(ZKWidgetMotionTest, GirlInFrontStaysInPlaceWhileTheDialogSlides)
{
    Call(DlgSlideRightAccelGirl, 0.5f);  // no girl: the dialog still slides
    EXPECT_EQ(mWidget.mOffset.x, 75);
    auto* girl = new ZKCandyWidget(&mWidget);
    // Starting at 0 proves that the function itself makes the girl opaque.
    girl->mAlpha = 0.0f;
    mWidget.AddChild("girl_front", girl);
    // At t = 0 the dialog stands a full width to the right. The child gets the opposite offset,
    // and 300 - 300 = 0 keeps it in place on the screen.
    Call(DlgSlideFromRightAccelGirl, 0.0f);
    EXPECT_EQ(mWidget.mOffset.x, 300);
    EXPECT_EQ(girl->mOffset.x, -300);
    EXPECT_EQ(girl->mAlpha, 1.0f);
}

TEST_F(ZKWidgetMotionTest, ShowAndHideThroughTheEffectInterface)
{
    Call(DlgShow, 0.0f);
    EXPECT_TRUE(mWidget.mVisible);
    Call(DlgHide, 1.0f);
    EXPECT_FALSE(mWidget.mVisible);
}

} // namespace
