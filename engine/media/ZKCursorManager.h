#pragma once

#include "engine/media/ZKImage.h"

#include <cstdint>
#include <map>
#include <string>

namespace Dom {
class Node;
}
namespace Sexy {
class Graphics;
class SexyAppBase;
} // namespace Sexy
class ZKImageRegistry;

// The game's own mouse pointer: modes declared by the "cursors" elements of
// "cfg\ui.xml", each an image with a hot spot. The selected mode's image is
// drawn at the mouse after every frame's widgets while the system pointer is
// hidden. "none" hides every pointer; an undeclared mode brings back the
// system arrow.
class ZKCursorManager {
public:
    // app is the pointer's owner (null: the pointer state is left alone);
    // registry gives the declared images.
    ZKCursorManager(Sexy::SexyAppBase* app, ZKImageRegistry* registry);
    virtual ~ZKCursorManager();
    ZKCursorManager(const ZKCursorManager&) = delete;
    ZKCursorManager& operator=(const ZKCursorManager&) = delete;

    // Reads the "cursors" elements directly under node; the first of a mode wins.
    bool LoadFromXml(const Dom::Node& node);
    static bool ReadCursorElement(const Dom::Node& element, ZKCursorManager* manager);

    void SetCursor(const std::string& mode);
    // Draws the current mode's image at the mouse.
    void Draw(Sexy::Graphics* g);
    void EnableDrawing() { mDrawing = true; }
    void DisableDrawing() { mDrawing = false; }
    bool IsDrawing() const { return mDrawing; }
    // Forgets the current mode, brings back the system arrow and releases every
    // mode's image.
    void Clear();

    // The mode being drawn, or empty.
    std::string GetCurrentMode() const;

private:
    struct Entry {
        ZKImage mImage;
        int32_t mHotSpotX = 0;
        int32_t mHotSpotY = 0;
    };

    void SetPlatformCursor(bool custom, int cursorNumber);

    Sexy::SexyAppBase* mApp;
    ZKImageRegistry* mRegistry;
    std::map<std::string, Entry> mModes;
    Entry* mCurrent = nullptr;
    bool mDrawing = true;
};
