/*
 * Loads a shared image on its first reference and deletes it on the last. The descriptor keeps the
 * image and its count together under a mutex, while a handle just remembers whether it has
 * contributed a reference. GetImage on a handle acquires on demand, and Unhold gives the reference
 * back. Descriptors must outlive the handles that hold them, since such a handle calls Unload when
 * it is destroyed.
 */
#include "engine/media/ZKImage.h"

#include "engine/core/GameSeam.h"
#include "engine/core/ZKDebugSettings.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/SexyAppBase.h"
#include "platform/os/DebugOutput.h"

ZKImage::ZKImageDesc::ZKImageDesc(const std::string& path, Sexy::SexyAppBase* app)
    : mPath(path), mApp(app)
{
}

ZKImage::ZKImageDesc::~ZKImageDesc()
{
    delete mImage;
}

Sexy::MemoryImage* ZKImage::ZKImageDesc::GetImage() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mImage;
}

int ZKImage::ZKImageDesc::GetReferences() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mReferences;
}

// Loading screens and cursors load while the player waits; logging them is noise.
bool ZKImage::ZKImageDesc::LogsLoads() const
{
    // Runs with the mutex already held, so it must not lock. The numbers 22 and 14 are the lengths
    // of the two path prefixes and have to change with them.
    return gDebugSettings && gDebugSettings->LogImgLoads && !gScriptBusy.load() &&
           mPath.compare(0, 22, "tex\\UI\\loading_screen\\") != 0 &&
           mPath.compare(0, 14, "tex\\UI\\cursor\\") != 0;
}

void ZKImage::ZKImageDesc::Load()
{
    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The count rises even when the load fails, which keeps Load and Unload in balance. A
        // failed image is tried again only after the count has gone back to 0.
        if (mReferences++ == 0) {
            mImage = mApp ? mApp->GetImage(mPath, true) : Sexy::ImageLoader::GetImage(mPath);
            if (LogsLoads())
                ScriptDbgWrite("Load image: '" + mPath + "'");
        }
        failed = mImage == nullptr;
    }
    // Reported once the mutex is released, and again for later references that find no image, not
    // just for the first.
    if (failed) {
        zk::os::DebugOutput(mPath + " \n");
        ScriptFullTraceback();
    }
}

void ZKImage::ZKImageDesc::Unload()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mReferences <= 0)
        return; // more drops than takes would free an image someone still shows
    if (--mReferences != 0)
        return;
    delete mImage;
    mImage = nullptr;
    if (LogsLoads())
        ScriptDbgWrite("Unload image: '" + mPath + "'");
}

// Unlike the copy constructor, assignment takes a reference when the other handle holds one.
ZKImage& ZKImage::operator=(const ZKImage& other)
{
    Assign(other);
    return *this;
}

void ZKImage::Assign(const ZKImage& other)
{
    if (this == &other)
        return;
    const bool otherHeld = other.mHeld;
    ZKImageDesc* desc = other.mDesc;
    // Take before dropping, so reassigning the same image never frees and reloads it.
    if (otherHeld && desc)
        desc->Load();
    Release();
    mDesc = desc;
    mHeld = otherHeld && desc;
}

void ZKImage::Acquire()
{
    if (mHeld || !mDesc)
        return;
    // Set even if the load then fails, so repeated GetImage calls on this handle do not try the
    // load again.
    mHeld = true;
    mDesc->Load();
}

Sexy::MemoryImage* ZKImage::GetImage()
{
    if (!mDesc)
        return nullptr;
    Acquire();
    return mDesc->GetImage();
}

void ZKImage::Release()
{
    // Unhold still needs the descriptor to drop the reference, so the pointer is cleared after it.
    Unhold();
    mDesc = nullptr;
}

void ZKImage::Unhold()
{
    if (mHeld && mDesc)
        mDesc->Unload();
    mHeld = false;
}
