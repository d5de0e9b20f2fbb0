#pragma once
// The edit field of the game's scripts: a ZKEditWidget whose text, highlight and text layers
// the scripts set, and which tells its script of every key-down it receives ("on_key_enter"
// with the key's name), once the field has handled the key.
#include "engine/ui/ZKEditWidget.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"

class ZKImage;
class ZKPyWrapperType;

class ZKEditWidget3 : public ZKEditWidget, public ZKPyWidgetBrotherInterface {
public:
    ZKEditWidget3(PyObject* brother, ZKCandyWidget* parent);
    ~ZKEditWidget3() override;

    static ZKPyWrapperType& ScriptType();

    void Update() override;
    void KeyDown(int keyCode) override;

    // The normal background shows the image registered under the id, cut to the rectangle.
    void SetBackground(const char* imageId, const Sexy::Rect& source);
    // Asks the widget manager for the keyboard focus; nothing while the field is not on screen.
    void RequestFocus();
    // Hands the keyboard focus to the game board, whichever widget had it.
    void ReleaseFocus();

    // --- the interface part ---
    bool GetAttr(const char* name, ZKPythonObject& out) override;
    PyObject* FindMethod(PyObject* wrapper, PyObject* name) override;
    int SetAttr(ZKPythonObject& value, const char* name) override;
    ZKCandyWidget* AsWidget() override { return this; }
};
