#pragma once
// The text label of the game's scripts: a ZKText whose label, layout and text layers the
// scripts set, and which tells them how high its wrapped text is so that they can lay out texts
// of any length. It takes no mouse input until a script allows it.
#include "engine/ui/ZKText.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"

class ZKPyWrapperType;

class ZKText3 : public ZKText, public ZKPyWidgetBrotherInterface {
public:
    ZKText3(PyObject* brother, ZKCandyWidget* parent);
    ~ZKText3() override;

    static ZKPyWrapperType& ScriptType();

    void Update() override;
    // Script labels are never masked.
    void Draw(Sexy::Graphics* g) override;

    // The label shows the localised text of the key; a key the table lacks gives no text.
    void SetLabelKey(const char* key);
    // The height the text needs at the widget's width, brought up to date first; 0 without
    // text or without a normal-layer font.
    int32_t MeasureHeight();

    // --- the interface part ---
    bool GetAttr(const char* name, ZKPythonObject& out) override;
    PyObject* FindMethod(PyObject* wrapper, PyObject* name) override;
    int SetAttr(ZKPythonObject& value, const char* name) override;
    ZKCandyWidget* AsWidget() override { return this; }

private:
    int32_t mMeasuredHeight = 0;
};
