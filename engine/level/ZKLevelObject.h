#pragma once

#include "engine/level/ZKObjectPart.h"
#include "engine/level/ZKObjectSpot.h"
#include "engine/level/ZKRegion.h"
#include "platform/framework/Point.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Dom {
class Node;
}
class ZKEffect;

// A thing of a level's scene that the player sees and may click: a table, a door, a counter.
// The scene names each object's class; the game brings the classes (see
// ZKLevelObjectRegistry.h) and the engine creates, switches, updates, hit-tests and frees them
// for the board.
//
// An object enters the board's hover walk and offers its spots to the path sets only while it
// stands in gObjectRegions; a class that puts its objects there takes them out again in Release.
class ZKLevelObject {
public:
    ZKLevelObject();
    virtual ~ZKLevelObject();

    ZKLevelObject(const ZKLevelObject&) = delete;
    ZKLevelObject& operator=(const ZKLevelObject&) = delete;

    // The level file has no settings for the object, so it sits this level out.
    virtual void SetUsed(bool used);
    // Switched on when the level starts (or its stage is reached), off when a running level
    // stops.
    virtual void SetOn(bool on) = 0;
    // The board's hover walk, for an enabled object: whether the mouse is inside it.
    virtual void MouseOver(const Sexy::Point& point, bool inside);
    // The object's element of the level file's settings.
    virtual void ApplyLevelSettings(const Dom::Node& settings) = 0;
    // The level is freed; active objects only.
    virtual void Unload();
    // The object's element of the scene, right after creation. Reads the name; a class reads
    // its own attributes and children after calling this.
    virtual void LoadFromXml(const Dom::Node& element);
    // Just before the object is deleted with its level.
    virtual void Release();
    // Every running step, active objects only.
    virtual void Update() = 0;
    // A press clicked the object.
    virtual void OnClick() = 0;
    // The board's hover walk asks each object in turn, until one takes the hover.
    virtual bool TakeHover(bool inside);

    // Fires the event on the object's effect, then on each part's.
    void FireEvent(std::string_view name);
    // Inside the region and on none of the enabled, active children lying on the object.
    bool HitTest(const Sexy::Point& point) const;
    // The first spot of that name; false, and the outputs untouched, when there is none.
    bool FindSpot(std::string_view name, Sexy::Point& position, std::string& direction) const;

    std::string mName;
    // Reacts to the mouse (hover, clicks, and as a child in hit tests).
    bool mEnabled = true;
    // Takes part in the current level: only active objects are switched, updated and unloaded.
    bool mActive = true;
    std::vector<std::unique_ptr<ZKObjectPart>> mParts;
    // Owned; null for an object without an effect.
    std::unique_ptr<ZKEffect> mEffect;
    // Objects lying on this one; not owned (they are objects of the same level).
    std::vector<ZKLevelObject*> mChildren;
    std::vector<ZKObjectSpot> mSpots;
    // The hit area, in board coordinates.
    ZKRegion mRegion;
};
