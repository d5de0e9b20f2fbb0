#pragma once
// The slider of the game's scripts: a ZKSlider whose value is the thumb's position in its own
// pixels, its maximum its width, shown by a ZKBar3 child that "MakeBar" builds from two texture
// descriptions. Scripts see a value from 0 to 1; the thumb follows the mouse while a button is
// held. Until the bar is made the value reads 0 and neither writes nor the mouse move it.
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKSlider.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"

class ZKBar3;
class ZKPyWrapperType;

class ZKSlider3 : public ZKSlider, public ZKPyWidgetBrotherInterface {
public:
    ZKSlider3(PyObject* brother, ZKCandyWidget* parent);
    ~ZKSlider3() override;

    static ZKPyWrapperType& ScriptType();

    void Update() override;
    void MouseDrag(int x, int y) override;
    // Within the mouse zone the thumb goes to x, kept half a thumb from either end.
    void SetValueFromPoint(int x, int y) override;

    // Makes the bar from the two descriptions and sizes it, the mouse zone and the maximum to
    // the slider; a second call replaces the bar with one of the descriptions as they are now.
    void MakeBar();
    // 0 puts the thumb half a thumb from the left end, 1 half a thumb from the right; values
    // outside 0 to 1 change nothing.
    void SetRelativeValue(float value);
    float GetRelativeValue();

    // The track ("fill_image") and the thumb ("empty_image").
    ZKTextureSpec mFillSpec;
    ZKTextureSpec mEmptySpec;

    // --- the interface part ---
    bool GetAttr(const char* name, ZKPythonObject& out) override;
    PyObject* FindMethod(PyObject* wrapper, PyObject* name) override;
    int SetAttr(ZKPythonObject& value, const char* name) override;
    ZKCandyWidget* AsWidget() override { return this; }

private:
    ZKBar3* GetScriptBar() const;
    // The thumb's travel between its two end positions; 0 or less when the thumb fills the
    // slider.
    float GetTravel(float half) const;
};
