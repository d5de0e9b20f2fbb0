#pragma once
// The description of a particle emitter: a plain record that the particle effect functions and
// the scripts fill in and a ZKParticleSystem takes. Value-initialised (`ZKParticleSystemDesc
// desc{};`) every field is zero.
#include <cstdint>
#include <string>

#include "platform/framework/Color.h"

inline constexpr int32_t kParticleColorKeys = 8;

// The colour a particle has at an age, given as a fraction of its life.
struct ZKParticleColorKey {
    float age = 0.0f;
    Sexy::Color color{0, 0, 0, 0};
};

// Emitter shapes; any other value emits from a point.
inline constexpr int32_t kParticleShapeRect = 1;
inline constexpr int32_t kParticleShapeHalfDisc = 2;

// Which of the born values each particle draws at random around the description's value.
inline constexpr int32_t kParticleRandomBornSize = 1;
inline constexpr int32_t kParticleRandomDieSize = 2;
inline constexpr int32_t kParticleRandomSpeed = 4;
inline constexpr int32_t kParticleRandomLife = 8;

struct ZKParticleSystemDesc {
    // Image registry id of the particle image; empty: the particles are not drawn.
    std::string image_id;
    // Keys in use, 0 to 8, by rising age: the first at age 0, the last beyond 1. Without keys
    // the particles are opaque white.
    int32_t key_count = 0;
    ZKParticleColorKey keys[kParticleColorKeys];
    float born_speed = 0.0f;     // particles per second
    float born_move_vel = 0.0f;  // initial speed, pixels per second
    float born_size = 0.0f;      // image scale at birth
    float die_size = 0.0f;       // image scale at the end of life
    float life_time = 0.0f;      // seconds
    int32_t shape = 0;
    float rect_width = 0.0f;
    float rect_height = 0.0f;
    float radius = 0.0f;
    // In the coordinates of the Graphics the system is drawn with.
    float pos_x = 0.0f;
    float pos_y = 0.0f;
    // A constant drift in pixels per second added to every particle, not an acceleration.
    double gravity_x = 0.0;
    double gravity_y = 0.0;
    // Degrees: 0 points down the screen, 90 to the left, 180 up, 270 to the right.
    float base_angle = 0.0f;
    // Degrees; directions spread evenly over this range centred on the base angle.
    float scatter_range = 0.0f;
    // Seconds in which a particle's own speed falls linearly to rest.
    float friction_time = 0.0f;
    // Relative deviation of the randomised values.
    float error = 0.0f;
    int32_t random_flags = 0;
};
