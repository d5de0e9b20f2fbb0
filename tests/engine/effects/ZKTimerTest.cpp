/*
 * Moves timers through their timelines and checks which controls get called, how often and with
 * what progress value. An effect owns the timers; each test makes one, attaches point or range
 * controls that call Record, and then steps either the whole effect or the timer alone. Points
 * fire when a step crosses their time, while ranges report an enter, the progress inside and a
 * leave. The calls collect in one global list that is emptied before each test.
 */
#include "engine/effects/ZKTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/effects/ZKEffect.h"

namespace {

struct Call {
    int32_t id;
    float t;
};

// Global because a control holds a plain function pointer, which can't carry the fixture along.
std::vector<Call> gCalls;

int32_t Record(ZKControlEvent* event)
{
    gCalls.push_back({event->id, event->t});
    return 1;
}

class ZKTimerTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }

    // Each call takes a new index, so one test can make several timers. They stay in mEffect,
    // which is why the returned pointer is not to be deleted.
    ZKTimer* MakeTimer(float length, int32_t direction, int32_t type, bool noCatchUp = false)
    {
        const int32_t index = mNextIndex++;
        mEffect.AddTimer(index);
        ZKTimer* timer = mEffect.GetTimer(index);
        ZKTimerParams params;
        // The flags name the fields that are filled in.
        params.flags = ZKTimerParams::kLength | ZKTimerParams::kDirection | ZKTimerParams::kType;
        params.noCatchUp = noCatchUp ? 1 : 0;
        params.length = length;
        params.direction = direction;
        params.type = type;
        params.active = true;
        timer->SetParams(params);
        return timer;
    }

    void AddControl(ZKTimer* timer, int32_t type, int32_t id, float start, float end = 0.0f)
    {
        ZKTimerControl control;
        // Without the kFunctionValid bit AddControl stores a null function and the control stays
        // silent.
        control.type = type | ZKTimerControl::kFunctionValid;
        control.id = id;
        control.startTime = start;
        control.endTime = end;
        control.function = Record;
        control.owner = &mEffect;
        control.active = true;
        timer->AddControl(control);
    }

    // Steps the way widgets do: the effect, with the game's fixed step.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            mEffect.Update(0.01f);
    }

    ZKEffect mEffect;
    int32_t mNextIndex = 0;
};

// 0.01f is slightly less than 0.01, so 50 steps add up to just under 0.5. Step 51 crosses the
// point and reports the position reached, 0.51, not the point's own time.
TEST_F(ZKTimerTest, PointAtHalfFiresAtStep51WithTheNewPosition)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeUsual);
    AddControl(timer, ZKTimerControl::kPoint, 7, 0.5f);
    Steps(50);
    EXPECT_TRUE(gCalls.empty());
    Steps(1);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].id, 7);
    EXPECT_NEAR(gCalls[0].t, 0.51f, 1e-5);
    // Runs on past the end of the timeline to show that a point fires once per pass.
    Steps(60);
    EXPECT_EQ(gCalls.size(), 1u);
}

// A step includes the position it starts from: the zero step covers 0 to 0, the first real one 0
// to 0.01, and both contain the point. The second starts at 0.01 and no longer does.
TEST_F(ZKTimerTest, PointAtStartFiresInTheZeroStepAndAgainInTheFirstStep)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeUsual);
    AddControl(timer, ZKTimerControl::kPoint, 1, 0.0f);
    timer->Reset();
    timer->SetActive(true);
    mEffect.Update(0.0f);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].t, 0.0f);
    Steps(1);
    EXPECT_EQ(gCalls.size(), 2u);
    Steps(1);
    EXPECT_EQ(gCalls.size(), 2u);
}

// Enter, then inside calls with progress moving from the entered end to the other, then leave.
void ExpectRangeCalls(const std::vector<Call>& calls, float enter, float leave)
{
    // Enter, leave and at least one call between them.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().t, enter);
    EXPECT_EQ(calls.back().t, leave);
    const bool rising = leave > enter;
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_GT(calls[i].t, 0.0f);
        EXPECT_LE(calls[i].t, 1.0f);
        // The first inside call is not compared with the enter call, only with the limits above.
        if (i > 1) {
            if (rising)
                EXPECT_GT(calls[i].t, calls[i - 1].t);
            else
                EXPECT_LT(calls[i].t, calls[i - 1].t);
        }
    }
}

TEST_F(ZKTimerTest, RangeForwardEntersRisesAndLeavesOnce)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeUsual);
    AddControl(timer, ZKTimerControl::kRange, 2, 0.2f, 0.4f);
    Steps(100);
    ExpectRangeCalls(gCalls, 0.0f, 1.0f);
}

TEST_F(ZKTimerTest, RangeBackwardEntersAtOneFallsAndLeavesAtZero)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kBackward, ZKTimer::kTypeUsual);
    // A backward timer starts at its full length.
    EXPECT_EQ(timer->GetPosition(), 1.0);
    AddControl(timer, ZKTimerControl::kRange, 2, 0.2f, 0.4f);
    Steps(100);
    // Progress belongs to the place in the range, not to the time spent there: coming from above
    // it starts at 1 at 0.4 and falls to 0 at 0.2.
    ExpectRangeCalls(gCalls, 1.0f, 0.0f);
}

TEST_F(ZKTimerTest, StepOverTheWholeRangeGivesEnterAndLeaveOnly)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeUsual);
    AddControl(timer, ZKTimerControl::kRange, 2, 0.2f, 0.4f);
    timer->Advance(0.1);
    // Goes from 0.1 to 0.5 in one move, past both ends of the range, so there is no position
    // inside to report.
    timer->Advance(0.4);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].t, 0.0f);
    EXPECT_EQ(gCalls[1].t, 1.0f);
}

TEST_F(ZKTimerTest, RestartInsideARangeEntersItAgain)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeUsual);
    AddControl(timer, ZKTimerControl::kRange, 2, 0.0f, 0.5f);
    Steps(10);
    timer->SetActive(false);
    timer->Reset();
    // Emptied after the reset, so only the calls of the new run count: one enter and one inside
    // call from a single step.
    gCalls.clear();
    timer->SetActive(true);
    Steps(1);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].t, 0.0f);
}

TEST_F(ZKTimerTest, CycleWrapsAndRunsTheStartInASecondPass)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeCycle);
    AddControl(timer, ZKTimerControl::kPoint, 1, 1.0f);
    AddControl(timer, ZKTimerControl::kPoint, 2, 0.002f);
    timer->Advance(0.995);
    // The way to 0.995 has already passed the point at 0.002, and that call is not wanted below.
    gCalls.clear();
    Steps(1);
    // 0.995 + 0.01 = 1.005 wraps to 0.005. The step is run as two passes, up to 1.0 and then from
    // 0 to 0.005, so the end point fires before the start point and reports exactly 1.0.
    EXPECT_NEAR(timer->GetPosition(), 0.005, 1e-6);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].id, 1);
    EXPECT_EQ(gCalls[0].t, 1.0f);
    EXPECT_EQ(gCalls[1].id, 2);
    EXPECT_FALSE(timer->IsFinished());
}

TEST_F(ZKTimerTest, PingPongTurnsAtBothEnds)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypePingPong);
    timer->Advance(0.995);
    Steps(1);
    // 0.995 + 0.01 = 1.005 goes 0.005 beyond the end and comes back by as much, to 0.995; from
    // then on the timer runs backwards.
    EXPECT_NEAR(timer->GetPosition(), 0.995, 1e-6);
    Steps(1);
    EXPECT_NEAR(timer->GetPosition(), 0.985, 1e-6);
    // Advance takes a distance and the timer's current direction decides the sign: 0.985 - 0.98 =
    // 0.005.
    timer->Advance(0.98);
    Steps(1);  // 0.005 - 0.01 reflects at 0
    EXPECT_NEAR(timer->GetPosition(), 0.005, 1e-6);
    Steps(1);
    EXPECT_NEAR(timer->GetPosition(), 0.015, 1e-6);
}

TEST_F(ZKTimerTest, UsualFinishesAtItsEndWithTheRangeLeaveCall)
{
    ZKTimer* timer = MakeTimer(0.5f, ZKTimer::kForward, ZKTimer::kTypeUsual);
    // The range ends together with the timeline, so no later position could trigger its leave
    // call; finishing has to do it.
    AddControl(timer, ZKTimerControl::kRange, 3, 0.25f, 0.5f);
    Steps(60);
    EXPECT_TRUE(timer->IsFinished());
    // Finished and inactive are separate states: the timer stays active, but further steps neither
    // move it nor call anything.
    EXPECT_TRUE(timer->IsActive());
    EXPECT_EQ(gCalls.back().t, 1.0f);
    const double position = timer->GetPosition();
    const size_t calls = gCalls.size();
    Steps(10);
    EXPECT_EQ(timer->GetPosition(), position);
    EXPECT_EQ(gCalls.size(), calls);
}

TEST_F(ZKTimerTest, LongStepRunsEveryWholeCycleUnlessNoCatchUp)
{
    struct Case {
        bool noCatchUp;
        size_t fired;
    };
    for (const Case c : {Case{false, 3u}, Case{true, 1u}}) {
        gCalls.clear();
        ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeCycle, c.noCatchUp);
        AddControl(timer, ZKTimerControl::kPoint, 1, 0.25f);
        timer->Update(0.0);  // clears the restart that SetParams leaves
        // 2.5 covers 0 to 1, 0 to 1 and 0 to 0.5, which crosses 0.25 three times. Without catch-up
        // only one crossing is reported, yet the position ends at 0.5 either way. Updating the
        // timer directly leaves the one from the previous round alone.
        timer->Update(2.5);
        EXPECT_EQ(gCalls.size(), c.fired) << "no catch-up " << c.noCatchUp;
        EXPECT_NEAR(timer->GetPosition(), 0.5, 1e-9);
    }
}

TEST_F(ZKTimerTest, EndlessTimelineRunsAndAdvancesByTheStep)
{
    ZKTimer* timer = MakeTimer(ZKTimer::kEndless, ZKTimer::kForward, ZKTimer::kTypeUsual);
    ASSERT_TRUE(timer->IsActive());
    AddControl(timer, ZKTimerControl::kPoint, 1, 25.0f);
    timer->Update(0.0);
    for (int i = 0; i < 4; ++i)
        timer->Update(10.0);
    // Whole tens add up without rounding, so the comparison can be exact. The point at 25 fires in
    // the third update, from 20 to 30.
    EXPECT_EQ(timer->GetPosition(), 40.0);
    EXPECT_FALSE(timer->IsFinished());
    EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(ZKTimerTest, TimelineWithoutALengthStaysInactive)
{
    for (const float length : {0.0f, -0.5f}) {
        ZKTimer* timer = MakeTimer(length, ZKTimer::kForward, ZKTimer::kTypeUsual);
        EXPECT_FALSE(timer->IsActive()) << length;
        // Switching it on by hand must not help either, as there is no timeline to run.
        timer->SetActive(true);
        EXPECT_FALSE(timer->IsActive()) << length;
    }
}

TEST_F(ZKTimerTest, ControlsWithoutAValidTypeOrFunctionCallNothing)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kForward, ZKTimer::kTypeUsual);
    // Has a valid function but neither the point nor the range kind, the reverse of the control
    // below.
    AddControl(timer, 0, 1, 0.1f);
    ZKTimerControl noFunction;
    noFunction.type = ZKTimerControl::kPoint;  // function not marked valid
    noFunction.function = Record;
    noFunction.startTime = 0.1f;
    noFunction.active = true;
    timer->AddControl(noFunction);
    EXPECT_EQ(timer->GetControls().back().function, nullptr);
    Steps(20);
    EXPECT_TRUE(gCalls.empty());
}

// Even a point at 0, which a moving timer would fire at once, stays silent.
TEST_F(ZKTimerTest, TimelineWithoutDirectionDoesNotMove)
{
    ZKTimer* timer = MakeTimer(1.0f, ZKTimer::kDirectionNone, ZKTimer::kTypeCycle);
    AddControl(timer, ZKTimerControl::kPoint, 1, 0.0f);
    Steps(5);
    EXPECT_EQ(timer->GetPosition(), 0.0);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(ZKTimerTest, BuildEffectTimersGivesEachTimerItsOwnControls)
{
    ZKTimerEntry entries[2];
    for (int i = 0; i < 2; ++i) {
        entries[i].index = 10 + i;
        entries[i].params.flags = ZKTimerParams::kLength | ZKTimerParams::kDirection | ZKTimerParams::kType;
        entries[i].params.length = 1.0f;
        entries[i].params.direction = ZKTimer::kForward;
        entries[i].params.type = ZKTimer::kTypeUsual;
        entries[i].params.active = true;
    }
    ZKTimerControl controls[3];
    for (int i = 0; i < 3; ++i) {
        controls[i].type = ZKTimerControl::kPoint;
        controls[i].id = i;
    }
    // The controls lie in one flat array and the counts divide it in order: timer 10 takes the
    // first, timer 11 the next two, so its list begins with id 1.
    const int32_t counts[] = {1, 2};
    BuildEffectTimers(&mEffect, entries, counts, controls);
    ASSERT_NE(mEffect.GetTimer(11), nullptr);
    ASSERT_EQ(mEffect.GetTimer(10)->GetControls().size(), 1u);
    ASSERT_EQ(mEffect.GetTimer(11)->GetControls().size(), 2u);
    EXPECT_EQ(mEffect.GetTimer(11)->GetControls()[0].id, 1);
    EXPECT_TRUE(mEffect.GetTimer(11)->IsActive());
}

} // namespace
