/*
 * Drives the events queue in its two modes: listed events replayed from the level's XML, and
 * events generated from weighted templates grouped in stages. A test loads a small level, moves
 * the queue's clock, looks at the due event and steps on with NextEvent. Generated tests replace
 * chance with scripted fractions, each placed between the bounds of the range asked for, so a test
 * must supply them in the order the queue draws. Generated records change owner when handled and
 * can come back through a global pool, and several tests pin that hand-over.
 */
#include "engine/level/ZKEventsQueue.h"

#include "engine/level/ZKGameTime.h"
#include "tests/engine/level/LevelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Ranges = std::vector<std::pair<float, float>>;

class EventsQueueTest : public ::testing::Test {
protected:
    // Clear also deletes the records in the global pool, and the board step is global as well, so
    // neither carries over into the next test.
    void TearDown() override
    {
        mQueue.Clear();
        gBoardFrameSeconds = 0.0f;
    }

    void LoadListed(const std::string& queueXml)
    {
        mQueue.SetMode(ZKEventsQueue::kListedEvents);
        mQueue.Load(ParseElement("<level>" + queueXml + "</level>", "level"));
    }
    void LoadGenerated(const std::string& queueXml)
    {
        mQueue.SetMode(ZKEventsQueue::kGeneratedEvents);
        // The draw source and the mode must be set before Load, because Load already draws the
        // first event. Passing a reference lets the test read back the recorded ranges; a copy
        // would leave mDraws.mRanges empty.
        mQueue.SetRandomDraw(std::ref(mDraws));
        mQueue.Load(ParseElement("<level>" + queueXml + "</level>", "level"));
    }
    // One tick adds the whole board step to the queue's clock, so a single call can cover any
    // span.
    void Advance(float seconds)
    {
        gBoardFrameSeconds = seconds;
        mQueue.Tick();
    }
    // What the board does with an event it handles.
    std::string HandleDue()
    {
        ZKScenarioEvent* event = mQueue.GetDueEvent();
        if (!event)
            return "none";
        const std::string name = event->mEvent;
        const bool generated = mQueue.GetMode() == ZKEventsQueue::kGeneratedEvents;
        // In generated mode NextEvent lets go of the handled record and takes its next one from
        // the pool. The record is therefore given back only after this call; pushed earlier, it
        // could be reused while still pending. Listed records stay with the queue, which needs
        // them for a replay.
        mQueue.NextEvent();
        if (generated)
            gScenarioEventPool.push_back(event);
        return name;
    }

    ZKEventsQueue mQueue;
    ScriptedDraws mDraws;
};

const char* const kListedEvents = R"(<events_queue>
    <time_point time="5" type="client" event="five"><param name="a"/><param/><param name="b"/></time_point>
    <time_point time="2" event="two"/>
    <time_point time="8" type="boss" event="eight"/>
</events_queue>)";

TEST_F(EventsQueueTest, ListedEventsComeDueInListedOrder)
{
    LoadListed(kListedEvents);
    ASSERT_EQ(3u, mQueue.GetEventCount());
    Advance(4.9f);
    EXPECT_EQ("none", HandleDue());
    Advance(0.1f);
    ZKScenarioEvent* first = mQueue.GetDueEvent();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("client", first->mType);
    EXPECT_EQ((Strings{"a", "b"}), first->mParams) << "a param without a name adds nothing";
    EXPECT_EQ("five", HandleDue());
    // Order in the list decides, not time: at 5 s both events are due, but the 2-second one could
    // not come out until the one listed before it was handled.
    EXPECT_EQ("two", HandleDue()) << "the 2-second event waited for the 5-second one";
    EXPECT_EQ(nullptr, mQueue.GetDueEvent()) << "8 s is later than the clock";
    Advance(3.0f);
    EXPECT_FALSE(mQueue.AtEnd());
    EXPECT_EQ("eight", HandleDue());
    EXPECT_TRUE(mQueue.AtEnd());
    EXPECT_EQ("none", HandleDue());
}

TEST_F(EventsQueueTest, ResetReplaysTheListedEventsFromTheStart)
{
    LoadListed(kListedEvents);
    Advance(10.0f);
    while (HandleDue() != "none") {
    }
    EXPECT_TRUE(mQueue.AtEnd());
    // Puts the clock and the position in the list back to the start and keeps the loaded events.
    mQueue.Reset();
    EXPECT_FALSE(mQueue.AtEnd());
    EXPECT_EQ(0.0f, mQueue.GetClock());
    EXPECT_EQ("none", HandleDue());
    Advance(5.0f);
    EXPECT_EQ("five", HandleDue());
}

TEST_F(EventsQueueTest, EventIsDueExactlyWhenTheClockReachesItsTime)
{
    LoadListed(R"(<events_queue><time_point time="0.25" event="e"/></events_queue>)");
    Advance(0.24f);
    EXPECT_EQ(nullptr, mQueue.GetDueEvent());
    // Without the reset the two steps would add up to 0.49 s and the exact boundary would go
    // untested.
    mQueue.Reset();
    Advance(0.25f);
    EXPECT_NE(nullptr, mQueue.GetDueEvent());
}

TEST_F(EventsQueueTest, PlainLevelWithoutEventsQueueIsAtItsEnd)
{
    LoadListed("<objects/>");
    EXPECT_TRUE(mQueue.AtEnd());
    EXPECT_EQ(nullptr, mQueue.GetDueEvent());
    mQueue.NextEvent();
    EXPECT_TRUE(mQueue.AtEnd());
}

// One template whose every draw has a range of its own, so the order of the draws shows.
const char* const kDrawOrderQueue = R"(<events_queue>
  <templates>
    <order_template name="meal">
      <stand prob="1">
        <order_list prob="1"><order name="tea" prob="1"/><order name="cake" prob="3"/></order_list>
        <order_list prob="1"><order name="soup" prob="2"/><order name="pie" prob="3"/></order_list>
      </stand>
      <sit prob="2">
        <order_list prob="1"><order name="wine" prob="7"/></order_list>
      </sit>
    </order_template>
  </templates>
  <stages>
    <stage points="100">
      <time_point_template event="client" type="walk" prob="6" time_min="2" time_max="4" order_template="meal"/>
    </stage>
  </stages>
</events_queue>)";

TEST_F(EventsQueueTest, GenerationDrawsTemplateDelaySitBudgetAndOrdersInOrder)
{
    // template, delay, sit (3 > stand prob 1), stand budget 2, soup-or-pie list, cake, sit
    // budget, wine.
    mDraws.mFractions = {0.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.99f, 0.5f, 0.0f};
    LoadGenerated(kDrawOrderQueue);
    // The upper bounds are sums of weights: 3 is stand 1 plus sit 2, 2 is the two stand lists, 4
    // is tea 1 plus cake 3, and 5 is soup 2 plus pie 3. A fraction of 0.5 in 2 to 4 gives the 3 s
    // delay, 0 of 4 picks tea, and 0.99 of 5 gives 4.95, past soup's 2, so pie. A seated client
    // gets the stand orders first and the sit orders after them.
    EXPECT_EQ((Ranges{{0, 6}, {2, 4}, {0, 3}, {0, 2}, {0, 4}, {0, 5}, {0, 1}, {0, 7}}), mDraws.mRanges);
    const ZKScenarioEvent* event = mQueue.GetDueEvent();
    EXPECT_EQ(nullptr, event) << "due 3 s after the load";
    Advance(3.0f);
    event = mQueue.GetDueEvent();
    ASSERT_NE(nullptr, event);
    EXPECT_EQ("client", event->mEvent);
    EXPECT_EQ("walk", event->mType);
    EXPECT_EQ((Strings{"tea", "pie", "wine"}), event->mParams);
    EXPECT_EQ(100, mQueue.GetStagePoints());
    EXPECT_FALSE(mQueue.AtEnd());
}

TEST_F(EventsQueueTest, NextGeneratedEventIsDueItsDelayAfterTheHandledOne)
{
    // Every draw at the bottom of its range: the delay is time_min, 2 s.
    LoadGenerated(kDrawOrderQueue);
    Advance(7.5f);
    ZKScenarioEvent* handled = mQueue.GetDueEvent();
    ASSERT_NE(nullptr, handled);
    // The event was due at 2 s but is handled at 7.5 s. The next delay counts from the handling,
    // so it is due at 9.5 s; counted from the planned time it would be due at 4 s, already past.
    mQueue.NextEvent();
    EXPECT_EQ(1u, mQueue.GetEventCount()) << "the handled record left the scenario";
    EXPECT_EQ(nullptr, mQueue.GetDueEvent());
    Advance(2.0f);
    ZKScenarioEvent* next = mQueue.GetDueEvent();
    ASSERT_NE(nullptr, next);
    EXPECT_NE(handled, next);

    // A record given back to the pool carries the event after.
    gScenarioEventPool.push_back(handled);
    // The pending record leaves the queue here and is from now on the test's to give back, while
    // the pooled one is refilled and comes due at 9.5 + 2 = 11.5 s.
    mQueue.NextEvent();
    EXPECT_TRUE(gScenarioEventPool.empty());
    Advance(2.0f);
    EXPECT_EQ(handled, mQueue.GetDueEvent());
    gScenarioEventPool.push_back(next);
    mQueue.Reset();
    EXPECT_TRUE(gScenarioEventPool.empty()) << "spare records are deleted at a level start";
}

TEST_F(EventsQueueTest, DrawAtTheTopOfTheWeightsPicksNothing)
{
    // The weights add up to 1 and the draw is 1. A template is picked when the draw lies below the
    // running sum, and 1 is not below 1, so none is.
    mDraws.mFractions = {1.0f};
    LoadGenerated(R"(<events_queue><stages><stage points="10">
        <time_point_template event="a" prob="1" time_min="5" time_max="5"/>
        <time_point_template event="b" prob="0" time_min="5" time_max="5"/>
    </stage></stages></events_queue>)");
    EXPECT_EQ((Ranges{{0, 1}}), mDraws.mRanges) << "no delay is drawn without a template";
    const ZKScenarioEvent* event = mQueue.GetDueEvent();
    ASSERT_NE(nullptr, event) << "the empty event is due at once";
    EXPECT_EQ("", event->mEvent);
    EXPECT_EQ("", event->mType);
    EXPECT_TRUE(event->mParams.empty());
}

TEST_F(EventsQueueTest, ZeroWeightIsNeverPicked)
{
    // A draw of 0 is not below the first running sum of 0 but is below the second, 2. Accepting
    // equality would pick the template of weight 0.
    mDraws.mFractions = {0.0f};
    LoadGenerated(R"(<events_queue><stages><stage points="10">
        <time_point_template event="never" prob="0"/>
        <time_point_template event="always" prob="2"/>
    </stage></stages></events_queue>)");
    ASSERT_NE(nullptr, mQueue.GetDueEvent());
    EXPECT_EQ("always", mQueue.GetDueEvent()->mEvent);
}

TEST_F(EventsQueueTest, SitAndStandDecisions)
{
    struct Case {
        const char* name;
        const char* parts;
        float sitFraction;
        Strings orders;
    };
    // A client sits when the draw, scaled to stand plus sit weight, is above the stand weight.
    // Without a sit element the sum is 1, and a full draw of 1 is not above 1. With stand 0 and
    // sit 1 a draw of 0.01 seats and a draw of 0 does not. A seated client gets the stand orders
    // as well, hence s and t.
    const Case cases[] = {
        {"no sit element never seats", R"(<stand prob="1"><order_list prob="1"><order name="s" prob="1"/></order_list></stand>)",
         1.0f, {"s"}},
        {"stand prob 0 seats any draw above 0",
         R"(<stand prob="0"><order_list prob="1"><order name="s" prob="1"/></order_list></stand>
            <sit prob="1"><order_list prob="1"><order name="t" prob="1"/></order_list></sit>)",
         0.01f, {"s", "t"}},
        {"a draw of 0 stands", R"(<stand prob="0"/><sit prob="1"><order_list prob="1"><order name="t" prob="1"/></order_list></sit>)",
         0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mQueue.Clear();
        // template, delay, sit decision, then budgets of the whole sums and the first order.
        mDraws = ScriptedDraws({0.0f, 0.0f, c.sitFraction, 1.0f, 0.0f, 1.0f, 0.0f});
        LoadGenerated(std::string(R"(<events_queue><templates><order_template name="o">)") + c.parts +
                      R"(</order_template></templates><stages><stage points="1">
                         <time_point_template event="e" prob="1" order_template="o"/></stage></stages></events_queue>)");
        ASSERT_NE(nullptr, mQueue.GetDueEvent());
        EXPECT_EQ(c.orders, mQueue.GetDueEvent()->mParams);
    }
}

TEST_F(EventsQueueTest, StandBudgetBuysOneOrderPerListWhileItLasts)
{
    struct Case {
        float budgetFraction;
        size_t orders;
    };
    // Three lists of weight 1: a budget of 1.5 buys from two of them, a budget of 0 from none.
    for (const Case& c : {Case{0.5f, 2}, Case{0.0f, 0}, Case{1.0f, 3}}) {
        SCOPED_TRACE(c.budgetFraction);
        mQueue.Clear();
        // The third fraction is the sit decision, which is drawn even without a sit element. The
        // budget of 1.5 leaves 0.5 after the first list, and any rest above 0 still buys a whole
        // order, so the second list sells and the third does not. A budget of 3 is used up exactly
        // by the third.
        mDraws = ScriptedDraws({0.0f, 0.0f, 0.0f, c.budgetFraction});
        LoadGenerated(R"(<events_queue><templates><order_template name="o"><stand prob="1">
            <order_list prob="1"><order name="a" prob="1"/></order_list>
            <order_list prob="1"><order name="b" prob="1"/></order_list>
            <order_list prob="1"><order name="c" prob="1"/></order_list>
            </stand></order_template></templates>
            <stages><stage points="1"><time_point_template event="e" prob="1" order_template="o"/></stage></stages>
            </events_queue>)");
        ASSERT_NE(nullptr, mQueue.GetDueEvent());
        EXPECT_EQ(c.orders, mQueue.GetDueEvent()->mParams.size());
    }
}

TEST_F(EventsQueueTest, TemplateTextsCarryOverWhenAbsent)
{
    // template, delay, sit decision, then the whole stand budget.
    mDraws.mFractions = {0.0f, 0.0f, 0.0f, 1.0f};
    // The script ends before the order draw; draws beyond it fall to the bottom of their range,
    // which picks the first order.
    LoadGenerated(R"(<events_queue><templates>
        <order_template name="walk"><stand prob="1"><order_list prob="1"><order name="tea" prob="1"/></order_list></stand></order_template>
        </templates><stages><stage points="1"><time_point_template event="client" type="walk" prob="1"/></stage></stages>
        </events_queue>)");
    ASSERT_NE(nullptr, mQueue.GetDueEvent());
    EXPECT_EQ("walk", mQueue.GetDueEvent()->mType);
    EXPECT_EQ(Strings{"tea"}, mQueue.GetDueEvent()->mParams) << "an absent order_template repeats the type";

    mQueue.Clear();
    LoadGenerated(R"(<events_queue><stages><stage points="1"><time_point_template event="client" prob="1"/></stage></stages>
        </events_queue>)");
    ASSERT_NE(nullptr, mQueue.GetDueEvent());
    EXPECT_EQ("client", mQueue.GetDueEvent()->mType) << "an absent type repeats the event";
}

TEST_F(EventsQueueTest, FirstOrderTemplateOfANameCounts)
{
    DiagnosticCapture diagnostics;
    LoadGenerated(R"(<events_queue><templates>
        <order_template name="o"><stand prob="1"><order_list prob="1"><order name="first" prob="1"/></order_list></stand></order_template>
        <order_template name="o"><stand prob="1"><order_list prob="1"><order name="second" prob="1"/></order_list></stand></order_template>
        </templates><stages><stage points="1"><time_point_template event="e" prob="1" order_template="o"/></stage></stages>
        </events_queue>)");
    ASSERT_NE(nullptr, mQueue.FindOrderTemplate("o"));
    EXPECT_EQ("first", mQueue.FindOrderTemplate("o")->mStand.mLists.at(0).mOrders.at(0).mName);
    EXPECT_TRUE(diagnostics.Contains("'o' is given twice"));
}

TEST_F(EventsQueueTest, ThresholdsGrowByTheLastStepPastTheLastStage)
{
    struct Case {
        const char* stages;
        std::vector<int> thresholds;
    };
    // Listed thresholds are taken as they stand, even falling ones. Past the last stage each
    // advance adds the last step, but at least 1: 250 - 100 gives 150, so 400 and 550 follow. A
    // single stage steps from 0, so 100 leads to 200. From 100 to 50 the step would be -50 and is
    // raised to 1, giving 51.
    const Case cases[] = {
        {R"(<stage points="100"/><stage points="250"/>)", {100, 250, 400, 550}},
        {R"(<stage points="100"/>)", {100, 200, 300}},
        // Thresholds that do not grow would advance a stage on every change of money.
        {R"(<stage points="0"/>)", {0, 1, 2}},
        {R"(<stage points="100"/><stage points="50"/>)", {100, 50, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stages);
        mQueue.Clear();
        LoadGenerated(std::string("<events_queue><stages>") + c.stages + "</stages></events_queue>");
        std::vector<int> seen{mQueue.GetStagePoints()};
        while (seen.size() < c.thresholds.size()) {
            mQueue.AdvanceStage();
            seen.push_back(mQueue.GetStagePoints());
        }
        EXPECT_EQ(c.thresholds, seen);
        EXPECT_EQ(mQueue.GetStageCount() - 1, mQueue.GetCurrentStage()) << "the last stage stays current";
    }
}

TEST_F(EventsQueueTest, ResetStartsOverAtTheFirstStageAndItsThreshold)
{
    // Both events drawn with a delay of 2 s.
    mDraws.mFractions = {0.0f, 0.5f, 0.0f, 0.5f};
    LoadGenerated(R"(<events_queue><stages>
        <stage points="100"><time_point_template event="e" prob="1" time_min="0" time_max="4"/></stage>
        <stage points="250"/></stages></events_queue>)");
    Advance(30.0f);
    std::unique_ptr<ZKScenarioEvent> handled(mQueue.GetDueEvent());
    ASSERT_NE(nullptr, handled);
    // Draws the next event while the first stage is current, because the second stage has no
    // template to draw from. Handled at 30 s with a delay of 2 s, that event is due at 32 s until
    // the reset.
    mQueue.NextEvent();
    mQueue.AdvanceStage();
    mQueue.AdvanceStage();
    EXPECT_EQ(400, mQueue.GetStagePoints());
    // The pending event must survive the reset with its drawn delay. The script is used up by now,
    // so drawing afresh would give a delay of 0 and an event due at once.
    mQueue.Reset();
    EXPECT_EQ(0u, mQueue.GetCurrentStage());
    EXPECT_EQ(100, mQueue.GetStagePoints()) << "a replayed level starts with its first threshold";
    EXPECT_EQ(nullptr, mQueue.GetDueEvent());
    Advance(2.0f);
    EXPECT_NE(nullptr, mQueue.GetDueEvent()) << "the pending event is due its delay after the start, not at 32 s";
}

TEST_F(EventsQueueTest, BrokenStagedScenariosStillRun)
{
    struct Case {
        const char* name;
        const char* level;
        const char* diagnostic;
        bool atEnd;
    };
    // The last field separates the cases without any stage, where the queue is at its end from the
    // start, from damaged stages, which still produce events.
    const Case cases[] = {
        {"no events_queue", "<objects/>", "has no events_queue", true},
        {"no stage", "<events_queue><templates/></events_queue>", "has no stages", true},
        {"unknown order template",
         R"(<events_queue><stages><stage points="5"><time_point_template event="e" prob="1" order_template="x"/></stage></stages></events_queue>)",
         "names no order template ('x')", false},
        {"no stand element",
         R"(<events_queue><templates><order_template name="o"/></templates><stages><stage points="5">
            <time_point_template event="e" prob="1" order_template="o"/></stage></stages></events_queue>)",
         "'o' has no stand element", false},
        {"negative weight", R"(<events_queue><stages><stage points="5"><time_point_template event="e" prob="-3"/></stage></stages></events_queue>)",
         "below 0", false},
        {"all weights zero", R"(<events_queue><stages><stage points="5"><time_point_template event="e" prob="0"/></stage></stages></events_queue>)",
         "no template of a weight above 0", false},
        {"no points", R"(<events_queue><stages><stage/></stages></events_queue>)", "stage 1 has no points", false},
        {"falling thresholds", R"(<events_queue><stages><stage points="9"/><stage points="9"/></stages></events_queue>)",
         "not above the one before", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mQueue.Clear();
        DiagnosticCapture diagnostics;
        mDraws = ScriptedDraws({0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
        LoadGenerated(c.level);
        EXPECT_TRUE(diagnostics.Contains(c.diagnostic)) << diagnostics.mText;
        EXPECT_EQ(c.atEnd, mQueue.AtEnd());
        if (ZKScenarioEvent* event = mQueue.GetDueEvent()) {
            EXPECT_TRUE(event->mParams.empty());
            // Once NextEvent has moved on, the old record belongs to the caller, which may delete
            // it instead of pooling it. Deleting it before the call would leave the queue with a
            // dangling pointer.
            mQueue.NextEvent();
            delete event;
        }
        mQueue.AdvanceStage();
    }
}

TEST_F(EventsQueueTest, ClearForgetsTheLevelAndDeletesEachRecordOnce)
{
    LoadGenerated(kDrawOrderQueue);
    Advance(10.0f);
    ASSERT_NE(nullptr, mQueue.GetDueEvent());
    // A handler that wrongly gave back the pending record as well as a handled one.
    gScenarioEventPool.push_back(mQueue.GetDueEvent());
    gScenarioEventPool.push_back(new ZKScenarioEvent());
    // One record is now reachable both as the pending event and through the pool. Freeing the two
    // places separately would delete it twice, so duplicates must be recognised first.
    mQueue.Clear();
    EXPECT_TRUE(gScenarioEventPool.empty());
    EXPECT_TRUE(mQueue.AtEnd());
    EXPECT_EQ(0u, mQueue.GetStageCount());
    EXPECT_EQ(nullptr, mQueue.FindOrderTemplate("meal"));
    EXPECT_EQ(0.0f, mQueue.GetClock());
    EXPECT_EQ(0, mQueue.GetStagePoints());
}

} // namespace
