// ZKCandyWidget3 itself: its transform about a pivot of its own, its two scales, its pixel hit
// test and its colour handed down to children.
#include "game/app/ZKCandyWidget3.h"
#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKWidgetMotionFunctions.h"
#include "engine/media/ZKTexture.h"
#include "game/app/ZKEngine3.h"
#include "game/script/ZKPyTextureSpec.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"

#include <gtest/gtest.h>

namespace {

struct Point {
    float x;
    float y;
};

Point Map(ZKCandyWidget3& widget, float x, float y)
{
    Sexy::Matrix3 m;
    widget.GetTransform(m);
    Point p{};
    m.TransformPoint(x, y, p.x, p.y);
    return p;
}

TEST(ZKCandyWidget3, ScalesAndTurnsAboutAPointOfItsOwn)
{
    ZKCandyWidget3 widget(nullptr, nullptr);
    widget.mPosX = 100;
    widget.mPosY = 100;
    widget.SetScale(2.0f);
    EXPECT_FLOAT_EQ(Map(widget, 0, 0).x, 100.0f);
    EXPECT_FLOAT_EQ(Map(widget, 10, 0).x, 120.0f);

    // The pivot stays where it is; the rest scales about it.
    widget.SetScalePointX(50);
    widget.SetScalePointY(50);
    EXPECT_FLOAT_EQ(Map(widget, 50, 50).x, 150.0f);
    EXPECT_FLOAT_EQ(Map(widget, 50, 50).y, 150.0f);
    EXPECT_FLOAT_EQ(Map(widget, 60, 50).x, 170.0f);

    // "scale_x" afterwards changes only the horizontal scale.
    widget.SetScaleX(3.0f);
    EXPECT_FLOAT_EQ(Map(widget, 60, 60).x, 180.0f);
    EXPECT_FLOAT_EQ(Map(widget, 60, 60).y, 170.0f);

    // Positive angles turn counter-clockwise on the screen.
    widget.SetScale(1.0f);
    widget.mAngle = 90.0f;
    const Point turned = Map(widget, 60, 50);
    EXPECT_NEAR(turned.x, 150.0f, 1e-3);
    EXPECT_NEAR(turned.y, 140.0f, 1e-3);
}

TEST(ZKCandyWidget3, KeepsTheFractionOfItsPositionAndFollowsItsParent)
{
    ZKCandyWidget3 parent(nullptr, nullptr);
    ZKCandyWidget3 child(nullptr, &parent);
    child.mPosX = 10.5;
    parent.mPosY = 20;
    EXPECT_FLOAT_EQ(Map(child, 0, 0).x, 10.5f);
    EXPECT_FLOAT_EQ(Map(child, 0, 0).y, 20.0f);
}

TEST(ZKCandyWidget3, HandsItsColourDownToItsChildren)
{
    ZKCandyWidget3 widget(nullptr, nullptr);
    widget.SetPackedColor(0x7FFF0080);
    float r, g, b;
    widget.GetColorScale(r, g, b);
    EXPECT_FLOAT_EQ(widget.mAlpha, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);
    EXPECT_FLOAT_EQ(b, 128.0f / 255.0f);
}

// Effect functions write the fields of a widget and its parent straight, invalidating nothing:
// the next draw shows them all the same.
TEST(ZKCandyWidget3, DrawsFieldsWrittenStraightByEffectFunctions)
{
    widget_test::GameApp app;
    ZKCandyWidget3 parent(nullptr, nullptr);
    ZKCandyWidget3 child(nullptr, &parent);
    child.Resize(20, 20, 10, 10);
    child.AddScriptTexture(ZK_TEST_FIXTURES "/widgets/red.png", 0, 0, 10, 10, 0, 1, 1, false);
    child.Activate();
    auto draw = [&child](Sexy::MemoryImage& screen) {
        screen.Create(100, 100);
        Sexy::Graphics g(&screen);
        child.Draw(&g);
    };
    constexpr uint32_t kRed = 0xFFFF0000u;
    Sexy::MemoryImage before;
    draw(before);
    ASSERT_EQ(before.GetPixel(25, 25), kRed);

    ZKEffect effect;
    effect.SetParam(EFFECT_PARAM_WIDGET, static_cast<void*>(&child));
    ZKControlEvent event;
    event.type = 2;
    event.effect = &effect;
    event.t = 0.25f;
    ASSERT_EQ(Rotate360(&event), 1);
    child.mOffset.x = 30;
    parent.mPosY = 40;

    // At (50, 60), turned a quarter counter-clockwise about its corner.
    Sexy::MemoryImage after;
    draw(after);
    EXPECT_EQ(after.GetPixel(55, 55), kRed);
    EXPECT_NE(after.GetPixel(25, 25), kRed);
    EXPECT_NE(after.GetPixel(55, 65), kRed);
    child.Deactivate();
}

// The sample's guests: three figures side by side on a transparent ground, each 100 by 180.
class CandyWidget3HitTest : public ::testing::Test {
protected:
    widget_test::GameApp mApp;
    ZKCandyWidget3 mWidget{nullptr, nullptr};
};

TEST_F(CandyWidget3HitTest, OnlyOpaquePixelsOfItsTexturesTakeTheMouse)
{
    EXPECT_FALSE(mWidget.HitTestPoint(50, 120)) << "no textures, no hits";
    mWidget.AddScriptTexture("img\\guests.png", 0, 0, 100, 180, 0, 1, 1, false);
    EXPECT_TRUE(mWidget.HitTestPoint(50, 120));
    EXPECT_FALSE(mWidget.HitTestPoint(5, 5)) << "transparent corner";
    EXPECT_FALSE(mWidget.HitTestPoint(170, 95)) << "outside the texture";
    mWidget.mAllowSolidRect = true;
    EXPECT_TRUE(mWidget.HitTestPoint(5, 5));
}

TEST_F(CandyWidget3HitTest, AHitMaskAloneDecides)
{
    mWidget.AddScriptTexture("img\\guests.png", 0, 0, 100, 180, 0, 1, 1, false);
    // The order bubble, 48 by 40, is opaque where the guest's picture is clear, and does not
    // reach the guest's body.
    mWidget.SetHitMask("img\\bubble.png", 0, 0, 48, 40, 0, 1, 1, false);
    EXPECT_FALSE(mWidget.HitTestPoint(50, 120));
    EXPECT_TRUE(mWidget.HitTestPoint(10, 15));
}

TEST_F(CandyWidget3HitTest, AHitMaskTakesOnlyPointsInsideItsRectangle)
{
    // (20, 15) of the bubble is opaque: it hits from inside a 5x5 rectangle around it, and not
    // from a point past the rectangle's corner that lands on it.
    mWidget.SetHitMask("img\\bubble.png", 18, 13, 5, 5, 0, 1, 1, false);
    EXPECT_TRUE(mWidget.HitTestPoint(2, 2));
    mWidget.SetHitMask("img\\bubble.png", 13, 8, 5, 5, 0, 1, 1, false);
    EXPECT_FALSE(mWidget.HitTestPoint(7, 7));
    EXPECT_FALSE(mWidget.HitTestPoint(-1, 2));
}

} // namespace

namespace {

TEST(ParseTextureSpec, TakesATupleOfIdAndRectangleAndLeavesTheSpecOnAnythingElse)
{
    script_test::CapturedStderr err;
    ZKTextureSpec spec;
    ZKPythonObject good = widget_test::Eval("('cup', 1, 2.9, 30, 40)");
    EXPECT_TRUE(ParseTextureSpec(good, spec));
    EXPECT_EQ(spec.mImageId, "cup");
    EXPECT_EQ(spec.mV, 2);
    EXPECT_EQ(spec.mHeight, 40);

    const char* refused[] = {"['lamp', 0, 0, 1, 1]", "('lamp', 0, 0, 1)", "('lamp', 'x', 0, 1, 1)",
                             "None"};
    for (const char* expression : refused) {
        ZKPythonObject bad = widget_test::Eval(expression);
        EXPECT_FALSE(ParseTextureSpec(bad, spec)) << expression;
        EXPECT_EQ(spec.mImageId, "cup") << expression;
        EXPECT_EQ(spec.mWidth, 30) << expression;
    }
    EXPECT_NE(err.Text().find("not a tuple"), std::string::npos);
}

} // namespace
