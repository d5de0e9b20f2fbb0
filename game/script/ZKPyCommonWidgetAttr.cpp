/*
 * Reads and writes the attributes that script widgets of different kinds share. Reads go by name,
 * and a false result leaves the out value untouched so the caller can look elsewhere. Writes take
 * an attribute already resolved to a ZKScriptAttr, which IsCommonWidgetAttr can vet first.
 * Position writes keep their fraction in the widget and pass a truncated copy to the kit
 * rectangle, while size writes go through the widget's own Resize.
 */
#include "game/script/ZKPyCommonWidgetAttr.h"

#include "engine/core/ZKDebugSettings.h"
#include "engine/ui/ZKCandyWidget.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptText.h"
#include "platform/framework/WidgetManager.h"


namespace {

// The parameter type picks the holder's constructor: flags go out through the int one, measures
// through SetFloat's double one.
void SetInt(ZKPythonObject& out, int value)
{
    out.Assign(ZKPythonObject(value));
}

void SetFloat(ZKPythonObject& out, double value)
{
    out.Assign(ZKPythonObject(value));
}

// The kit rectangle follows the exact position, truncated; the engine's own Resize would round
// the exact position to whole numbers as well.
void MoveKitRect(ZKCandyWidget& widget)
{
    // The casts cut toward zero: an mPosX of 10.75 puts the kit rectangle at 10 and -0.5 puts it
    // at 0, so steps smaller than a pixel still add up in mPosX.
    widget.InvalidateTransform();
    widget.Sexy::Widget::Resize(static_cast<int>(widget.mPosX), static_cast<int>(widget.mPosY),
                                static_cast<int>(widget.mPosWidth),
                                static_cast<int>(widget.mPosHeight));
}

void SetAllowMouse(ZKCandyWidget& widget, bool allow)
{
    // The mouse bit sits in one of the two masks at a time; setting it in one without clearing it
    // in the other would ask for both at once.
    Sexy::FlagsMod& mod = widget.mWidgetFlagsMod;
    if (allow) {
        mod.mAddFlags = Sexy::WIDGETFLAGS_ALLOW_MOUSE;
        mod.mRemoveFlags &= ~Sexy::WIDGETFLAGS_ALLOW_MOUSE;
    } else {
        mod.mRemoveFlags = Sexy::WIDGETFLAGS_ALLOW_MOUSE;
        mod.mAddFlags &= ~Sexy::WIDGETFLAGS_ALLOW_MOUSE;
    }
    // Rechecked at once, so a widget under a resting mouse needs no mouse move to notice the
    // change. A widget without a manager has nothing to recheck.
    if (Sexy::WidgetManager* manager = widget.GetWidgetManager())
        manager->RecheckMouseOver();
}

} // namespace

bool GetCommonWidgetAttr(ZKCandyWidget& widget, ZKPyWidgetBrotherInterface& brother,
                         ZKPythonObject& out, const char* name)
{
    // Some values read differently from what was written: "visible" gives 0 under a hidden parent
    // even after a script set 1, and "allow_mouse" looks at the add mask alone, so a widget with
    // the bit in neither mask reads 0.
    if (IsName(name, "x"))
        SetFloat(out, widget.mPosX);
    else if (IsName(name, "y"))
        SetFloat(out, widget.mPosY);
    else if (IsName(name, "width"))
        SetFloat(out, widget.mPosWidth);
    else if (IsName(name, "height"))
        SetFloat(out, widget.mPosHeight);
    else if (IsName(name, "visible"))
        SetInt(out, widget.IsVisibleInTree() ? 1 : 0);
    else if (IsName(name, "allow_mouse"))
        SetInt(out, (widget.mWidgetFlagsMod.mAddFlags & Sexy::WIDGETFLAGS_ALLOW_MOUSE) ? 1 : 0);
    else if (IsName(name, "alpha"))
        SetFloat(out, widget.mAlpha);
    else if (IsName(name, "angle"))
        SetFloat(out, widget.mAngle);
    else if (IsName(name, "hover"))
        SetInt(out, widget.mHovered ? 1 : 0);
    else
        return false;
    return true;
}

bool IsCommonWidgetAttr(ZKScriptAttr attr)
{
    // Works by exclusion, so a new enumerator counts as common at once and needs its own case in
    // SetCommonWidgetAttr, or writes to it do nothing.
    return attr != ZKScriptAttr::kUnknown && attr != ZKScriptAttr::kDebug &&
           attr != ZKScriptAttr::kUpdateFn;
}

void SetCommonWidgetAttr(ZKCandyWidget& widget, ZKPythonObject& value, ZKScriptAttr attr)
{
    // Without a default label, a compiler that checks enum switches can point out an enumerator
    // that has no case.
    switch (attr) {
    case ZKScriptAttr::kX:
        widget.mPosX = value.AsFloat();
        MoveKitRect(widget);
        break;
    case ZKScriptAttr::kY:
        widget.mPosY = value.AsFloat();
        MoveKitRect(widget);
        break;
    case ZKScriptAttr::kWidth:
        // Resize takes the whole rectangle, so the three unchanged sides are passed along, cut to
        // whole numbers: at x 10.75 it receives 10.
        widget.Resize(static_cast<int>(widget.mPosX), static_cast<int>(widget.mPosY),
                      value.AsInt(), static_cast<int>(widget.mPosHeight));
        break;
    case ZKScriptAttr::kHeight:
        widget.Resize(static_cast<int>(widget.mPosX), static_cast<int>(widget.mPosY),
                      static_cast<int>(widget.mPosWidth), value.AsInt());
        break;
    case ZKScriptAttr::kVisible:
        widget.SetVisible(value.AsInt() != 0);
        break;
    case ZKScriptAttr::kAlpha:
        widget.SetAlpha(value.AsFloat());
        break;
    case ZKScriptAttr::kAngle:
        // The field is written directly, so the transform has to be invalidated here for the new
        // angle to count.
        widget.mAngle = value.AsFloat();
        widget.InvalidateTransform();
        break;
    case ZKScriptAttr::kScalePointX:
        widget.SetScalePointX(value.AsInt());
        break;
    case ZKScriptAttr::kScalePointY:
        widget.SetScalePointY(value.AsInt());
        break;
    case ZKScriptAttr::kScale:
        widget.SetScale(value.AsFloat());
        break;
    case ZKScriptAttr::kAllowMouse:
        SetAllowMouse(widget, value.AsInt() != 0);
        break;
    case ZKScriptAttr::kDebugNeeds:
        // Accepted for the game's scripts; nothing reads it.
        break;
    case ZKScriptAttr::kChartVal:
        gDebugSettings->AddChartValue(0, value.AsFloat());
        break;
    case ZKScriptAttr::kChartVal2:
        gDebugSettings->AddChartValue(1, value.AsFloat());
        break;
    case ZKScriptAttr::kIsMenuRoot:
        // Any value marks the widget, 0 and None included; nothing unmarks it.
        widget.mMenuRoot = 1;
        break;
    // The three that IsCommonWidgetAttr turns down; should one arrive anyway, the widget stays as
    // it is.
    case ZKScriptAttr::kUnknown:
    case ZKScriptAttr::kDebug:
    case ZKScriptAttr::kUpdateFn:
        break;
    }
}

