/*
 * Maps the names used in effect data to functions through one constant table, built at compile
 * time and so usable during static initialisation. The three small helpers set each entry's form
 * together with the matching pointers, which keeps the two consistent. Lookups go through
 * FindEffectFunctionEntry; the typed finders then pick one pointer of the entry, and a null there
 * is how a name of the wrong form is refused.
 */
#include "engine/effects/ZKEffectFunctions.h"

#include <array>

#include "engine/effects/ZKParticleFunctions.h"
#include "engine/effects/ZKSpriteFunctions.h"
#include "engine/effects/ZKWidgetMotionFunctions.h"

namespace {

using Form = ZKEffectFunctionForm;

// The effect pointer stays null, so FindEffectFunction gives null for this name and a "call"
// message cannot reach it. The parameter type also makes the compiler reject a function that takes
// a ZKEffect.
constexpr ZKEffectFunctionEntry Control(std::string_view name, ZKControlFunction function)
{
    return {name, Form::Control, function, nullptr};
}

// The mirror case: with a null control pointer, FindControlFunction gives null although the name
// is in the table.
constexpr ZKEffectFunctionEntry Effect(std::string_view name, ZKEffectFunction function)
{
    return {name, Form::Effect, nullptr, function};
}

// Both pointers are filled, so the name works from a timeline and from a message. WidgetsLock is
// passed twice under one name; the two parameter types select the overload for each slot.
constexpr ZKEffectFunctionEntry Either(std::string_view name, ZKControlFunction onControl,
                                       ZKEffectFunction onEffect)
{
    return {name, Form::Either, onControl, onEffect};
}

// The whole vocabulary of "cfg\effect.xml". An entry without a function is a name whose
// subsystem the build does not hold yet.
constexpr std::array kEffectFunctions = {
    // The owner widget, through its effect interface.
    Control("DlgShow", DlgShow),
    Control("DlgHide", DlgHide),
    Control("EffectItemShow", EffectItemShow),
    Control("EffectItemHide", EffectItemHide),
    Control("DlgReset", DlgReset),
    Control("DlgFadeIn", DlgFadeIn),
    Control("DlgFadeOut", DlgFadeOut),
    Control("DlgScaleUpRecoil", DlgScaleUpRecoil),
    Control("DlgScaleUpEaseOut", DlgScaleUpEaseOut),
    Control("DlgSmallScaleUpAccel", DlgSmallScaleUpAccel),
    Control("DlgSmallScaleDownAccel", DlgSmallScaleDownAccel),
    Control("DlgBigScaleDownAccel", DlgBigScaleDownAccel),
    Control("DlgStampSplash", DlgStampSplash),
    Control("DlgUpgradeBtnBlink", DlgUpgradeBtnBlink),
    Control("DlgTypeIn", DlgTypeIn),
    // The owner's offset, scale point and angle.
    Control("DlgShiftDown", DlgShiftDown),
    Control("DlgShiftDownAccel", DlgShiftDownAccel),
    Control("DlgShiftToRight", DlgShiftToRight),
    Control("DlgSlideDownAccel", DlgSlideDownAccel),
    Control("DlgSlideFromBottomAccel", DlgSlideFromBottomAccel),
    Control("DlgSlideDownAccel485", DlgSlideDownAccel485),
    Control("DlgSlideFromBottomAccel485", DlgSlideFromBottomAccel485),
    Control("DlgSlideRightAccel", DlgSlideRightAccel),
    Control("DlgSlideFromLeftAccel", DlgSlideFromLeftAccel),
    Control("DlgSlideLeftAccel", DlgSlideLeftAccel),
    Control("DlgSlideFromRightAccel", DlgSlideFromRightAccel),
    Control("DlgSlideUp20", DlgSlideUp20),
    Control("DlgSlideDown20", DlgSlideDown20),
    Control("DlgSlideFromLeftAccel400", DlgSlideFromLeftAccel400),
    Control("DlgSlideLeftAccel400", DlgSlideLeftAccel400),
    Control("DlgSlideFromLeftAccel400M", DlgSlideFromLeftAccel400M),
    Control("DlgSlideLeftAccel400M", DlgSlideLeftAccel400M),
    Control("DlgSlideRightAccelGirl", DlgSlideRightAccelGirl),
    Control("DlgSlideFromRightAccelGirl", DlgSlideFromRightAccelGirl),
    Control("DlgSetCenterScalePoint", DlgSetCenterScalePoint),
    Control("SparklingStar", SparklingStar),
    Control("Rotate360", Rotate360),
    // Sprite items.
    Control("EffectBlinkHP", EffectBlinkHP),
    Control("EffectBlinkHPOff", EffectBlinkHPOff),
    Control("EffectScaleZero", EffectScaleZero),
    Control("EffectScaleUpRecoil", EffectScaleUpRecoil),
    Control("EffectScalePulse", EffectScalePulse),
    Control("EffectScaleDownToOne", EffectScaleDownToOne),
    Control("EffectScaleDown", EffectScaleDown),
    Control("EffectFadeIn", EffectFadeIn),
    Control("EffectFadeOut", EffectFadeOut),
    Control("EffectFadeOne", EffectFadeOne),
    Control("EffectFadeZero", EffectFadeZero),
    Control("EffectJumpUp", EffectJumpUp),
    Control("EffectSlideUpAccel", EffectSlideUpAccel),
    Control("EffectSlideFromBottomDecel", EffectSlideFromBottomDecel),
    Control("EffectShake", EffectShake),
    Control("EffectSetCheckmarkScalepoint", EffectSetCheckmarkScalepoint),
    Control("EffectSetCashBonusColor", EffectSetCashBonusColor),
    Control("EffectSetCashPenaltyColor", EffectSetCashPenaltyColor),
    Control("EffectSetChainColor", EffectSetChainColor),
    Control("EffectSetCashPenaltyOffset", EffectSetCashPenaltyOffset),
    Control("UpgradeEffectBlink", UpgradeEffectBlink),
    Control("WindowFadeOut", WindowFadeOut),
    Control("WindowReset", WindowReset),
    // Particle systems and the full-screen lock.
    Control("FuncOnGoalExpertPSEffect", FuncOnGoalExpertPSEffect),
    Effect("FuncOnWorkerWorkingPSEffect", FuncOnWorkerWorkingPSEffect),
    Effect("RenderPSFunc", RenderPSFunc),
    Effect("StopPSFunc", StopPSFunc),
    Either("WidgetsLock", WidgetsLock, WidgetsLock),
    Either("WidgetsUnlock", WidgetsUnlock, WidgetsUnlock),
};

// Adding or removing an entry stops the build until this number is changed as well, so the
// vocabulary cannot grow or shrink unnoticed. It checks the count only: a duplicated name would
// pass.
static_assert(kEffectFunctions.size() == 66);

} // namespace

// The span refers to the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const ZKEffectFunctionEntry> EffectFunctionTable()
{
    return kEffectFunctions;
}

// A linear scan that stops at the first match, so of two entries with one name the later would be
// unreachable. Messages resolve their names while an effect loads, so firing an event does not
// repeat the scan. The returned pointer leads into the static table and must not be freed.
const ZKEffectFunctionEntry* FindEffectFunctionEntry(std::string_view name)
{
    for (const ZKEffectFunctionEntry& entry : kEffectFunctions) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Null has several causes that the caller cannot tell apart: "StopPSFunc" is known but takes an
// effect, while "dlgshow" fails on case. Use FindEffectFunctionEntry where the reason matters.
ZKControlFunction FindControlFunction(std::string_view name)
{
    const ZKEffectFunctionEntry* entry = FindEffectFunctionEntry(name);
    return entry ? entry->control : nullptr;
}

// "StopPSFunc" gives its function here, "DlgShow" gives null, and "WidgetsLock" gives a function
// from both finders.
ZKEffectFunction FindEffectFunction(std::string_view name)
{
    const ZKEffectFunctionEntry* entry = FindEffectFunctionEntry(name);
    return entry ? entry->effect : nullptr;
}
