#pragma once
// The attributes every script widget type shares: position, size, visibility, mouse input,
// opacity, rotation, scale and its pivot, the menu-root flag and the debug charts.
#include <string>

class ZKCandyWidget;
class ZKPyWidgetBrotherInterface;
class ZKPythonObject;

// Reads a common attribute into `out`; false when the name is none of them.
bool GetCommonWidgetAttr(ZKCandyWidget& widget, ZKPyWidgetBrotherInterface& brother,
                         ZKPythonObject& out, const char* name);
// The attributes every script object answers before its class: "debug" and "update_fn", then,
// for the widget types, the common ones that can be written. Scripts write them every frame, so
// they are told apart by number, the name looked up once.
enum class ZKScriptAttr {
    kUnknown,
    kDebug,
    kUpdateFn,
    kX,
    kY,
    kWidth,
    kHeight,
    kVisible,
    kAlpha,
    kAngle,
    kScalePointX, // "rotatepoint_x" and "scalepoint_x"
    kScalePointY, // "rotatepoint_y" and "scalepoint_y"
    kScale,
    kAllowMouse,
    kDebugNeeds,
    kChartVal,
    kChartVal2,
    kIsMenuRoot,
};
// Every name with its number.
struct ZKScriptAttrName {
    const char* name;
    ZKScriptAttr attr;
};
inline constexpr const ZKScriptAttrName kScriptAttrNames[] = {
    {"debug", ZKScriptAttr::kDebug},
    {"update_fn", ZKScriptAttr::kUpdateFn},
    {"x", ZKScriptAttr::kX},
    {"y", ZKScriptAttr::kY},
    {"width", ZKScriptAttr::kWidth},
    {"height", ZKScriptAttr::kHeight},
    {"visible", ZKScriptAttr::kVisible},
    {"alpha", ZKScriptAttr::kAlpha},
    {"angle", ZKScriptAttr::kAngle},
    {"rotatepoint_x", ZKScriptAttr::kScalePointX},
    {"rotatepoint_y", ZKScriptAttr::kScalePointY},
    {"scalepoint_x", ZKScriptAttr::kScalePointX},
    {"scalepoint_y", ZKScriptAttr::kScalePointY},
    {"scale", ZKScriptAttr::kScale},
    {"allow_mouse", ZKScriptAttr::kAllowMouse},
    {"debug_needs", ZKScriptAttr::kDebugNeeds},
    {"chart_val", ZKScriptAttr::kChartVal},
    {"chart_val2", ZKScriptAttr::kChartVal2},
    {"is_menu_root", ZKScriptAttr::kIsMenuRoot},
};
// True for the numbers of the common widget attributes.
bool IsCommonWidgetAttr(ZKScriptAttr attr);
// Writes the common attribute of that number.
void SetCommonWidgetAttr(ZKCandyWidget& widget, ZKPythonObject& value, ZKScriptAttr attr);
