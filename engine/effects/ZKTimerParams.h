#pragma once
// What ZKTimer::SetParams sets; the flags say which of length, direction and type apply.
#include <cstdint>

struct ZKTimerParams {
    static constexpr uint8_t kLength = 1;
    static constexpr uint8_t kDirection = 2;
    static constexpr uint8_t kType = 4;

    uint8_t flags = 0;
    uint8_t noCatchUp = 0;  // bit 1: a step longer than the length skips the whole lengths
    float length = 0.0f;
    int32_t direction = 0;
    int32_t type = 0;
    bool active = false;
};
