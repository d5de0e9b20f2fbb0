#pragma once
// One live particle, held in a block of its system's pool.
#include <cstdint>

#include "platform/framework/Color.h"

struct ZKParticle {
    double x = 0.0;
    double y = 0.0;
    float age = 0.0f;  // seconds
    Sexy::Color color{0, 0, 0, 0};
    float size = 0.0f;  // current image scale
    // The colour key the next search starts from: ages only grow, so earlier keys are done.
    int32_t keyIndex = 0;
    float bornSize = 0.0f;
    float dieSize = 0.0f;
    float life = 0.0f;
    // A unit vector.
    double directionX = 0.0;
    double directionY = 0.0;
    float speed = 0.0f;        // pixels per second before friction
    float frictionLeft = 0.0f;  // seconds until the particle's own speed is spent
};
