#pragma once
// Sprite items that a caller may lend to an effect under EFFECT_PARAM_SPRITES: each item is a
// row of eight addresses that the sprite-item functions write through. A null address is a slot
// the item does not have; it is left alone.
#include <cstdint>

#include "engine/effects/ZKEffectPoint.h"

struct ZKSpriteItem {
    uint32_t* value = nullptr;             // slot 0: the second colour of a two-tone item
    ZKEffectPoint* offset = nullptr;       // slot 1
    float* scale = nullptr;                // slot 2
    ZKEffectPoint* scalePoint = nullptr;   // slot 3
    float* alpha = nullptr;                // slot 4
    uint8_t* visible = nullptr;            // slot 5
    void* reserved = nullptr;              // slot 6
    uint32_t* colour = nullptr;            // slot 7
};

struct ZKSpriteBlock {
    int32_t count = 0;
    ZKSpriteItem* items = nullptr;  // count rows
};
