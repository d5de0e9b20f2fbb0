#pragma once
// The C library's random generator as the game's numbers expect it: 15-bit results (0 to 32767)
// from a per-thread state, seeded with SeedCRandom. glibc's rand() has a range of 2^31 and would
// throw every scaled number off, so the engine never calls it.
#include <cstdint>

namespace zk::os {

constexpr int kCRandomMax = 32767;

// srand: seeds the calling thread's generator.
void SeedCRandom(uint32_t seed);
// rand: the next number of the calling thread's sequence, 0 to kCRandomMax. A thread that never
// seeded starts as if seeded with 1.
int CRandom();

} // namespace zk::os
