/*
 * Checks that the spin lock reports its state and excludes other threads, and that RandomFloat
 * keeps to its closed range. The threaded test counts overlaps and lost updates in plain variables
 * which only the lock protects.
 */
#include "engine/core/RandomNumbers.h"
#include "engine/core/ZKSpinLockGuard.h"
#include "platform/os/CRandom.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ZKSpinLock, UnlockReportsWhetherTheWordWasHeld)
{
    ZKSpinLock lock;
    // Unlocking a free lock returns false and leaves it free.
    EXPECT_FALSE(lock.Unlock());
    EXPECT_FALSE(lock.IsHeld());
    lock.Lock();
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsHeld());
}

TEST(ZKSpinLock, GuardedBlocksOfManyThreadsNeverOverlap)
{
    ZKSpinLock lock;
    int inside = 0;
    int overlaps = 0;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // Scoped to one pass, so the lock is released after --inside and taken afresh
                // 20000 times per thread.
                ZKSpinLockGuard guard(lock);
                // A second thread in the block would make this 2 or more.
                if (++inside != 1)
                    ++overlaps;
                ++counter; // a plain read-modify-write: lost updates would show
                --inside;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(counter, 8L * 20000L);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(RandomFloat, StaysBetweenItsBoundsAndReachesBoth)
{
    // With a fixed seed, meeting both exact bounds does not depend on the run.
    zk::os::SeedCRandom(2026);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 400000; ++i) {
        const float value = RandomFloat(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        sawLow = sawLow || value == 0.0f;
        sawHigh = sawHigh || value == 1.0f;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    EXPECT_EQ(RandomFloat(3.5f, 3.5f), 3.5f);
    const float scaled = RandomFloat(-10.0f, 10.0f);
    EXPECT_GE(scaled, -10.0f);
    EXPECT_LE(scaled, 10.0f);
}
