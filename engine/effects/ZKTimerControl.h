#pragma once
// One control of a timeline: a point that calls its function when the position passes it, or a
// range that calls it on entering, at every step inside and on leaving.
#include <cstdint>

#include "engine/effects/ZKEffectFunctions.h"

class ZKEffect;

struct ZKTimerControl {
    // Type values. In a record handed to ZKTimer::AddControl, kFunctionValid also says that the
    // function field holds a function; AddControl clears the bit.
    static constexpr int32_t kPoint = 1;
    static constexpr int32_t kRange = 2;
    static constexpr int32_t kFunctionValid = 4;

    int32_t type = 0;  // kPoint, kRange; any other value never fires
    int32_t id = 0;
    float startTime = 0.0f;
    float endTime = 0.0f;
    ZKControlFunction function = nullptr;
    ZKEffect* owner = nullptr;
    int32_t reserved = 0;
    bool active = false;  // an inactive control is skipped entirely
    bool inside = false;  // range controls: the position is inside the range
};
