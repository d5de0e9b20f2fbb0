#include "platform/framework/RandomFloat.h"

#include <mutex>
#include <random>

namespace Sexy {

namespace {

struct FrameworkRandom {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

FrameworkRandom& Generator()
{
    static FrameworkRandom generator;
    return generator;
}

} // namespace

float RandomFloat(float max)
{
    FrameworkRandom& generator = Generator();
    const std::lock_guard<std::mutex> lock(generator.mutex);
    // 24 bits: evenly spaced steps that a float holds exactly; both 0 and max can come out.
    const float unit = static_cast<float>(generator.engine() >> 8) / static_cast<float>(0xFFFFFF);
    return unit * max;
}

void SeedRandomFloat(unsigned int seed)
{
    FrameworkRandom& generator = Generator();
    const std::lock_guard<std::mutex> lock(generator.mutex);
    generator.engine.seed(seed);
}

} // namespace Sexy
