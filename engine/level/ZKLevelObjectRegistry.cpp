/*
 * Creates a scene's objects through the game's class table, owns them, and runs the board's
 * operations over them. Loading fills the owning list and the name map, and settings then decide
 * which objects stay active. The switch, update and unload walks share one helper that skips
 * inactive objects. Clearing deletes the objects and then removes the pointers to them from the
 * maps and the game's named targets.
 */
#include "engine/level/ZKLevelObjectRegistry.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"
#include "engine/level/ZKLevelObject.h"

#include <set>

std::vector<std::unique_ptr<ZKLevelObject>> gLevelObjects;
std::map<std::string, ZKLevelObject*> gLevelObjectsByName;
std::map<std::string, ZKLevelObject*> gObjectRegions;
std::span<const ZKLevelObjectClass> gLevelObjectClasses;
std::span<const ZKNamedLevelObject> gNamedLevelObjects;

namespace {

const ZKLevelObjectClass* FindClass(const std::string& className)
{
    for (const ZKLevelObjectClass& row : gLevelObjectClasses) {
        if (row.mName && className == row.mName)
            return &row;
    }
    return nullptr;
}

void BindNamedObject(const std::string& name, ZKLevelObject* object)
{
    // The first matching row takes the object. A later object of the same name overwrites the
    // target, whereas the name map keeps the first one.
    for (const ZKNamedLevelObject& row : gNamedLevelObjects) {
        if (row.mName && row.mTarget && name == row.mName) {
            *row.mTarget = object;
            return;
        }
    }
}

// A new object of the element's class, or null (with the reason told) when there is none.
ZKLevelObject* CreateLevelObject(const std::string& className, const std::string& name)
{
    const ZKLevelObjectClass* levelClass = FindClass(className);
    if (!levelClass) {
        LogDebug("Scene object '%s' has the unknown class '%s' and is left out\n", name.c_str(), className.c_str());
        return nullptr;
    }
    ZKLevelObject* object = levelClass->mCreate ? levelClass->mCreate() : nullptr;
    if (!object) {
        LogDebug("Scene object '%s': class '%s' made no object\n", name.c_str(), className.c_str());
        return nullptr;
    }
    // Binding comes before the object reads its element, so the named target is already set during
    // LoadFromXml.
    BindNamedObject(name, object);
    return object;
}

template <typename Call>
void ForEachActiveObject(Call call)
{
    // The flag is read as each object is reached, so one made inactive earlier in the same walk is
    // skipped. A call must not add or remove level objects, as that would invalidate this loop.
    for (const std::unique_ptr<ZKLevelObject>& object : gLevelObjects) {
        if (object->mActive)
            call(*object);
    }
}

} // namespace

void LoadLevelObjects(const Dom::Node& sceneRoot)
{
    XmlForEachNode(sceneRoot, "objects/object", [](const Dom::Node& element) {
        std::string className;
        std::string name;
        XmlReadString(element, "class", className, kXmlValueBytes);
        XmlReadString(element, "name", name, kXmlValueBytes);
        ZKLevelObject* object = CreateLevelObject(className, name);
        if (!object)
            return true;
        object->LoadFromXml(element);
        gLevelObjectsByName.emplace(name, object);
        // The list takes ownership here; the name map and the named targets only point at the
        // object.
        gLevelObjects.emplace_back(object);
        return true;
    });
}

void ApplyLevelObjectSettings(const Dom::Node& level)
{
    for (const std::unique_ptr<ZKLevelObject>& object : gLevelObjects) {
        // The name goes in as a variable, so no name in the data can change what is selected.
        const Dom::Node settings = level.SelectSingleNode("objects//object[@name=$name]", {{"name", object->mName}});
        if (settings) {
            object->ApplyLevelSettings(settings);
        } else {
            // The object is told while it is still active; from the next line on, the active-only
            // walks pass it by, Unload included.
            object->SetUsed(false);
            object->mActive = false;
        }
    }
}

ZKLevelObject* FindLevelObject(const std::string& name)
{
    const auto found = gLevelObjectsByName.find(name);
    return found == gLevelObjectsByName.end() ? nullptr : found->second;
}

void ActivateLevelObjects()
{
    ForEachActiveObject([](ZKLevelObject& object) { object.SetOn(true); });
}

void DeactivateLevelObjects()
{
    ForEachActiveObject([](ZKLevelObject& object) { object.SetOn(false); });
}

void UpdateLevelObjects()
{
    ForEachActiveObject([](ZKLevelObject& object) { object.Update(); });
}

void UnloadActiveLevelObjects()
{
    ForEachActiveObject([](ZKLevelObject& object) { object.Unload(); });
}

void ClearLevelObjects()
{
    // Keeps the addresses of the deleted objects, only to compare them with the pointers held
    // elsewhere; they must not be followed.
    std::set<const ZKLevelObject*> deleted;
    for (std::unique_ptr<ZKLevelObject>& object : gLevelObjects) {
        // Objects earlier in the list are already deleted when a later one is released, so a
        // Release must not reach for them.
        object->Release();
        deleted.insert(object.get());
        object.reset();
    }
    gLevelObjectsByName.clear();
    gLevelObjects.clear();
    // A class that forgot to take its object out must not leave the hover walk a dead pointer.
    std::erase_if(gObjectRegions, [&deleted](const auto& entry) { return deleted.count(entry.second) > 0; });
    for (const ZKNamedLevelObject& row : gNamedLevelObjects) {
        // Only targets that point at an object deleted here are reset; one set to something else
        // keeps its value.
        if (row.mTarget && deleted.count(*row.mTarget) > 0)
            *row.mTarget = nullptr;
    }
}
