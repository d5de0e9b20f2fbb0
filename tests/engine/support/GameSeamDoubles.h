#pragma once
// What the game-layer doubles were asked to do, in order.
#include <string>
#include <vector>

namespace Sexy {
class WidgetContainer;
}

struct GameSeamRecord {
    Sexy::WidgetContainer* board = nullptr; // the container that counts as the game board
    std::vector<std::string> calls;

    void Reset() { *this = GameSeamRecord(); }
};

extern GameSeamRecord gGameSeamRecord;
