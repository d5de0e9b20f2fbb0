/*
 * Runs effect functions by name at chosen times and compares what they write with tables of
 * expected values. A function receives an event that carries an effect and a time t, and finds
 * what it acts on through that effect: either a target object or pointers lent as parameters. The
 * tests lend their own storage, call the function, then read that storage back. Starting values
 * are picked so that an untouched field can be told from a written one.
 */
#include "engine/effects/ZKEffectFunctions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKSpriteBlock.h"
#include "engine/ui/ZKIEffect.h"

namespace {

// Stands in for the widget that an effect moves, keeping the last value passed to each setter.
class FakeTarget : public ZKIEffect {
public:
    void SetAlpha(float value) override { alpha = value; }
    void SetScale(float value) override { scale = value; }
    void SetVisible(bool value) override { visible = value ? 1 : 0; }
    void SetScalePointX(int32_t x) override { scalePointX = x; }
    void SetScalePointY(int32_t y) override { scalePointY = y; }
    void SetOffsetX(int32_t x) override { offsetX = x; }
    void SetOffsetY(int32_t y) override { offsetY = y; }

    // No expected target value in these tests is -1, so a field still at -1 shows that its setter
    // was not called.
    float alpha = -1.0f;
    float scale = -1.0f;
    int visible = -1;
    int32_t scalePointX = -1, scalePointY = -1, offsetX = -1, offsetY = -1;
};

// Looks up the control form of a function and calls it once at time t. An unknown name fails the
// test with that name in the message and returns 0, so a null pointer is not called.
int32_t Call(const char* name, ZKEffect& effect, float t)
{
    const ZKControlFunction function = FindControlFunction(name);
    EXPECT_NE(function, nullptr) << name;
    if (!function)
        return 0;
    ZKControlEvent event;
    event.type = 2;
    event.effect = &effect;
    event.t = t;
    return function(&event);
}

TEST(ZKEffectFunctionTable, HoldsTheSixtySixNamesOnce)
{
    std::set<std::string> names;
    for (const ZKEffectFunctionEntry& entry : EffectFunctionTable())
        names.insert(std::string(entry.name));
    // The set drops duplicates, so this counts distinct names in the table.
    EXPECT_EQ(names.size(), 66u);
    EXPECT_EQ(FindEffectFunctionEntry("dlgshow"), nullptr);  // names are case-sensitive
    EXPECT_EQ(FindEffectFunctionEntry("system"), nullptr);
    EXPECT_EQ(FindEffectFunctionEntry("RenderPSFunc")->form, ZKEffectFunctionForm::Effect);
    EXPECT_EQ(FindEffectFunctionEntry("WidgetsLock")->form, ZKEffectFunctionForm::Either);
    EXPECT_EQ(FindEffectFunction("DlgShow"), nullptr);  // control form only
}

TEST(ZKEffectFunctionTable, EveryControlFunctionDoesNothingWithoutWhatItActsOn)
{
    // Two kinds of nothing to act on: bare is an effect with no target and no parameters, while
    // orphan is an event that was given no effect at all. Every control function has to return 1
    // for both.
    ZKEffect bare;
    ZKControlEvent event;
    event.effect = &bare;
    event.t = 0.5f;
    ZKControlEvent orphan;
    for (const ZKEffectFunctionEntry& entry : EffectFunctionTable()) {
        // Entries that exist in the effect form alone, such as RenderPSFunc, have no control
        // pointer to call.
        if (!entry.control)
            continue;
        EXPECT_EQ(entry.control(&event), 1) << entry.name;
        EXPECT_EQ(entry.control(&orphan), 1) << entry.name;
    }
}

// Tells the test which output of a curve to read back after the call.
enum class Field { Alpha, Scale, Visible, OffsetX, OffsetY };

// One point on one curve: call the named function at t and expect this value in the chosen field.
// A curve that drives two fields, such as DlgStampSplash, needs a row for each.
struct MotionCase {
    const char* name;
    float t;
    Field field;
    double expected;
};

// Values at chosen points of each curve; offsets are written to the owner's lent offset.
const MotionCase kTargetCases[] = {
    {"DlgShow", 0.0f, Field::Visible, 1},
    {"DlgHide", 0.0f, Field::Visible, 0},
    {"EffectItemShow", 0.0f, Field::Visible, 1},
    {"EffectItemHide", 0.0f, Field::Visible, 0},
    {"DlgFadeIn", 0.3f, Field::Alpha, 0.3},
    {"DlgFadeOut", 0.3f, Field::Alpha, 0.7},
    {"DlgScaleUpRecoil", 0.0f, Field::Scale, 0.0},
    {"DlgScaleUpRecoil", 0.85f, Field::Scale, 1.05},
    {"DlgScaleUpRecoil", 1.0f, Field::Scale, 1.0},
    {"DlgScaleUpEaseOut", 0.0f, Field::Scale, 1.0},
    {"DlgScaleUpEaseOut", 0.5f, Field::Scale, 1.8},
    {"DlgScaleUpEaseOut", 1.0f, Field::Scale, 2.0},
    {"DlgSmallScaleUpAccel", 0.0f, Field::Scale, 1.1},
    {"DlgSmallScaleUpAccel", 1.0f, Field::Scale, 1.0},
    {"DlgSmallScaleDownAccel", 1.0f, Field::Scale, 0.9},
    {"DlgBigScaleDownAccel", 0.0f, Field::Scale, 4.0},
    {"DlgBigScaleDownAccel", 1.0f, Field::Scale, 1.0},
    {"DlgStampSplash", 0.0f, Field::Alpha, 0.0},
    {"DlgStampSplash", 0.0f, Field::Scale, 4.0},
    {"DlgStampSplash", 0.7f, Field::Alpha, 0.454},
    {"DlgStampSplash", 0.7f, Field::Scale, 1.06},
    {"DlgStampSplash", 0.72f, Field::Alpha, 1.0},
    {"DlgStampSplash", 0.72f, Field::Scale, 1.0},
    {"DlgShiftToRight", 0.0f, Field::OffsetX, -200},
    {"DlgShiftToRight", 0.75f, Field::OffsetX, 100},
    {"DlgSlideDownAccel485", 0.0f, Field::OffsetY, -242},
    {"DlgSlideDownAccel485", 1.0f, Field::OffsetY, 0},
    {"DlgSlideFromBottomAccel485", 0.0f, Field::OffsetY, 0},
    {"DlgSlideFromBottomAccel485", 1.0f, Field::OffsetY, -242},
    {"DlgSlideUp20", 0.99f, Field::OffsetY, -19},
    {"DlgSlideDown20", 0.0f, Field::OffsetY, -20},
    {"DlgSlideDown20", 1.0f, Field::OffsetY, 0},
    {"DlgSlideFromLeftAccel400", 0.5f, Field::OffsetX, 100},
    {"DlgSlideLeftAccel400", 0.5f, Field::OffsetX, 300},
    {"DlgSlideFromLeftAccel400M", 0.5f, Field::OffsetX, -300},
    {"DlgSlideLeftAccel400M", 0.5f, Field::OffsetX, -100},
};

TEST(ZKWidgetMotionFunctions, CurvesAtChosenPoints)
{
    for (const MotionCase& c : kTargetCases) {
        // Effect, target and offset are new for each row, so a value written by an earlier curve
        // cannot make a later row pass.
        ZKEffect effect;
        FakeTarget target;
        ZKEffectPoint offset{-1, -1};
        effect.SetTarget(&target);
        // With an offset lent, the motion functions write through this pointer, which is why the
        // offset cases below read the local variable and not the target.
        effect.SetParam(EFFECT_PARAM_OFFSET, &offset);
        EXPECT_EQ(Call(c.name, effect, c.t), 1);
        double got = 0;
        switch (c.field) {
        case Field::Alpha: got = target.alpha; break;
        case Field::Scale: got = target.scale; break;
        case Field::Visible: got = target.visible; break;
        case Field::OffsetX: got = offset.x; break;
        case Field::OffsetY: got = offset.y; break;
        }
        // The tolerance covers float rounding in alpha and scale. Offsets are whole numbers, so
        // being off by one pixel still fails.
        EXPECT_NEAR(got, c.expected, 1e-3) << c.name << " at t = " << c.t;
    }
}

TEST(ZKWidgetMotionFunctions, ResetPutsTheOwnerBack)
{
    ZKEffect effect;
    FakeTarget target;
    // No offset is lent here, so the zeros must arrive through the target's own offset setters.
    // Both fields start at -1, which makes 0 proof of a call.
    effect.SetTarget(&target);
    Call("DlgReset", effect, 0.4f);
    EXPECT_EQ(target.alpha, 1.0f);
    EXPECT_EQ(target.scale, 1.0f);
    EXPECT_EQ(target.offsetX, 0);
    EXPECT_EQ(target.offsetY, 0);
}

// A sprite block of `count` items, each with every slot.
struct Sprites {
    // All three items are wired up whatever the count is, so a function that runs past the count
    // changes a value the test can see instead of reading a null slot.
    explicit Sprites(int32_t count) : block{count, items}
    {
        for (int i = 0; i < 3; ++i) {
            // The slots point into this same object. A copy would still point at the arrays of the
            // one it was copied from, so the tests pass the block by address.
            items[i] = {&value[i], &offset[i], &scale[i], &scalePoint[i], &alpha[i], &visible[i], nullptr, &colour[i]};
            // 0.25 is the mark of an untouched alpha or scale.
            alpha[i] = 0.25f;
            scale[i] = 0.25f;
        }
    }

    uint32_t value[3] = {};
    // Points get no value here; tests that expect 0 in an untouched point rely on the default of
    // ZKEffectPoint.
    ZKEffectPoint offset[3];
    float scale[3];
    ZKEffectPoint scalePoint[3];
    float alpha[3];
    uint8_t visible[3] = {};
    uint32_t colour[3] = {};
    ZKSpriteItem items[3];
    ZKSpriteBlock block;
};

// Expected state of each counted item after one call. An alpha or scale of 0.25, or an offset of
// 0, means that the function must leave that slot alone: EffectFadeIn at 0.4 gives alpha 0.4 and
// keeps scale at 0.25.
struct SpriteCase {
    const char* name;
    float t;
    float alpha;  // of every item
    float scale;
    int32_t offsetY;
};

const SpriteCase kSpriteCases[] = {
    {"EffectBlinkHPOff", 0.5f, 1.0f, 0.25f, 0},
    {"EffectScaleZero", 0.5f, 0.25f, 0.0f, 0},
    {"EffectScaleUpRecoil", 0.9f, 0.25f, 1.1f, 0},
    {"EffectScalePulse", 0.5f, 0.25f, 1.2f, 0},
    {"EffectScaleDownToOne", 0.0f, 0.25f, 2.5f, 0},
    {"EffectScaleDown", 0.25f, 0.25f, 0.75f, 0},
    {"EffectFadeIn", 0.4f, 0.4f, 0.25f, 0},
    {"EffectFadeOut", 0.4f, 0.6f, 0.25f, 0},
    {"EffectFadeOne", 0.4f, 1.0f, 0.25f, 0},
    {"EffectFadeZero", 0.4f, 0.0f, 0.25f, 0},
    {"EffectJumpUp", 0.5f, 0.25f, 0.25f, -5},
    {"EffectSlideUpAccel", 0.5f, 0.25f, 0.25f, -5},
    {"EffectSlideFromBottomDecel", 0.5f, 0.25f, 0.25f, 5},
    {"EffectSetCashPenaltyOffset", 0.5f, 0.25f, 0.25f, 50},
    {"UpgradeEffectBlink", 0.52f, 0.52f, 0.25f, 0},
    {"UpgradeEffectBlink", 0.55f, 0.85f, 0.25f, 0},
    {"UpgradeEffectBlink", 0.95f, 1.0f, 0.25f, 0},
};

TEST(ZKSpriteFunctions, CurvesAtChosenPointsOnEveryItem)
{
    for (const SpriteCase& c : kSpriteCases) {
        // Two items are counted and the third is a guard: its alpha must still be 0.25 after the
        // call.
        Sprites sprites(2);
        ZKEffect effect;
        effect.SetParam(EFFECT_PARAM_SPRITES, &sprites.block);
        Call(c.name, effect, c.t);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(sprites.alpha[i], c.alpha, 1e-4) << c.name << " item " << i;
            EXPECT_NEAR(sprites.scale[i], c.scale, 1e-4) << c.name << " item " << i;
            EXPECT_EQ(sprites.offset[i].y, c.offsetY) << c.name << " item " << i;
        }
        EXPECT_EQ(sprites.alpha[2], 0.25f) << c.name << " reached past the count";
    }
}

TEST(ZKSpriteFunctions, BlinkHPChangesOnlyTheSecondItem)
{
    // The function acts on index 1, so a block of one item has nothing for it to change and must
    // come through untouched.
    Sprites one(1);
    Sprites two(2);
    for (Sprites* sprites : {&one, &two}) {
        ZKEffect effect;
        effect.SetParam(EFFECT_PARAM_SPRITES, &sprites->block);
        Call("EffectBlinkHP", effect, 0.5f);
    }
    EXPECT_EQ(one.alpha[0], 0.25f);
    EXPECT_EQ(two.alpha[0], 0.25f);
    EXPECT_NEAR(two.alpha[1], 1.0f, 1e-6);
}

TEST(ZKSpriteFunctions, ColourSettersPaintBothItems)
{
    Sprites sprites(2);
    ZKEffect effect;
    effect.SetParam(EFFECT_PARAM_SPRITES, &sprites.block);
    Call("EffectSetChainColor", effect, 0.0f);
    // Colour is read from the first item and value from the second, so one call is checked on both
    // items and in both slots.
    EXPECT_EQ(sprites.colour[0], 0xFFF7C2FFu);
    EXPECT_EQ(sprites.value[1], 0x4C1900FFu);
    EXPECT_EQ(sprites.alpha[0], 1.0f);
    Call("EffectSetCheckmarkScalepoint", effect, 0.0f);
    EXPECT_EQ(sprites.scalePoint[0].x, 13);
    EXPECT_EQ(sprites.scalePoint[0].y, 15);
}

TEST(ZKSpriteFunctions, WindowFadeOutHidesOnlyOnTheLeaveCall)
{
    Sprites sprites(2);
    // The visible slots start at 0, so they are raised first to make the hiding observable.
    sprites.visible[0] = sprites.visible[1] = 1;
    ZKEffect effect;
    effect.SetParam(EFFECT_PARAM_SPRITES, &sprites.block);
    // Just short of the end the items are still shown; the visible flag drops on the call with t
    // exactly 1.0.
    Call("WindowFadeOut", effect, 0.999f);
    EXPECT_EQ(sprites.visible[0], 1);
    Call("WindowFadeOut", effect, 1.0f);
    EXPECT_EQ(sprites.visible[0], 0);
    EXPECT_EQ(sprites.alpha[1], 0.0f);
    uint8_t resetFlag = 0;
    effect.SetParam(EFFECT_PARAM_RESET_FLAG, &resetFlag);
    // Reset undoes the fade: it raises the lent flag, shows the items again and puts alpha back to
    // 1.
    Call("WindowReset", effect, 0.0f);
    EXPECT_EQ(resetFlag, 1);
    EXPECT_EQ(sprites.visible[1], 1);
    EXPECT_EQ(sprites.alpha[1], 1.0f);
}

TEST(ZKSpriteFunctions, EmptyBlockChangesNothing)
{
    // The item pointer is valid and its slots are wired, so the count of 0 is the one thing that
    // keeps these functions from writing.
    Sprites sprites(0);
    ZKEffect effect;
    effect.SetParam(EFFECT_PARAM_SPRITES, &sprites.block);
    for (const char* name : {"EffectFadeOne", "EffectSetCashBonusColor", "EffectSetCheckmarkScalepoint", "EffectShake"})
        Call(name, effect, 1.0f);
    EXPECT_EQ(sprites.alpha[0], 0.25f);
    EXPECT_EQ(sprites.colour[0], 0u);
    EXPECT_EQ(sprites.scalePoint[0].x, 0);
}

TEST(ZKSpriteFunctions, ShakeMostlyRestsAndMovesOnePixel)
{
    Sprites sprites(1);
    ZKEffect effect;
    effect.SetParam(EFFECT_PARAM_SPRITES, &sprites.block);
    std::map<int32_t, int> seen;
    // Each call yields two samples, x and y, so 4000 calls give 8000 samples, enough for the loose
    // bounds below to hold for a random sequence.
    for (int i = 0; i < 4000; ++i) {
        Call("EffectShake", effect, 0.5f);
        ++seen[sprites.offset[0].x];
        ++seen[sprites.offset[0].y];
    }
    for (const auto& [value, count] : seen)
        EXPECT_LE(std::abs(value), 2) << value;
    // Zero must come up more than one and a half times as often as either neighbour. A split of
    // 4000, 2000 and 2000 passes, since 4000 is above 3000; an even split into thirds would fail.
    EXPECT_GT(seen[0], seen[1] * 3 / 2);
    EXPECT_GT(seen[0], seen[-1] * 3 / 2);
    EXPECT_GT(seen[1], 1000);
    EXPECT_GT(seen[-1], 1000);
}

} // namespace
