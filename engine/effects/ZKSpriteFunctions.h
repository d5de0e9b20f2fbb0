#pragma once
// Effect functions that move, scale, fade and colour the sprite items an owner lends under
// EFFECT_PARAM_SPRITES. All take a control event and return 1; without a sprite block, or
// without an item they name, they do nothing.
#include <cstdint>

struct ZKControlEvent;

int32_t EffectBlinkHP(ZKControlEvent* event);
int32_t EffectBlinkHPOff(ZKControlEvent* event);
int32_t EffectScaleZero(ZKControlEvent* event);
int32_t EffectScaleUpRecoil(ZKControlEvent* event);
int32_t EffectScalePulse(ZKControlEvent* event);
int32_t EffectScaleDownToOne(ZKControlEvent* event);
int32_t EffectScaleDown(ZKControlEvent* event);
int32_t EffectFadeIn(ZKControlEvent* event);
int32_t EffectFadeOut(ZKControlEvent* event);
int32_t EffectFadeOne(ZKControlEvent* event);
int32_t EffectFadeZero(ZKControlEvent* event);
int32_t EffectJumpUp(ZKControlEvent* event);
int32_t EffectSlideUpAccel(ZKControlEvent* event);
int32_t EffectSlideFromBottomDecel(ZKControlEvent* event);
int32_t EffectShake(ZKControlEvent* event);
int32_t EffectSetCheckmarkScalepoint(ZKControlEvent* event);
int32_t EffectSetCashBonusColor(ZKControlEvent* event);
int32_t EffectSetCashPenaltyColor(ZKControlEvent* event);
int32_t EffectSetChainColor(ZKControlEvent* event);
int32_t EffectSetCashPenaltyOffset(ZKControlEvent* event);
int32_t UpgradeEffectBlink(ZKControlEvent* event);
int32_t WindowFadeOut(ZKControlEvent* event);
int32_t WindowReset(ZKControlEvent* event);
