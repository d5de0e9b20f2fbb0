/*
 * Ties a script label to its text and measures it. SetLabelKey resolves a key through the text
 * table and hands the result to SetLabel; MeasureHeight brings the label up to date before
 * wrapping it. Update runs the script's callback ahead of the engine's own step.
 */
#include "game/app/ZKText3.h"

#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/media/ZKTexture.h"
#include "platform/framework/Graphics.h"

ZKText3::ZKText3(PyObject* brother, ZKCandyWidget* parent)
    : ZKText(parent, GetEngine()), ZKPyWidgetBrotherInterface(brother)
{
    // No mouse input until a script asks for it ("allow_mouse").
    mWidgetFlagsMod.mRemoveFlags = Sexy::WIDGETFLAGS_ALLOW_MOUSE;
}

ZKText3::~ZKText3()
{
    EndScriptWidget();
}

void ZKText3::Update()
{
    CallUpdateFn(this);
    ZKText::Update();
    DestroyPending();
}

void ZKText3::Draw(Sexy::Graphics* g)
{
    // A label's textures are its two state backgrounds, layers 0 and 1.
    for (int32_t layer = 0; layer < 2; ++layer)
        for (int32_t i = 0; ZKTexture* texture = GetTexture(layer, i); ++i)
            texture->SetMask(nullptr);
    ZKText::Draw(g);
}

void ZKText3::SetLabelKey(const char* key)
{
    const ZKTextTable* loc = ZKEngine::GetLocTable();
    SetLabel(loc != nullptr ? loc->GetText(key) : gEmptyText);
}

int32_t ZKText3::MeasureHeight()
{
    UpdateLabel();
    // Cleared before the early return, so a label that lost its text or font keeps no old height.
    mMeasuredHeight = 0;
    Sexy::Font* font = GetTextLayers().GetNormalFont();
    if (GetText().empty() || font == nullptr)
        return 0;
    // Only measures, so it needs no target image. The width is truncated: 120.7 wraps at 120.
    Sexy::Graphics g(nullptr);
    g.SetFont(font);
    mMeasuredHeight = g.GetWordWrappedHeight(static_cast<int>(mPosWidth), GetText(), mLineSpacing);
    return mMeasuredHeight;
}
