/*
 * Animates sprite items that a caller lends to an effect, writing through the items' addresses
 * into the caller's own variables. Each function finds the block through the event, derives a
 * value from the progress t or a constant, and hands it to a shared helper that visits the items.
 * Values are set outright rather than added to, so nothing accumulates between calls and the last
 * write to a slot stands. Missing events, effects or blocks are tolerated, and the result is 1 in
 * every case.
 */
#include "engine/effects/ZKSpriteFunctions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RandomNumbers.h"
#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectMath.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/effects/ZKSpriteBlock.h"

namespace {

ZKSpriteBlock* SpritesOf(const ZKControlEvent* event)
{
    if (!event || !event->effect)
        return nullptr;
    auto* block = static_cast<ZKSpriteBlock*>(event->effect->GetParam(EFFECT_PARAM_SPRITES));
    // The count is not tested here: with a count of zero or less, the loop in ForEachItem does not
    // run and ItemOf finds nothing.
    return block && block->items ? block : nullptr;
}

// The item under that index, or null when the block is absent or holds fewer items.
ZKSpriteItem* ItemOf(const ZKControlEvent* event, int32_t index)
{
    ZKSpriteBlock* block = SpritesOf(event);
    // Only the upper bound is tested, so the index must not be negative.
    return block && index < block->count ? &block->items[index] : nullptr;
}

// Calls the change once per item in row order. The constant result lets effect functions return
// the call directly.
template <typename Change>
int32_t ForEachItem(const ZKControlEvent* event, Change change)
{
    if (ZKSpriteBlock* block = SpritesOf(event)) {
        for (int32_t i = 0; i < block->count; ++i)
            change(block->items[i]);
    }
    return 1;
}

void SetAlpha(ZKSpriteItem& item, float alpha)
{
    if (item.alpha)
        *item.alpha = alpha;
}

void SetScale(ZKSpriteItem& item, float scale)
{
    if (item.scale)
        *item.scale = scale;
}

void SetOffsetY(ZKSpriteItem& item, int32_t y)
{
    if (item.offset)
        item.offset->y = y;
}

void SetVisible(ZKSpriteItem& item, uint8_t visible)
{
    if (item.visible)
        *item.visible = visible;
}

int32_t ScaleEvery(const ZKControlEvent* event, float scale)
{
    return ForEachItem(event, [scale](ZKSpriteItem& item) { SetScale(item, scale); });
}

int32_t FadeEvery(const ZKControlEvent* event, float alpha)
{
    return ForEachItem(event, [alpha](ZKSpriteItem& item) { SetAlpha(item, alpha); });
}

int32_t ShiftEveryY(const ZKControlEvent* event, int32_t y)
{
    return ForEachItem(event, [y](ZKSpriteItem& item) { SetOffsetY(item, y); });
}

// Item 0 takes the main colour and full opacity, item 1 the second colour; both must exist.
int32_t SetTwoToneColour(const ZKControlEvent* event, uint32_t colour, uint32_t second)
{
    ZKSpriteItem* first = ItemOf(event, 0);
    ZKSpriteItem* other = ItemOf(event, 1);
    // Tested before the first write, so a block with a single item keeps its colours and alpha.
    if (!first || !other)
        return 1;
    if (first->colour)
        *first->colour = colour;
    if (other->value)
        *other->value = second;
    SetAlpha(*first, 1.0f);
    return 1;
}

} // namespace

int32_t EffectBlinkHP(ZKControlEvent* event)
{
    // A found item implies a non-null event, so t can be read here. Alpha goes from 0.5 up to 1 at
    // t = 0.5 and back to 0.5.
    if (ZKSpriteItem* item = ItemOf(event, 1))
        SetAlpha(*item, 0.5f + 0.5f * std::sin(kEffectPi * event->t));
    return 1;
}

int32_t EffectBlinkHPOff(ZKControlEvent* event)
{
    // Restores every item, not just the one that blinks. A null event is caught further down, in
    // SpritesOf.
    return FadeEvery(event, 1.0f);
}

int32_t EffectScaleZero(ZKControlEvent* event)
{
    return ScaleEvery(event, 0.0f);
}

int32_t EffectScaleUpRecoil(ZKControlEvent* event)
{
    // The scale is worked out before SpritesOf could reject a null event, so any function that
    // reads t has to test the event first.
    return event ? ScaleEvery(event, EffectParabola(0.0f, 0.0f, 0.9f, 1.1f, 1.0f, 1.0f, event->t)) : 1;
}

int32_t EffectScalePulse(ZKControlEvent* event)
{
    return event ? ScaleEvery(event, 1.0f + 0.2f * std::sin(kEffectPi * event->t)) : 1;
}

int32_t EffectScaleDownToOne(ZKControlEvent* event)
{
    // Shrinks from 2.5 at t = 0 through 1.75 at t = 0.5 to 1 at the end.
    return event ? ScaleEvery(event, 1.0f + 1.5f * (1.0f - event->t)) : 1;
}

int32_t EffectScaleDown(ZKControlEvent* event)
{
    return event ? ScaleEvery(event, 1.0f - event->t) : 1;
}

int32_t EffectFadeIn(ZKControlEvent* event)
{
    return event ? FadeEvery(event, event->t) : 1;
}

int32_t EffectFadeOut(ZKControlEvent* event)
{
    return event ? FadeEvery(event, 1.0f - event->t) : 1;
}

int32_t EffectFadeOne(ZKControlEvent* event)
{
    return FadeEvery(event, 1.0f);
}

int32_t EffectFadeZero(ZKControlEvent* event)
{
    return FadeEvery(event, 0.0f);
}

int32_t EffectJumpUp(ZKControlEvent* event)
{
    // Screen y grows downwards, so the negative offset lifts the items: 5 pixels at t = 0.5, and
    // back to 0 at t = 1.
    return event ? ShiftEveryY(event, EffectTrunc(-5.0f * std::sin(kEffectPi * event->t))) : 1;
}

int32_t EffectSlideUpAccel(ZKControlEvent* event)
{
    // The square makes the movement speed up: 5 pixels at t = 0.5, 20 at t = 1.
    return event ? ShiftEveryY(event, EffectTrunc(-20.0f * event->t * event->t)) : 1;
}

int32_t EffectSlideFromBottomDecel(ZKControlEvent* event)
{
    if (!event)
        return 1;
    const float rest = 1.0f - event->t;
    // Squaring the remaining time slows the arrival: the offset is 20 at t = 0, 5 at t = 0.5 and 0
    // at t = 1.
    return ShiftEveryY(event, EffectTrunc(20.0f * rest * rest));
}

int32_t EffectShake(ZKControlEvent* event)
{
    return ForEachItem(event, [](ZKSpriteItem& item) {
        // Both numbers are drawn even for an item without an offset, so the count of draws depends
        // only on the count of items. The last jitter stays in place until something else writes
        // the offset.
        const int32_t x = EffectTrunc(RandomFloat(-2.0f, 2.0f));
        const int32_t y = EffectTrunc(RandomFloat(-2.0f, 2.0f));
        if (item.offset) {
            item.offset->x = x;
            item.offset->y = y;
        }
    });
}

int32_t EffectSetCheckmarkScalepoint(ZKControlEvent* event)
{
    ZKSpriteItem* item = ItemOf(event, 0);
    if (item && item->scalePoint)
        *item->scalePoint = {13, 15};
    return 1;
}

int32_t EffectSetCashBonusColor(ZKControlEvent* event)
{
    return SetTwoToneColour(event, 0x5AFF00FFu, 0x000000FFu);
}

int32_t EffectSetCashPenaltyColor(ZKControlEvent* event)
{
    return SetTwoToneColour(event, 0xFF0000FFu, 0xFFFFFFFFu);
}

int32_t EffectSetChainColor(ZKControlEvent* event)
{
    return SetTwoToneColour(event, 0xFFF7C2FFu, 0x4C1900FFu);
}

int32_t EffectSetCashPenaltyOffset(ZKControlEvent* event)
{
    // Sets y to 50 and leaves x as it was.
    return ShiftEveryY(event, 50);
}

// A fade-in that flickers ten times: for the last seven tenths of every tenth it runs ahead.
int32_t UpgradeEffectBlink(ZKControlEvent* event)
{
    if (!event)
        return 1;
    const float t = event->t;
    const float tenths = 10.0f * t;
    // At t = 0.52 the fraction of the tenth is 0.2 and alpha is 0.52; at t = 0.55 it is 0.5 and
    // alpha jumps to 0.85. The cap holds alpha at 1 from t = 0.7 on, and at t = 1 the fraction is
    // 0, so the fade ends fully opaque.
    const float alpha = tenths - std::floor(tenths) <= 0.3f ? t : std::min(t + 0.3f, 1.0f);
    return FadeEvery(event, alpha);
}

// Only the leave call of a range (t exactly 1) hides the items.
int32_t WindowFadeOut(ZKControlEvent* event)
{
    if (!event)
        return 1;
    const float t = event->t;
    return ForEachItem(event, [t](ZKSpriteItem& item) {
        SetAlpha(item, 1.0f - t);
        if (t == 1.0f)
            SetVisible(item, 0);
    });
}

int32_t WindowReset(ZKControlEvent* event)
{
    if (!event || !event->effect)
        return 1;
    // The flag is raised before the items are looked up, so it is set even for an effect that has
    // no sprites.
    if (auto* flag = static_cast<uint8_t*>(event->effect->GetParam(EFFECT_PARAM_RESET_FLAG)))
        *flag = 1;
    return ForEachItem(event, [](ZKSpriteItem& item) {
        // Undoes what WindowFadeOut leaves behind: hidden items with alpha 0.
        SetVisible(item, 1);
        SetAlpha(item, 1.0f);
    });
}
