#pragma once
// The level objects of the loaded scene, created by class name, and the operations the board
// runs on all of them. Used on the main thread, except while a level file loads (the board does
// not run then).
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Dom {
class Node;
}
class ZKLevelObject;

// A class a scene may name: its name in the scene's "class" attribute and the factory that
// makes a new object of it.
struct ZKLevelObjectClass {
    const char* mName;
    ZKLevelObject* (*mCreate)();
};

// An object game code reaches directly: when an object of that name is created, *mTarget
// receives it; ClearLevelObjects sets it back to null.
struct ZKNamedLevelObject {
    const char* mName;
    ZKLevelObject** mTarget;
};

// Every object of the loaded scene, in creation order.
extern std::vector<std::unique_ptr<ZKLevelObject>> gLevelObjects;
// The objects by their name; of two objects of one name the first keeps the entry.
extern std::map<std::string, ZKLevelObject*> gLevelObjectsByName;
// The objects that take part in the mouse hover and offer spots to the path sets, not owned.
// The object classes add and remove their objects; ClearLevelObjects drops entries of the
// objects it deletes.
extern std::map<std::string, ZKLevelObject*> gObjectRegions;
// The game's tables; the engine brings no rows, so without them a scene has no objects.
extern std::span<const ZKLevelObjectClass> gLevelObjectClasses;
extern std::span<const ZKNamedLevelObject> gNamedLevelObjects;

// Creates the objects of the scene's "objects/object" elements, in document order.
void LoadLevelObjects(const Dom::Node& sceneRoot);
// Hands every object its element of the level's settings; an object the level does not list
// sits the level out (not used, not active).
void ApplyLevelObjectSettings(const Dom::Node& level);
ZKLevelObject* FindLevelObject(const std::string& name);

// These reach active objects only, in creation order.
void ActivateLevelObjects();
void DeactivateLevelObjects();
void UpdateLevelObjects();
void UnloadActiveLevelObjects();
// Releases and deletes every object and forgets every reference the registry holds to them.
void ClearLevelObjects();
