#pragma once

#include <string>

// A named place on a level object where a moving figure can stand, facing `mDirection`.
struct ZKObjectSpot {
    std::string mName;
    std::string mDirection;
    // Board coordinates.
    int mX = 0;
    int mY = 0;
};
