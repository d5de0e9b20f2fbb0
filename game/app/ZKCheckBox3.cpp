/*
 * Keeps one texture and one description per look for each checked state; callers fill in the
 * descriptions through GetSpec, then PrepareTextures applies them and hands the textures, with
 * their ownership, to the widget's layers.
 */
#include "game/app/ZKCheckBox3.h"

ZKCheckBox3::ZKCheckBox3(PyObject* brother, ZKCandyWidget* parent)
    : ZKCheckBox(parent), ZKPyWidgetBrotherInterface(brother)
{
    for (int32_t look = 0; look < kLooks; ++look) {
        mCheckedLooks[look] = new ZKTexture();
        mUncheckedLooks[look] = new ZKTexture();
        SetLookTexture(true, look, mCheckedLooks[look]);
        SetLookTexture(false, look, mUncheckedLooks[look]);
    }
}

ZKCheckBox3::~ZKCheckBox3()
{
    EndScriptWidget();
    // Once on the layers the widget deletes them.
    if (mPrepared)
        return;
    for (int32_t look = 0; look < kLooks; ++look) {
        delete mCheckedLooks[look];
        delete mUncheckedLooks[look];
    }
}

void ZKCheckBox3::Update()
{
    CallUpdateFn(this);
    ZKCheckBox::Update();
    // Stays last: the update callback may have reset this box, and this call may then delete it.
    DestroyPending();
}

ZKTextureSpec& ZKCheckBox3::GetSpec(bool checked, int32_t look)
{
    // The look must lie in 0 to kLooks - 1. Edits made through the reference after PrepareTextures
    // has run no longer reach the textures.
    return (checked ? mCheckedSpecs : mUncheckedSpecs)[look];
}

void ZKCheckBox3::PrepareTextures()
{
    // A texture goes on the layers once, and keeps the frames it was given.
    if (mPrepared)
        return;
    for (int32_t look = 0; look < kLooks; ++look) {
        mCheckedLooks[look]->ApplySpec(mCheckedSpecs[look]);
        mUncheckedLooks[look]->ApplySpec(mUncheckedSpecs[look]);
        AddTexture(0, mCheckedLooks[look]);
        AddTexture(0, mUncheckedLooks[look]);
    }
    mPrepared = true;
}
