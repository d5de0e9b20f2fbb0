/*
 * Turns an event's progress t into the look and place of a widget: visibility, alpha, scale,
 * offset, scale point and angle. Some values are set on the effect's target, others are written
 * into the points and the widget the owner lends as parameters. Slides share two helpers that take
 * an axis and a curve; the curve gives the complete offset for t and not a change, so repeated
 * steps do not add up. Where the event, effect, target or parameter is absent, the value is left
 * alone and the result is still 1.
 */
#include "engine/effects/ZKWidgetMotionFunctions.h"

#include <cmath>

#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKEffectMath.h"
#include "engine/effects/ZKEffectParam.h"
#include "engine/ui/ZKCandyWidget.h"
#include "engine/ui/ZKIEffect.h"
#include "platform/framework/RandomFloat.h"
#include "engine/ui/ZKText.h"

namespace {

// The cast is unchecked, so T has to be the type the owner stored under the key.
template <typename T>
T* ParamOf(const ZKControlEvent* event, int32_t key)
{
    return event && event->effect ? static_cast<T*>(event->effect->GetParam(key)) : nullptr;
}

ZKIEffect* TargetOf(const ZKControlEvent* event)
{
    return event && event->effect ? event->effect->GetTarget() : nullptr;
}

ZKEffectPoint* OffsetOf(const ZKControlEvent* event)
{
    return ParamOf<ZKEffectPoint>(event, EFFECT_PARAM_OFFSET);
}

ZKCandyWidget* WidgetOf(const ZKControlEvent* event)
{
    return ParamOf<ZKCandyWidget>(event, EFFECT_PARAM_WIDGET);
}

int32_t SetVisible(const ZKControlEvent* event, bool visible)
{
    if (ZKIEffect* target = TargetOf(event))
        target->SetVisible(visible);
    return 1;
}

int32_t SetAlpha(const ZKControlEvent* event, float alpha)
{
    if (ZKIEffect* target = TargetOf(event))
        target->SetAlpha(alpha);
    return 1;
}

int32_t SetScale(const ZKControlEvent* event, float scale)
{
    if (ZKIEffect* target = TargetOf(event))
        target->SetScale(scale);
    return 1;
}

constexpr int32_t ZKEffectPoint::*kAlongX = &ZKEffectPoint::x;
constexpr int32_t ZKEffectPoint::*kAlongY = &ZKEffectPoint::y;
constexpr double ZKCandyWidget::*kWidth = &ZKCandyWidget::mPosWidth;
constexpr double ZKCandyWidget::*kHeight = &ZKCandyWidget::mPosHeight;

// One axis of the offset moved by a curve of t.
template <typename Curve>
int32_t Slide(const ZKControlEvent* event, int32_t ZKEffectPoint::*axis, Curve curve)
{
    // A non-null offset implies a non-null event, so t can be read here.
    if (ZKEffectPoint* offset = OffsetOf(event))
        offset->*axis = curve(event->t);
    return 1;
}

// One axis of the offset moved by a curve of t and one of the owner's exact dimensions.
template <typename Curve>
int32_t SlideBySize(const ZKControlEvent* event, int32_t ZKEffectPoint::*axis, double ZKCandyWidget::*size,
                    Curve curve)
{
    ZKEffectPoint* offset = OffsetOf(event);
    const ZKCandyWidget* widget = WidgetOf(event);
    if (offset && widget)
        offset->*axis = curve(event->t, widget->*size);
    return 1;
}

double Square(double value)
{
    return value * value;
}

// The child "girl_front" keeps its place on the screen while its parent slides, and shows.
void HoldGirlInPlace(const ZKControlEvent* event)
{
    const ZKEffectPoint* offset = OffsetOf(event);
    const ZKCandyWidget* widget = WidgetOf(event);
    ZKCandyWidget* girl = widget ? widget->FindChild("girl_front") : nullptr;
    if (!offset || !girl)
        return;
    // Needs the parent's offset already written: with the parent at 75 the child goes to -75, and
    // the two cancel out.
    girl->mOffset.x = -offset->x;
    static_cast<ZKIEffect*>(girl)->SetAlpha(1.0f);
}

} // namespace

int32_t DlgShow(ZKControlEvent* event)
{
    return SetVisible(event, true);
}

int32_t DlgHide(ZKControlEvent* event)
{
    return SetVisible(event, false);
}

int32_t EffectItemShow(ZKControlEvent* event)
{
    return SetVisible(event, true);
}

int32_t EffectItemHide(ZKControlEvent* event)
{
    return SetVisible(event, false);
}

int32_t DlgReset(ZKControlEvent* event)
{
    if (ZKIEffect* target = TargetOf(event)) {
        target->SetAlpha(1.0f);
        target->SetScale(1.0f);
        target->SetOffsetX(0);
        target->SetOffsetY(0);
    }
    return 1;
}

// The event is tested here because t is read before SetAlpha gets to make its own test.
int32_t DlgFadeIn(ZKControlEvent* event)
{
    return event ? SetAlpha(event, event->t) : 1;
}

int32_t DlgFadeOut(ZKControlEvent* event)
{
    return event ? SetAlpha(event, 1.0f - event->t) : 1;
}

// Grows past 1 and settles back.
int32_t DlgScaleUpRecoil(ZKControlEvent* event)
{
    return event ? SetScale(event, EffectParabola(0.0f, 0.0f, 0.85f, 1.05f, 1.0f, 1.0f, event->t)) : 1;
}

int32_t DlgScaleUpEaseOut(ZKControlEvent* event)
{
    return event ? SetScale(event, EffectParabola(0.0f, 1.0f, 0.5f, 1.8f, 1.0f, 2.0f, event->t)) : 1;
}

// Shrinks from 1.1 to 1, slowly at first: at t 0.5 the scale is still 1.075.
int32_t DlgSmallScaleUpAccel(ZKControlEvent* event)
{
    return event ? SetScale(event, 1.1f - 0.1f * event->t * event->t) : 1;
}

int32_t DlgSmallScaleDownAccel(ZKControlEvent* event)
{
    return event ? SetScale(event, 1.0f - 0.1f * event->t * event->t) : 1;
}

// Shrinks from 4 to 1, with 3.25 at t 0.5.
int32_t DlgBigScaleDownAccel(ZKControlEvent* event)
{
    return event ? SetScale(event, 1.0f + 3.0f * (1.0f - event->t * event->t)) : 1;
}

// A stamp coming down: the scale falls from 4 to 1 while the alpha rises, and the alpha snaps to
// full when the stamp lands.
int32_t DlgStampSplash(ZKControlEvent* event)
{
    ZKIEffect* target = TargetOf(event);
    if (!target)
        return 1;
    // The fall takes only the first part of t, since a reaches 0.5 at a t of about 0.71. At t 0.5,
    // a is 0.35, the alpha 0.35 and the scale 1.9.
    const float a = 0.7f * event->t;
    float alpha = 1.0f;
    float scale = 1.0f;
    if (a < 0.4f) {
        alpha = a;
        scale = 4.0f - 6.0f * a;
    } else if (a < 0.5f) {
        // The alpha climbs more slowly here, from 0.4 to 0.46, while the scale goes on from 1.6 to
        // 1.
        alpha = 0.4f + 0.6f * (a - 0.4f);
        scale = 4.0f - 6.0f * a;
    }
    target->SetAlpha(alpha);
    target->SetScale(scale);
    return 1;
}

// Two blinks, each falling from 1 to 0 over 0.2; none while the pointer is over the button.
int32_t DlgUpgradeBtnBlink(ZKControlEvent* event)
{
    ZKIEffect* target = TargetOf(event);
    const ZKCandyWidget* widget = WidgetOf(event);
    if (!target || !widget)
        return 1;
    const float t = event->t;
    // Stays 1 outside the blinks and while the pointer is over, so hovering during a blink
    // restores full alpha at the next step.
    float alpha = 1.0f;
    if (!widget->mIsOver) {
        // At t 0.1 the alpha is 0.5 and at 0.2 it is 0; just past 0.2 it is back at 1 until the
        // second blink.
        if (t > 0.0f && t <= 0.2f)
            alpha = 1.0f - t / 0.2f;
        else if (t > 0.3f && t <= 0.5f)
            alpha = 1.0f - (t - 0.3f) / 0.2f;
    }
    target->SetAlpha(alpha);
    return 1;
}

int32_t DlgTypeIn(ZKControlEvent* event)
{
    ZKIEffect* target = TargetOf(event);
    ZKCandyWidget* widget = WidgetOf(event);
    if (!target || !widget)
        return 1;
    target->SetAlpha(1.0f);
    // Only a text widget can be typed in.
    if (auto* text = dynamic_cast<ZKText*>(widget)) {
        // Rounding up shows the first character as soon as t leaves 0: for 10 characters, t 0.25
        // gives 2.5 and so 3.
        const float shown = event->t * float(text->GetText().size());
        text->SetVisibleChars(EffectTrunc(std::ceil(shown)));
    }
    return 1;
}

// Ends a fifth of the height away: 60 for a height of 300, with 30 at t 0.5.
int32_t DlgShiftDown(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongY, kHeight, [](float t, double h) { return EffectTrunc(0.2 * t * h); });
}

int32_t DlgShiftDownAccel(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongY, kHeight, [](float t, double h) { return EffectTrunc(0.2 * Square(t) * h); });
}

// Moves evenly from -200 to 200 and passes 0 at t 0.5.
int32_t DlgShiftToRight(ZKControlEvent* event)
{
    return Slide(event, kAlongX, [](float t) { return EffectTrunc(400.0f * t - 200.0f); });
}

int32_t DlgSlideDownAccel(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongY, kHeight, [](float t, double h) { return EffectTrunc(Square(t) * h); });
}

// Starts a full height away and ends at 0, slowing down on the way: three quarters of the distance
// is done at t 0.5.
int32_t DlgSlideFromBottomAccel(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongY, kHeight, [](float t, double h) { return EffectTrunc(Square(1.0f - t) * h); });
}

int32_t DlgSlideDownAccel485(ZKControlEvent* event)
{
    return Slide(event, kAlongY, [](float t) {
        // The factor rest * rest brings the swing to 0 at t 1. The offset starts at -242, crosses
        // 0 at t 0.5, reaches about 21 at 0.7 and dies down to 0.
        const float rest = 1.0f - t;
        return EffectTrunc(rest * rest * (-242.0f * std::cos(2.0f * kEffectPi * t * t)));
    });
}

int32_t DlgSlideFromBottomAccel485(ZKControlEvent* event)
{
    return Slide(event, kAlongY, [](float t) {
        // Runs from 0 to -242 and is already there at t 0.5, where the sine is 1. It springs back
        // to about -221 at 0.7 and settles at -242 again.
        const float rest = 1.0f - t;
        return EffectTrunc(rest * rest * (242.0f - 242.0f * std::sin(2.0f * kEffectPi * t * t)) - 242.0f);
    });
}

int32_t DlgSlideRightAccel(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongX, kWidth, [](float t, double w) { return EffectTrunc(Square(t) * w); });
}

// Runs from minus the width to 0: a width of 300 gives -225 at t 0.5.
int32_t DlgSlideFromLeftAccel(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongX, kWidth, [](float t, double w) { return EffectTrunc(EffectTrunc(Square(t) * w) - w); });
}

int32_t DlgSlideLeftAccel(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongX, kWidth, [](float t, double w) { return -EffectTrunc(Square(t) * w); });
}

int32_t DlgSlideFromRightAccel(ZKControlEvent* event)
{
    return SlideBySize(event, kAlongX, kWidth, [](float t, double w) { return EffectTrunc(Square(1.0f - t) * w); });
}

int32_t DlgSlideUp20(ZKControlEvent* event)
{
    return Slide(event, kAlongY, [](float t) { return -EffectTrunc(20.0f * t); });
}

// Runs from -20 back to 0, the path of DlgSlideUp20 reversed.
int32_t DlgSlideDown20(ZKControlEvent* event)
{
    return Slide(event, kAlongY, [](float t) { return -EffectTrunc(20.0f * (1.0f - t)); });
}

// Goes from 0 to 400, with 100 at t 0.5, so it ends away from the widget's own place.
int32_t DlgSlideFromLeftAccel400(ZKControlEvent* event)
{
    return Slide(event, kAlongX, [](float t) { return EffectTrunc(400.0f * t * t); });
}

int32_t DlgSlideLeftAccel400(ZKControlEvent* event)
{
    return Slide(event, kAlongX, [](float t) { return 400 - EffectTrunc(400.0f * t * t); });
}

// The same curve shifted by -400, so it runs from -400 to 0 and ends at the widget's own place.
int32_t DlgSlideFromLeftAccel400M(ZKControlEvent* event)
{
    return Slide(event, kAlongX, [](float t) { return EffectTrunc(400.0f * t * t) - 400; });
}

int32_t DlgSlideLeftAccel400M(ZKControlEvent* event)
{
    return Slide(event, kAlongX, [](float t) { return -EffectTrunc(400.0f * t * t); });
}

// The owner slides even when it has no "girl_front" child.
int32_t DlgSlideRightAccelGirl(ZKControlEvent* event)
{
    // The slide comes first, because HoldGirlInPlace reads the offset it writes.
    DlgSlideRightAccel(event);
    HoldGirlInPlace(event);
    return 1;
}

int32_t DlgSlideFromRightAccelGirl(ZKControlEvent* event)
{
    DlgSlideFromRightAccel(event);
    HoldGirlInPlace(event);
    return 1;
}

// The owner's centre in its parent's coordinates.
int32_t DlgSetCenterScalePoint(ZKControlEvent* event)
{
    auto* scalePoint = ParamOf<ZKEffectPoint>(event, EFFECT_PARAM_SCALE_POINT);
    const ZKCandyWidget* widget = WidgetOf(event);
    if (scalePoint && widget) {
        // A widget 200 wide at x 50 gives 150. The point is worked out once per call and does not
        // follow later moves.
        scalePoint->x = EffectTrunc(widget->mPosWidth / 2 + widget->mPosX);
        scalePoint->y = EffectTrunc(widget->mPosHeight / 2 + widget->mPosY);
    }
    return 1;
}

// A random place for the star inside an 800 by 600 area, scaled about its own centre there.
int32_t SparklingStar(ZKControlEvent* event)
{
    ZKEffectPoint* offset = OffsetOf(event);
    auto* scalePoint = ParamOf<ZKEffectPoint>(event, EFFECT_PARAM_SCALE_POINT);
    const ZKCandyWidget* widget = WidgetOf(event);
    if (!offset || !scalePoint || !widget)
        return 1;
    // Taking the size off the limit leaves room for the star itself: one 40 wide gets a limit of
    // 760.
    offset->x = EffectTrunc(Sexy::RandomFloat(static_cast<float>(800 - widget->mWidth)));
    offset->y = EffectTrunc(Sexy::RandomFloat(static_cast<float>(600 - widget->mHeight)));
    // Uses the offset just drawn, so it has to come after it: a star 40 wide at 100 is scaled
    // about 120.
    scalePoint->x = widget->mWidth / 2 + offset->x;
    scalePoint->y = widget->mHeight / 2 + offset->y;
    return 1;
}

int32_t Rotate360(ZKControlEvent* event)
{
    // The angle is set outright and not added to, so t 0.25 gives 90 whatever it was before.
    if (ZKCandyWidget* widget = WidgetOf(event))
        widget->mAngle = 360.0f * event->t;
    return 1;
}
