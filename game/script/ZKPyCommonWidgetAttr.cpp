#include "game/script/ZKPyCommonWidgetAttr.h"

#include "engine/core/ZKDebugSettings.h"
#include "engine/ui/ZKCandyWidget.h"
#include "game/script/ZKPythonObject.h"
#include "platform/framework/WidgetManager.h"

#include <cstring>

namespace {

bool Is(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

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
    widget.InvalidateTransform();
    widget.Sexy::Widget::Resize(static_cast<int>(widget.mPosX), static_cast<int>(widget.mPosY),
                                static_cast<int>(widget.mPosWidth),
                                static_cast<int>(widget.mPosHeight));
}

void SetAllowMouse(ZKCandyWidget& widget, bool allow)
{
    Sexy::FlagsMod& mod = widget.mWidgetFlagsMod;
    if (allow) {
        mod.mAddFlags = Sexy::WIDGETFLAGS_ALLOW_MOUSE;
        mod.mRemoveFlags &= ~Sexy::WIDGETFLAGS_ALLOW_MOUSE;
    } else {
        mod.mRemoveFlags = Sexy::WIDGETFLAGS_ALLOW_MOUSE;
        mod.mAddFlags &= ~Sexy::WIDGETFLAGS_ALLOW_MOUSE;
    }
    if (Sexy::WidgetManager* manager = widget.GetWidgetManager())
        manager->RecheckMouseOver();
}

bool SetGeometry(ZKCandyWidget& widget, ZKPythonObject& value, const char* name)
{
    if (Is(name, "x")) {
        widget.mPosX = value.AsFloat();
        MoveKitRect(widget);
    } else if (Is(name, "y")) {
        widget.mPosY = value.AsFloat();
        MoveKitRect(widget);
    } else if (Is(name, "width")) {
        widget.Resize(static_cast<int>(widget.mPosX), static_cast<int>(widget.mPosY),
                      value.AsInt(), static_cast<int>(widget.mPosHeight));
    } else if (Is(name, "height")) {
        widget.Resize(static_cast<int>(widget.mPosX), static_cast<int>(widget.mPosY),
                      static_cast<int>(widget.mPosWidth), value.AsInt());
    } else {
        return false;
    }
    return true;
}

bool SetLook(ZKCandyWidget& widget, ZKPythonObject& value, const char* name)
{
    if (Is(name, "visible")) {
        widget.SetVisible(value.AsInt() != 0);
    } else if (Is(name, "alpha")) {
        widget.SetAlpha(value.AsFloat());
    } else if (Is(name, "angle")) {
        widget.mAngle = value.AsFloat();
        widget.InvalidateTransform();
    } else if (Is(name, "rotatepoint_x") || Is(name, "scalepoint_x")) {
        widget.SetScalePointX(value.AsInt());
    } else if (Is(name, "rotatepoint_y") || Is(name, "scalepoint_y")) {
        widget.SetScalePointY(value.AsInt());
    } else if (Is(name, "scale")) {
        widget.SetScale(value.AsFloat());
    } else if (Is(name, "allow_mouse")) {
        SetAllowMouse(widget, value.AsInt() != 0);
    } else {
        return false;
    }
    return true;
}

bool SetDebugging(ZKCandyWidget& widget, ZKPythonObject& value, const char* name)
{
    if (Is(name, "debug_needs")) {
        // Accepted for the game's scripts; nothing reads it.
    } else if (Is(name, "chart_val")) {
        gDebugSettings->AddChartValue(0, value.AsFloat());
    } else if (Is(name, "chart_val2")) {
        gDebugSettings->AddChartValue(1, value.AsFloat());
    } else if (Is(name, "is_menu_root")) {
        // Any value marks the widget, 0 and None included; nothing unmarks it.
        widget.mMenuRoot = 1;
    } else {
        return false;
    }
    return true;
}

} // namespace

bool GetCommonWidgetAttr(ZKCandyWidget& widget, ZKPyWidgetBrotherInterface& brother,
                         ZKPythonObject& out, const char* name)
{
    if (Is(name, "x"))
        SetFloat(out, widget.mPosX);
    else if (Is(name, "y"))
        SetFloat(out, widget.mPosY);
    else if (Is(name, "width"))
        SetFloat(out, widget.mPosWidth);
    else if (Is(name, "height"))
        SetFloat(out, widget.mPosHeight);
    else if (Is(name, "visible"))
        SetInt(out, widget.IsVisibleInTree() ? 1 : 0);
    else if (Is(name, "allow_mouse"))
        SetInt(out, (widget.mWidgetFlagsMod.mAddFlags & Sexy::WIDGETFLAGS_ALLOW_MOUSE) ? 1 : 0);
    else if (Is(name, "alpha"))
        SetFloat(out, widget.mAlpha);
    else if (Is(name, "angle"))
        SetFloat(out, widget.mAngle);
    else if (Is(name, "hover"))
        SetInt(out, widget.mHovered ? 1 : 0);
    else
        return false;
    return true;
}

bool SetCommonWidgetAttr(ZKCandyWidget& widget, ZKPyWidgetBrotherInterface& brother,
                         ZKPythonObject& value, const char* name)
{
    return SetGeometry(widget, value, name) || SetLook(widget, value, name) ||
           SetDebugging(widget, value, name);
}
