#pragma once
// The list box of the game's scripts: a ZKList whose lines, selection, paging, fonts, colours,
// check image and scroll-bar textures the scripts set, and which tells its script each time it
// has drawn its lines anew ("update_pos"), so that the script can follow its position.
#include "engine/ui/ZKList.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"

class ZKPyWrapperType;

class ZKList3 : public ZKList, public ZKPyWidgetBrotherInterface {
public:
    ZKList3(PyObject* brother, ZKCandyWidget* parent);
    ~ZKList3() override;

    static ZKPyWrapperType& ScriptType();

    void Update() override;
    // The script hears of every new drawing of the lines, not of frames that reuse it.
    void OnRedraw() override;

    // The font of the normal and stroke layers, which also gives the line height; a name the
    // registry lacks leaves both layers without a font and the line height as it was.
    void SetTextFont(const std::string& name);
    void SetShadowFont(const std::string& name);
    // The colour of the normal and stroke layers, or of the shadow layer; fonts and the line
    // height stay.
    void SetTextColor(const Sexy::Color& color);
    void SetShadowColor(const Sexy::Color& color);
    void SetLineHeight(int32_t height) { mLineHeight = height; }
    // The top line, and the scroll bar's position when there is one; drawn anew.
    void SetTopLine(int32_t line);
    // Shown at the next drawing of the lines, which this does not ask for.
    void SetSelectedLine(int32_t index) { mSelectedItem = index; }

    // --- the interface part ---
    bool GetAttr(const char* name, ZKPythonObject& out) override;
    PyObject* FindMethod(PyObject* wrapper, PyObject* name) override;
    int SetAttr(ZKPythonObject& value, const char* name) override;
    ZKCandyWidget* AsWidget() override { return this; }

private:
    // Sets a layer's font and colour, keeping its disabled colour and the line height.
    void SetLayer(int32_t layer, Sexy::Font* font, const Sexy::Color& color);
};
