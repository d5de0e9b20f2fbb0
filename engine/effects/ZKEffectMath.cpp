/*
 * Converts doubles to int32 without undefined casts and evaluates a parabola given by three
 * points.
 */
#include "engine/effects/ZKEffectMath.h"

#include <cmath>
#include <limits>

int32_t EffectTrunc(double value)
{
    // NaN would fail both range tests below and reach the cast.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float EffectParabola(float t0, float v0, float t1, float v1, float t2, float v2, float t)
{
    // The three times must differ, or this is zero. Points (0,0), (0.5,1), (1,0) give denom -0.25,
    // a -4, b 4, c 0.
    const float denom = (t0 - t1) * (t0 - t2) * (t1 - t2);
    const float a = (t2 * (v1 - v0) + t1 * (v0 - v2) + t0 * (v2 - v1)) / denom;
    const float b = (t2 * t2 * (v0 - v1) + t1 * t1 * (v2 - v0) + t0 * t0 * (v1 - v2)) / denom;
    const float c = (t1 * t2 * (t1 - t2) * v0 + t2 * t0 * (t2 - t0) * v1 + t0 * t1 * (t0 - t1) * v2) / denom;
    return a * t * t + b * t + c;
}
