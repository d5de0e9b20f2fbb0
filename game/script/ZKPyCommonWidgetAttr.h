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
// Writes a common attribute; false when the name is none of them.
bool SetCommonWidgetAttr(ZKCandyWidget& widget, ZKPyWidgetBrotherInterface& brother,
                         ZKPythonObject& value, const char* name);
