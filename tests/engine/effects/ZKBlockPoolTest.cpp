/*
 * Takes and gives back blocks of a fixed-size pool in chosen orders, then compares the addresses
 * and two separate counts: array blocks out and heap blocks out. The array serves first, and the
 * heap steps in once it is spent or released. A block that is given back must lower the count it
 * belongs to and leave the other alone.
 */
#include "engine/effects/ZKBlockPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

TEST(ZKBlockPool, ArrayBlocksGoOutInAddressOrderThenTheHeapTakesOver)
{
    ZKBlockPool pool(16, 3);
    auto* a = static_cast<std::byte*>(pool.Take());
    auto* b = static_cast<std::byte*>(pool.Take());
    auto* c = static_cast<std::byte*>(pool.Take());
    EXPECT_EQ(b, a + 16);
    EXPECT_EQ(c, a + 32);
    EXPECT_EQ(pool.GetHandedOut(), 3u);
    EXPECT_FALSE(pool.HasFreeBlock());

    void* extra = pool.Take();
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(pool.GetOverflow(), 1);
    EXPECT_EQ(pool.GetHandedOut(), 3u);
    pool.Give(extra);
    EXPECT_EQ(pool.GetOverflow(), 0);
    EXPECT_EQ(pool.GetHandedOut(), 3u);
}

TEST(ZKBlockPool, TheBlockGivenBackLastIsTheNextHandedOut)
{
    ZKBlockPool pool(8, 4);
    void* a = pool.Take();
    void* b = pool.Take();
    pool.Give(a);
    EXPECT_EQ(pool.Take(), a);
    // Giving b and then a makes a the newest free block, so the next two takes return a, then b:
    // last in, first out.
    pool.Give(b);
    pool.Give(a);
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.Take(), b);
    EXPECT_EQ(pool.GetHandedOut(), 2u);
}

TEST(ZKBlockPool, PoolWithoutBlocksHandsOutHeapBlocksOnly)
{
    ZKBlockPool pool(24, 0);
    EXPECT_FALSE(pool.HasFreeBlock());
    void* a = pool.Take();
    void* b = pool.Take();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.GetOverflow(), 2);
    pool.Give(a);
    pool.Give(b);
    EXPECT_EQ(pool.GetOverflow(), 0);
}

TEST(ZKBlockPool, BlocksOfAnAlignedSizeAreAlignedForIt)
{
    ZKBlockPool pool(sizeof(double) * 3, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pool.Take()) % alignof(double), 0u);
}

TEST(ZKBlockPool, AnArrayBlockGivenBackTwiceLeavesTheCountsWhole)
{
    ZKBlockPool pool(8, 2);
    void* a = pool.Take();
    pool.Give(a);
    // The second Give must change nothing: the count stays at 0 and the next Take raises it to 1.
    pool.Give(a);
    EXPECT_EQ(pool.GetHandedOut(), 0u);
    EXPECT_EQ(pool.Take(), a);
    EXPECT_EQ(pool.GetHandedOut(), 1u);
}

TEST(ZKBlockPool, AfterReleaseEveryTakeIsAHeapBlock)
{
    ZKBlockPool pool(8, 2);
    // One array block is still out when the pool is released.
    pool.Take();
    pool.Release();
    EXPECT_EQ(pool.GetBlockCount(), 0u);
    void* block = pool.Take();
    EXPECT_EQ(pool.GetOverflow(), 1);
    pool.Give(block);
    EXPECT_EQ(pool.GetOverflow(), 0);
}
