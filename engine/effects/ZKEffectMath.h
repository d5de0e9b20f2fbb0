#pragma once
// Arithmetic shared by the effect functions, in the precision their curves are tuned for.
#include <cstdint>

inline constexpr float kEffectPi = 3.1415927f;

// Conversion to int32 by truncation toward zero; values beyond the int32 range saturate (an
// endless timeline's position can grow without bound).
int32_t EffectTrunc(double value);

// The quadratic through three (t, value) points, solved in single precision, at t.
float EffectParabola(float t0, float v0, float t1, float v1, float t2, float v2, float t);
