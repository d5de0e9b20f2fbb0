#pragma once

#include "engine/level/ZKBoard_Game.h"

// A board with no game of its own: every level hook does nothing. Tests derive from it for the
// one hook they watch.
class QuietBoard : public ZKBoard_Game {
public:
    void OnLevelStart() override {}
    void OnLevelEnd() override {}
    void OnLevelStop() override {}
    void OnLevelFreed() override {}
    void OnObjectClick(ZKLevelObject*) override {}
    void OnUpdate() override {}
    void OnShutdown() override {}
    void OnMoneyChanged() override {}
    void OnStageAdvanced() override {}
};
