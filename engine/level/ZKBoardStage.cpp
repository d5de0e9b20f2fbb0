/*
 * Turns one stage element into a number and object pointers, resolving each name through the
 * object registry, so the scene's objects have to be registered before the stage is read.
 */
#include "engine/level/ZKBoardStage.h"

#include "engine/core/DebugLog.h"
#include "engine/core/XmlAccess.h"
#include "engine/level/ZKLevelObjectRegistry.h"

#include <string>

void ZKBoardStage::LoadFromXml(const Dom::Node& element)
{
    XmlReadInt(element, "num", mNum);
    XmlForEachNode(element, "object", [this](const Dom::Node& child) {
        std::string name;
        XmlReadString(child, "name", name, kXmlValueBytes);
        if (ZKLevelObject* object = FindLevelObject(name))
            mObjects.push_back(object);
        else
            LogDebug("Stage %d names no object of the scene ('%s'); it is left out\n", mNum, name.c_str());
        return true;
    });
}
