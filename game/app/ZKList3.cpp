/*
 * Passes a script's font, colour and position settings to the text layers of a list box and calls
 * the script back. The font and colour setters read the rest of a layer's attributes and go
 * through SetLayer, so each changes just its own part. Update runs the script's function before
 * the list's own step.
 */
#include "game/app/ZKList3.h"

#include "engine/core/ZKEngine.h"
#include "engine/ui/ZKScrollBar.h"
#include "platform/framework/Font.h"

ZKList3::ZKList3(PyObject* brother, ZKCandyWidget* parent)
    : ZKList(parent), ZKPyWidgetBrotherInterface(brother)
{
}

ZKList3::~ZKList3()
{
    EndScriptWidget();
}

void ZKList3::Update()
{
    CallUpdateFn(this);
    ZKList::Update();
    // Comes last: nothing of the list is touched after it.
    DestroyPending();
}

void ZKList3::OnRedraw()
{
    CallBrotherMethod("update_pos", nullptr);
}

void ZKList3::SetLayer(int32_t layer, Sexy::Font* font, const Sexy::Color& color)
{
    // The height is put back after SetTextAttr, so a colour or the shadow font cannot alter the
    // line spacing; SetTextFont sets it itself afterwards.
    const int32_t lineHeight = mLineHeight;
    SetTextAttr(layer, font, color, GetTextLayers().Get(layer).mDisabledColor);
    mLineHeight = lineHeight;
}

void ZKList3::SetTextFont(const std::string& name)
{
    Sexy::Font* font = GetFont(name);
    SetLayer(ZKTextLayers::kNormal, font, GetTextLayers().Get(ZKTextLayers::kNormal).mColor);
    SetLayer(ZKTextLayers::kStroke, GetFont(name), GetTextLayers().Get(ZKTextLayers::kStroke).mColor);
    if (font != nullptr)
        mLineHeight = font->GetHeight();
}

void ZKList3::SetShadowFont(const std::string& name)
{
    SetLayer(ZKTextLayers::kShadow, GetFont(name), GetTextLayers().Get(ZKTextLayers::kShadow).mColor);
}

void ZKList3::SetTextColor(const Sexy::Color& color)
{
    for (int32_t layer : {ZKTextLayers::kNormal, ZKTextLayers::kStroke})
        SetLayer(layer, GetTextLayers().Get(layer).mFont, color);
}

void ZKList3::SetShadowColor(const Sexy::Color& color)
{
    SetLayer(ZKTextLayers::kShadow, GetTextLayers().Get(ZKTextLayers::kShadow).mFont, color);
}

void ZKList3::SetTopLine(int32_t line)
{
    // The bar keeps its position within its range at its next update, and the list takes
    // the top line from it then.
    mTopLine = line;
    if (ZKScrollBar* bar = GetScrollBar())
        bar->mPosition = line;
    InvalidateText();
}
