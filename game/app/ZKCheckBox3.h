#pragma once
// The check box of the game's scripts: a ZKCheckBox whose six textures are described by script
// attributes and put on the box by "PrepareTextures", with its checked state and tint set from
// scripts.
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKCheckBox.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"

class ZKPyWrapperType;

class ZKCheckBox3 : public ZKCheckBox, public ZKPyWidgetBrotherInterface {
public:
    ZKCheckBox3(PyObject* brother, ZKCandyWidget* parent);
    ~ZKCheckBox3() override;

    static ZKPyWrapperType& ScriptType();

    void Update() override;

    // The descriptions of the textures by look (normal, over, disabled), checked or not.
    ZKTextureSpec& GetSpec(bool checked, int32_t look);
    // Every texture takes its description and goes on layer 0, in the order checked normal,
    // unchecked normal, checked over, and so on. Once on the layer they stay as they are: a
    // second call changes nothing.
    void PrepareTextures();

    // --- the interface part ---
    bool GetAttr(const char* name, ZKPythonObject& out) override;
    PyObject* FindMethod(PyObject* wrapper, PyObject* name) override;
    int SetAttr(ZKPythonObject& value, const char* name) override;
    ZKCandyWidget* AsWidget() override { return this; }

private:
    ZKTextureSpec mCheckedSpecs[kLooks];
    ZKTextureSpec mUncheckedSpecs[kLooks];
    // The box's own until PrepareTextures hands them to the layers.
    ZKTexture* mCheckedLooks[kLooks] = {};
    ZKTexture* mUncheckedLooks[kLooks] = {};
    bool mPrepared = false;
};
