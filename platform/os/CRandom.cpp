#include "platform/os/CRandom.h"

namespace zk::os {

namespace {
thread_local uint32_t tState = 1;
}

void SeedCRandom(uint32_t seed)
{
    tState = seed;
}

int CRandom()
{
    // The classic linear congruential step of the C runtimes with a 15-bit result.
    tState = tState * 214013u + 2531011u;
    return static_cast<int>((tState >> 16) & 0x7FFFu);
}

} // namespace zk::os
