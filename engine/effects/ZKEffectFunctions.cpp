#include "engine/effects/ZKEffectFunctions.h"

#include <array>

#include "engine/effects/ZKSpriteFunctions.h"

namespace {

using Form = ZKEffectFunctionForm;

constexpr ZKEffectFunctionEntry Control(std::string_view name, ZKControlFunction function)
{
    return {name, Form::Control, function, nullptr};
}

constexpr ZKEffectFunctionEntry Effect(std::string_view name, ZKEffectFunction function)
{
    return {name, Form::Effect, nullptr, function};
}

constexpr ZKEffectFunctionEntry Either(std::string_view name, ZKControlFunction onControl,
                                       ZKEffectFunction onEffect)
{
    return {name, Form::Either, onControl, onEffect};
}

// The whole vocabulary of "cfg\effect.xml". An entry without a function is a name whose
// subsystem the build does not hold yet.
constexpr std::array kEffectFunctions = {
    // The owner widget, through its effect interface.
    Control("DlgShow", nullptr),
    Control("DlgHide", nullptr),
    Control("EffectItemShow", nullptr),
    Control("EffectItemHide", nullptr),
    Control("DlgReset", nullptr),
    Control("DlgFadeIn", nullptr),
    Control("DlgFadeOut", nullptr),
    Control("DlgScaleUpRecoil", nullptr),
    Control("DlgScaleUpEaseOut", nullptr),
    Control("DlgSmallScaleUpAccel", nullptr),
    Control("DlgSmallScaleDownAccel", nullptr),
    Control("DlgBigScaleDownAccel", nullptr),
    Control("DlgStampSplash", nullptr),
    Control("DlgUpgradeBtnBlink", nullptr),
    Control("DlgTypeIn", nullptr),
    // The owner's offset, scale point and angle.
    Control("DlgShiftDown", nullptr),
    Control("DlgShiftDownAccel", nullptr),
    Control("DlgShiftToRight", nullptr),
    Control("DlgSlideDownAccel", nullptr),
    Control("DlgSlideFromBottomAccel", nullptr),
    Control("DlgSlideDownAccel485", nullptr),
    Control("DlgSlideFromBottomAccel485", nullptr),
    Control("DlgSlideRightAccel", nullptr),
    Control("DlgSlideFromLeftAccel", nullptr),
    Control("DlgSlideLeftAccel", nullptr),
    Control("DlgSlideFromRightAccel", nullptr),
    Control("DlgSlideUp20", nullptr),
    Control("DlgSlideDown20", nullptr),
    Control("DlgSlideFromLeftAccel400", nullptr),
    Control("DlgSlideLeftAccel400", nullptr),
    Control("DlgSlideFromLeftAccel400M", nullptr),
    Control("DlgSlideLeftAccel400M", nullptr),
    Control("DlgSlideRightAccelGirl", nullptr),
    Control("DlgSlideFromRightAccelGirl", nullptr),
    Control("DlgSetCenterScalePoint", nullptr),
    Control("SparklingStar", nullptr),
    Control("Rotate360", nullptr),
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
    Control("FuncOnGoalExpertPSEffect", nullptr),
    Effect("FuncOnWorkerWorkingPSEffect", nullptr),
    Effect("RenderPSFunc", nullptr),
    Effect("StopPSFunc", nullptr),
    Either("WidgetsLock", nullptr, nullptr),
    Either("WidgetsUnlock", nullptr, nullptr),
};

static_assert(kEffectFunctions.size() == 66);

} // namespace

std::span<const ZKEffectFunctionEntry> EffectFunctionTable()
{
    return kEffectFunctions;
}

const ZKEffectFunctionEntry* FindEffectFunctionEntry(std::string_view name)
{
    for (const ZKEffectFunctionEntry& entry : kEffectFunctions) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

ZKControlFunction FindControlFunction(std::string_view name)
{
    const ZKEffectFunctionEntry* entry = FindEffectFunctionEntry(name);
    return entry ? entry->control : nullptr;
}

ZKEffectFunction FindEffectFunction(std::string_view name)
{
    const ZKEffectFunctionEntry* entry = FindEffectFunctionEntry(name);
    return entry ? entry->effect : nullptr;
}
