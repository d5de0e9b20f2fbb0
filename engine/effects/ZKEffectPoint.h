#pragma once
// Two int32 coordinates that an owner keeps side by side and lends to its effect by address
// (its effect offset, its scale point); the effect functions write them directly.
#include <cstdint>

struct ZKEffectPoint {
    int32_t x = 0;
    int32_t y = 0;
};
