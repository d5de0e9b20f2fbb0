#include "game/script/ZKSoundItem.h"

#include "engine/media/ZKSoundChannel.h"
#include "game/script/ZKPyWrapper.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptGil.h"

ZKSoundItem::ZKSoundItem(ZKSoundChannel* channel) : mChannel(channel) {}

ZKSoundItem::~ZKSoundItem()
{
    if (mScriptObject != nullptr) {
        ZKScriptGil gil;
        if (gil.IsHeld())
            ForgetSoundItem(mScriptObject->Get());
        mScriptObject->Release();
        mScriptObject = nullptr;
    }
    delete mChannel;
    mChannel = nullptr;
}

ZKPythonObject* ZKSoundItem::GetPyObject()
{
    if (mScriptObject != nullptr)
        return mScriptObject;
    ZKScriptGil gil;
    if (!gil.IsHeld())
        return nullptr;
    PyObject* object = NewSoundItemObject(this);
    if (object == nullptr) {
        PrintPythonError(true);
        return nullptr;
    }
    mScriptObject = NewPythonObjectFrom(object);
    Py_DECREF(object);
    return mScriptObject;
}

void ZKSoundItem::Play()
{
    if (mChannel != nullptr)
        mChannel->Play(false);
}

void ZKSoundItem::FadePlay()
{
    if (mChannel != nullptr)
        mChannel->Play(true);
}

void ZKSoundItem::Pause()
{
    if (mChannel != nullptr)
        mChannel->Pause();
}

void ZKSoundItem::Resume()
{
    if (mChannel != nullptr)
        mChannel->Resume();
}

void ZKSoundItem::Stop()
{
    if (mChannel != nullptr)
        mChannel->Stop(false);
}

void ZKSoundItem::StopAndReset()
{
    if (mChannel == nullptr)
        return;
    // A playing channel fades out and deletes itself; from then on it is not the item's. One
    // that is silent already starts no fade and stays with the item, which deletes it. The
    // channel decides which in one look, so a sound that ends meanwhile is still owned once.
    if (mChannel->Stop(true))
        mChannel = nullptr;
}

bool ZKSoundItem::IsPlaying() const
{
    return mChannel != nullptr && mChannel->IsPlaying();
}
