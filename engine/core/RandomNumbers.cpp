/*
 * Maps one CRandom draw linearly onto the span between two floats.
 */
#include "engine/core/RandomNumbers.h"

#include "platform/os/CRandom.h"

float RandomFloat(float a, float b)
{
    const float r = static_cast<float>(zk::os::CRandom() / static_cast<double>(zk::os::kCRandomMax));
    return a + (b - a) * r;
}
