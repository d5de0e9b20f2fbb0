/*
 * Checks the delay timers against the global game clock, which the tests set by hand instead of
 * waiting. A timer keeps an expiry on that clock and stays pending while the clock is below it.
 * The clock, the board step and the list of live timers are globals, so the fixture resets the
 * first two around each test.
 */
#include "engine/level/ZKDelayTimer.h"
#include "engine/level/ZKGameTime.h"

#include <gtest/gtest.h>

namespace {

class DelayTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gGameTime = 0.0f;
        gBoardFrameSeconds = 0.01f;
    }
    void TearDown() override
    {
        gGameTime = 0.0f;
        gBoardFrameSeconds = 0.0f;
    }
};

TEST_F(DelayTimerTest, NewTimerIsNotPending)
{
    ZKDelayTimer timer;
    EXPECT_FALSE(timer.IsPending());
    EXPECT_EQ(0.0f, timer.GetExpiry());
}

TEST_F(DelayTimerTest, PendingUntilGameTimeReachesExpiry)
{
    ZKDelayTimer timer;
    gGameTime = 1.0f;
    timer.Start(0.5f);
    EXPECT_TRUE(timer.IsPending());
    gGameTime = 1.49f;
    EXPECT_TRUE(timer.IsPending());
    gGameTime = 1.5f;
    EXPECT_FALSE(timer.IsPending()) << "equal times count as expired";
}

TEST_F(DelayTimerTest, GameTimeAdvancesByTheBoardStep)
{
    for (int i = 0; i < 3; ++i)
        AdvanceGameTime();
    EXPECT_FLOAT_EQ(0.03f, gGameTime);
    gBoardFrameSeconds = 0.0f;
    AdvanceGameTime();
    EXPECT_FLOAT_EQ(0.03f, gGameTime) << "a stopped board leaves the clock standing";
}

TEST_F(DelayTimerTest, ResetGameTimeExpiresEveryLiveTimer)
{
    ZKDelayTimer first;
    ZKDelayTimer second;
    gGameTime = 5.0f;
    first.Start(10.0f);
    second.Start(20.0f);
    // The expiries are 15 and 25, so just putting the clock back to 0 would leave both timers
    // pending; the reset has to expire them too.
    ResetGameTime();
    EXPECT_EQ(0.0f, gGameTime);
    EXPECT_FALSE(first.IsPending());
    EXPECT_FALSE(second.IsPending());
}

TEST_F(DelayTimerTest, TimersListThemselvesNewestFirstAndLeaveWhenDestroyed)
{
    // Counting from the current size keeps the test independent of timers that live elsewhere in
    // the process.
    const size_t before = gDelayTimers.size();
    ZKDelayTimer older;
    {
        ZKDelayTimer newer;
        ASSERT_EQ(before + 2, gDelayTimers.size());
        EXPECT_EQ(&newer, gDelayTimers.front());
        EXPECT_EQ(&older, *std::next(gDelayTimers.begin()));
    }
    EXPECT_EQ(before + 1, gDelayTimers.size());
    EXPECT_EQ(&older, gDelayTimers.front());
}

} // namespace
