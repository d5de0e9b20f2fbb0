#pragma once

#include <vector>

class ZKLevelObject;

// One stage of a staged level: the level objects that become active when the stage number
// reaches num. The objects belong to the level's object registry.
struct ZKBoardStage {
    int mNum = 0;
    std::vector<ZKLevelObject*> mObjects;
};
