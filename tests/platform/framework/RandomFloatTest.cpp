/*
 * Draws many floats after a fixed seed to check their range and spread, then checks that seeding
 * repeats a sequence without disturbing the separate CRandom generator.
 */
#include "platform/framework/RandomFloat.h"

#include "platform/os/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(SexyRandomFloat, StaysBetweenZeroAndItsArgumentOnEitherSide)
{
    Sexy::SeedRandomFloat(11);
    float least = 1e9f, most = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        const float value = Sexy::RandomFloat(10.0f);
        least = std::min(least, value);
        most = std::max(most, value);
        const float negative = Sexy::RandomFloat(-4.0f);
        EXPECT_LE(negative, 0.0f);
        EXPECT_GE(negative, -4.0f);
    }
    EXPECT_GE(least, 0.0f);
    EXPECT_LE(most, 10.0f);
    // With 2000 even draws, missing the lowest or highest hundredth of the range is very unlikely,
    // and the fixed seed keeps the outcome repeatable.
    EXPECT_LT(least, 0.1f) << "spread over the whole range";
    EXPECT_GT(most, 9.9f);
    EXPECT_EQ(Sexy::RandomFloat(0.0f), 0.0f);
}

TEST(SexyRandomFloat, ASeedRepeatsTheSequenceAndTheEnginesGeneratorIsLeftAlone)
{
    zk::os::SeedCRandom(5);
    const int engineFirst = zk::os::CRandom();
    zk::os::SeedCRandom(5);
    Sexy::SeedRandomFloat(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(Sexy::RandomFloat(1.0f));
    Sexy::SeedRandomFloat(42);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sexy::RandomFloat(1.0f), first[i]);
    // CRandom was reseeded before the float calls, so it gives its first value only if they drew
    // nothing from it.
    EXPECT_EQ(zk::os::CRandom(), engineFirst);
}
