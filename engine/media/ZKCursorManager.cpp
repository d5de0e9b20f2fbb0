/*
 * Maps mode names to images with hot spots and draws the selected one at the mouse in place of the
 * system pointer. Loading takes a reference on the image of each accepted mode and keeps it until
 * Clear. SetCursor selects an entry and sets the platform pointer to match; Draw then paints that
 * entry while drawing is enabled. The current mode is a pointer into the map, which stays valid
 * because std::map does not move its nodes and no entry is erased.
 */
#include "engine/media/ZKCursorManager.h"

#include "engine/core/XmlAccess.h"
#include "engine/media/ZKImageRegistry.h"
#include "platform/framework/CursorState.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/SexyAppBase.h"
#include "platform/framework/WidgetManager.h"

ZKCursorManager::ZKCursorManager(Sexy::SexyAppBase* app, ZKImageRegistry* registry)
    : mApp(app), mRegistry(registry)
{
}

ZKCursorManager::~ZKCursorManager()
{
    // Clear resets the app's cursor, so an app that was passed in must still exist when the
    // manager is destroyed.
    Clear();
}

bool ZKCursorManager::LoadFromXml(const Dom::Node& node)
{
    if (!mRegistry)
        return true;
    XmlForEachNode(node, "cursors",
                   [this](const Dom::Node& element) { return ReadCursorElement(element, this); });
    return true;
}

bool ZKCursorManager::ReadCursorElement(const Dom::Node& element, ZKCursorManager* manager)
{
    std::string mode;
    std::string imageId;
    if (!XmlReadString(element, "mode", mode, kXmlValueBytes) ||
        !XmlReadString(element, "image", imageId, kXmlValueBytes))
        return true;
    // Passing false keeps an unknown id from being registered: it comes back as an empty handle
    // and the element is skipped.
    ZKImage image = manager->mRegistry->Find(imageId, false);
    if (image.IsEmpty() || manager->mModes.count(mode))
        return true;
    Entry& entry = manager->mModes[mode];
    entry.mImage.Assign(image);
    // Find gives a handle that holds no reference and Assign copies that state, so the image must
    // be acquired explicitly. This loads it now and not at the first Draw.
    entry.mImage.Acquire();
    XmlReadInt(element, "hot_spot_x", entry.mHotSpotX);
    XmlReadInt(element, "hot_spot_y", entry.mHotSpotY);
    return true;
}

void ZKCursorManager::SetPlatformCursor(bool custom, int cursorNumber)
{
    if (!mApp)
        return;
    mApp->EnableCustomCursors(custom);
    mApp->SetCursor(cursorNumber);
    // The engine draws the pointer itself; the framework must not add its own.
    mApp->SetCursorImage(Sexy::CursorState::CURSOR_CUSTOM, nullptr);
}

void ZKCursorManager::SetCursor(const std::string& mode)
{
    if (mode == "none") {
        mCurrent = nullptr;
        SetPlatformCursor(false, Sexy::CursorState::CURSOR_NONE);
        return;
    }
    const auto it = mModes.find(mode);
    if (it == mModes.end()) {
        mCurrent = nullptr;
        SetPlatformCursor(false, Sexy::CursorState::CURSOR_POINTER);
        return;
    }
    // Clear leaves the modes in the map with empty images; selecting one of those changes neither
    // the current mode nor the platform pointer.
    if (it->second.mImage.IsEmpty())
        return;
    mCurrent = &it->second;
    SetPlatformCursor(true, Sexy::CursorState::CURSOR_CUSTOM);
}

void ZKCursorManager::Draw(Sexy::Graphics* g)
{
    if (!mCurrent || mCurrent->mImage.IsEmpty() || !mDrawing || !g)
        return;
    Sexy::MemoryImage* image = mCurrent->mImage.GetImage();
    if (!image)
        return;
    int mouseX = 0;
    int mouseY = 0;
    if (mApp && mApp->mWidgetManager) {
        mouseX = mApp->mWidgetManager->mLastMouseX;
        mouseY = mApp->mWidgetManager->mLastMouseY;
    }
    // With the mouse at 100,80 and a hot spot of 4,6 the image's corner goes to 96,74, which puts
    // the hot spot under the mouse.
    g->DrawImage(image, mouseX - mCurrent->mHotSpotX, mouseY - mCurrent->mHotSpotY);
}

void ZKCursorManager::Clear()
{
    mCurrent = nullptr;
    SetPlatformCursor(false, Sexy::CursorState::CURSOR_POINTER);
    for (auto& [mode, entry] : mModes)
        entry.mImage.Release();
}

std::string ZKCursorManager::GetCurrentMode() const
{
    for (const auto& [mode, entry] : mModes) {
        // Entries are compared by address; after "none" or an undeclared mode the pointer is null
        // and matches no entry.
        if (&entry == mCurrent)
            return mode;
    }
    return std::string();
}
