#pragma once
// Keys of an effect's parameter map: how an owner hands its fields to the effect functions, and
// where the functions keep what they create for their own later calls.
#include <cstdint>

enum ZKEffectParam : int32_t {
    EFFECT_PARAM_OFFSET = 3,           // ZKEffectPoint*: the owner's effect offset
    EFFECT_PARAM_SCALE_POINT = 5,      // ZKEffectPoint*: the owner's scale point
    EFFECT_PARAM_WIDGET = 6,           // ZKCandyWidget*: the owner
    EFFECT_PARAM_CHILDREN = 7,         // the owner's effect child records
    EFFECT_PARAM_SPRITES = 256,        // ZKSpriteBlock*
    EFFECT_PARAM_RESET_FLAG = 257,     // uint8_t*
    EFFECT_PARAM_PARTICLES_1 = 258,    // ZKParticleSystem*
    EFFECT_PARAM_PARTICLES_2 = 259,
    EFFECT_PARAM_PARTICLES_3 = 260,
    EFFECT_PARAM_PARTICLES_4 = 261,
    EFFECT_PARAM_GRAPHICS = 262,       // Sexy::Graphics* of the draw in progress
    EFFECT_PARAM_POS_X = 263,          // an int32 held in the pointer-sized value itself
    EFFECT_PARAM_POS_Y = 264,
    EFFECT_PARAM_CORNER = 265,         // const char*: "tr" or "br"
    EFFECT_PARAM_MIRROR = 266,         // uint8_t*: 0 or 1
};
