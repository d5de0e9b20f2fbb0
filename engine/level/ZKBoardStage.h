#pragma once

#include <vector>

namespace Dom {
class Node;
}
class ZKLevelObject;

// One stage of a staged level: the level objects that become active when the stage number
// reaches num. The objects belong to the level's object registry.
struct ZKBoardStage {
    // The number, and the scene's objects of the element's "object" children.
    void LoadFromXml(const Dom::Node& element);

    int mNum = 0;
    std::vector<ZKLevelObject*> mObjects;
};
