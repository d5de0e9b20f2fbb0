#pragma once

#include <string>

// A place of a movement graph where a moving figure can stand, facing `mDirection`.
struct ZKGraphPoint {
    // Board coordinates.
    int mX = 0;
    int mY = 0;
    std::string mName;
    std::string mDirection;
};
