#pragma once
// One entry of an effect's event table: what to do to which timeline when the event is fired.
#include <cstdint>

#include "engine/effects/ZKEffectFunctions.h"

class ZKTimer;

struct ZKEffectMessage {
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kStop = 1;
    static constexpr int32_t kStart = 2;
    static constexpr int32_t kResume = 3;
    static constexpr int32_t kPause = 4;
    static constexpr int32_t kCall = 5;

    ZKTimer* timer = nullptr;              // not owned; unused by kCall
    int32_t command = kNone;
    ZKEffectFunction function = nullptr;   // kCall only
};
