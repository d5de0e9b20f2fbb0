#pragma once
// Effect functions that show, hide, fade, scale, slide and turn the widget owning the effect,
// through its ZKIEffect interface and the fields it lends the effect (offset, scale point, the
// widget itself). All take a control event and return 1; without what they act on they do
// nothing. Their curves map the t of a range control, 0 to 1.
#include <cstdint>

struct ZKControlEvent;

// Through the owner's effect interface.
int32_t DlgShow(ZKControlEvent* event);
int32_t DlgHide(ZKControlEvent* event);
int32_t EffectItemShow(ZKControlEvent* event);
int32_t EffectItemHide(ZKControlEvent* event);
int32_t DlgReset(ZKControlEvent* event);
int32_t DlgFadeIn(ZKControlEvent* event);
int32_t DlgFadeOut(ZKControlEvent* event);
int32_t DlgScaleUpRecoil(ZKControlEvent* event);
int32_t DlgScaleUpEaseOut(ZKControlEvent* event);
int32_t DlgSmallScaleUpAccel(ZKControlEvent* event);
int32_t DlgSmallScaleDownAccel(ZKControlEvent* event);
int32_t DlgBigScaleDownAccel(ZKControlEvent* event);
int32_t DlgStampSplash(ZKControlEvent* event);
int32_t DlgUpgradeBtnBlink(ZKControlEvent* event);
// Reveals the owner text widget character by character.
int32_t DlgTypeIn(ZKControlEvent* event);

// Through the owner's offset, scale point and angle.
int32_t DlgShiftDown(ZKControlEvent* event);
int32_t DlgShiftDownAccel(ZKControlEvent* event);
int32_t DlgShiftToRight(ZKControlEvent* event);
int32_t DlgSlideDownAccel(ZKControlEvent* event);
int32_t DlgSlideFromBottomAccel(ZKControlEvent* event);
int32_t DlgSlideDownAccel485(ZKControlEvent* event);
int32_t DlgSlideFromBottomAccel485(ZKControlEvent* event);
int32_t DlgSlideRightAccel(ZKControlEvent* event);
int32_t DlgSlideFromLeftAccel(ZKControlEvent* event);
int32_t DlgSlideLeftAccel(ZKControlEvent* event);
int32_t DlgSlideFromRightAccel(ZKControlEvent* event);
int32_t DlgSlideUp20(ZKControlEvent* event);
int32_t DlgSlideDown20(ZKControlEvent* event);
int32_t DlgSlideFromLeftAccel400(ZKControlEvent* event);
int32_t DlgSlideLeftAccel400(ZKControlEvent* event);
int32_t DlgSlideFromLeftAccel400M(ZKControlEvent* event);
int32_t DlgSlideLeftAccel400M(ZKControlEvent* event);
int32_t DlgSlideRightAccelGirl(ZKControlEvent* event);
int32_t DlgSlideFromRightAccelGirl(ZKControlEvent* event);
int32_t DlgSetCenterScalePoint(ZKControlEvent* event);
// Draws from the framework's random numbers, not the engine's seeded sequence.
int32_t SparklingStar(ZKControlEvent* event);
int32_t Rotate360(ZKControlEvent* event);
