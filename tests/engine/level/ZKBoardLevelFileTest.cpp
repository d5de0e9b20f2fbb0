/*
 * Loads level files from the fixtures folder into a board and checks what loading, stepping,
 * clicking, earning money and freeing do. The results are read from two logs, the board's mCalls
 * for hooks and scenario events and TestLevelObject::sCalls for what the objects were told, along
 * with captured diagnostics. A typical test loads a level, makes the board visible, starts it, and
 * then calls Update by hand, one step of game time per call. The logs are cleared between phases
 * so that a comparison covers just the calls of interest.
 */
#include "engine/level/ZKBoard_Game.h"

#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/level/ZKGameTime.h"
#include "engine/level/ZKLevelFile.h"
#include "engine/level/ZKLevelObjectRegistry.h"
#include "platform/framework/PakInterface.h"
#include "platform/framework/WidgetManager.h"
#include "tests/engine/level/LevelTestSupport.h"
#include "tests/engine/level/TestLevelObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A board that writes down its hooks and the scenario events it is offered.
class LevelBoard : public ZKBoard_Game {
public:
    void OnLevelStart() override { mCalls.push_back("start"); }
    void OnLevelEnd() override { mCalls.push_back("end"); }
    void OnLevelStop() override { mCalls.push_back("stop"); }
    void OnLevelFreed() override { mCalls.push_back("freed"); }
    void OnObjectClick(ZKLevelObject* object) override { mCalls.push_back("click " + object->mName); }
    void OnUpdate() override {}
    void OnShutdown() override {}
    void OnMoneyChanged() override {}
    void OnStageAdvanced() override { mCalls.push_back("stage " + std::to_string(mStageNumber)); }
    void OnLevelLoad(const Dom::Node& sceneRoot, const Dom::Node& level) override
    {
        // A word is added only for a node that exists, so "loaded level" means that the level
        // element was read but its scene was not.
        mCalls.push_back(std::string("loaded") + (sceneRoot ? " scene" : "") + (level ? " level" : ""));
    }
    bool HandleScenarioEvent(ZKScenarioEvent* event) override
    {
        std::string text = "event " + event->mEvent;
        for (const std::string& param : event->mParams)
            text += " " + param;
        mCalls.push_back(text);
        // Accepting a generated event takes over its ownership, so it is kept here and deleted
        // with the board. A listed event is not taken over, and neither is a refused one.
        if (mAccept && GetScenario().GetMode() == ZKEventsQueue::kGeneratedEvents)
            mHandedOver.emplace_back(event);
        return mAccept;
    }

    size_t BoardStageCount() const { return mBoardStages.size(); }
    // With at, a wrong index throws and fails the test instead of reading past the end.
    size_t BoardStageObjects(size_t index) const { return mBoardStages.at(index).mObjects.size(); }
    Strings Events() const
    {
        Strings events;
        // Searching backwards from position 0 can match only at the very start, which makes rfind
        // a prefix test.
        std::copy_if(mCalls.begin(), mCalls.end(), std::back_inserter(events),
                     [](const std::string& call) { return call.rfind("event ", 0) == 0; });
        return events;
    }

    // Set to false, this makes the board refuse events.
    bool mAccept = true;
    Strings mCalls;
    std::vector<std::unique_ptr<ZKScenarioEvent>> mHandedOver;
};

class BoardLevelFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clocks are globals and would otherwise carry the time of the test before into this
        // one.
        gGameTime = 0.0f;
        gBoardFrameSeconds = 0.0f;
        // The global pack interface is pointed at a member of the fixture, so the old pointer has
        // to be put back before the fixture goes. The board is made after the swap and destroyed
        // before the swap back.
        mSavedPacks = Sexy::gPakInterface;
        Sexy::gPakInterface = &mPacks;
        mBoard = std::make_unique<LevelBoard>();
    }
    void TearDown() override
    {
        mBoard->FreeLevel();
        mBoard.reset();
        Sexy::gPakInterface = mSavedPacks;
    }

    // Both logs are cleared after the start, so a test that wants to see the calls of the start
    // itself must do these steps by hand.
    void StartVisibleLevel()
    {
        mBoard->SetVisible(true);
        mBoard->StartLevel();
        mBoard->mCalls.clear();
        TestLevelObject::sCalls.clear();
    }
    // Steps the board until it was offered `count` more events; false when that takes too long.
    bool StepUntilEvents(size_t count)
    {
        // Counts from the events already logged, so a test may clear mCalls between two waits. The
        // limit of 1000 steps, about 10 s of game time, turns an event that never comes into a
        // failure instead of an endless loop.
        const size_t wanted = mBoard->Events().size() + count;
        for (int step = 0; step < 1000 && mBoard->Events().size() < wanted; ++step)
            mBoard->Update();
        return mBoard->Events().size() >= wanted;
    }
    static bool Logged(const std::string& call)
    {
        const Strings& calls = TestLevelObject::sCalls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // The "boss" path set is used without a null check, so it has to exist after FreeLevel too,
    // when its merged graph has no points.
    static Strings MergedPoints(const ZKBoard_Game& board)
    {
        Strings names;
        for (const auto& [name, point] : board.GetPathSet("boss")->GetMergedGraph().GetPoints())
            names.push_back(name);
        return names;
    }

    // Declared first and so destroyed last, after the packs and the tables.
    ZKEngine mEngine;
    Sexy::PakInterface mPacks{ZK_TEST_FIXTURES "/level"};
    Sexy::PakInterface* mSavedPacks = nullptr;
    TestLevelObjectTables mTables;
    std::unique_ptr<LevelBoard> mBoard;
};

TEST_F(BoardLevelFileTest, PlainLevelLoadsObjectsSettingsGraphsAndListedEvents)
{
    DiagnosticCapture diagnostics;
    mBoard->LoadLevelFile(3, false);
    EXPECT_EQ(3, mBoard->GetLevelNumber());
    EXPECT_FALSE(mBoard->IsStaged());
    // The four objects load before the first settings are applied. The plant is told that it is
    // unused where the others get their settings, and 'lost', whose class is unknown, leaves no
    // line at all.
    EXPECT_EQ((Strings{"counter Load", "table Load", "piano Load", "plant Load", "counter Apply oak",
                       "table Apply pine", "piano Apply black", "plant SetUsed 0"}),
              TestLevelObject::sCalls);
    EXPECT_TRUE(diagnostics.Contains("'lost' has the unknown class 'armchair'"));
    EXPECT_EQ(0u, mBoard->BoardStageCount()) << "a plain level has no board stages";
    EXPECT_EQ(ZKEventsQueue::kListedEvents, mBoard->GetScenario().GetMode());
    EXPECT_EQ(3u, mBoard->GetScenario().GetEventCount());
    EXPECT_EQ((Strings{"counter", "p1", "p2", "p3", "table"}), MergedPoints(*mBoard));
    EXPECT_EQ(3u, mBoard->GetPathSet("boss")->GetMergedGraph().GetEdges().size()) << "p2-p1 is there already";
    EXPECT_EQ(Strings{"loaded scene level"}, mBoard->mCalls);
}

TEST_F(BoardLevelFileTest, ListedEventsReachTheHandlerOnePerStepOnTheGameClock)
{
    mBoard->LoadLevelFile(3, false);
    StartVisibleLevel();
    // While the board refuses, the same event stays at the front of the list, so both waits end
    // with "first".
    mBoard->mAccept = false;
    ASSERT_TRUE(StepUntilEvents(1));
    ASSERT_TRUE(StepUntilEvents(1));
    EXPECT_EQ((Strings{"event first tea", "event first tea"}), mBoard->Events()) << "a refused event is offered again";
    // The first event is due at 0.05 s. The small margin allows for rounding, since the clock is a
    // sum of float steps.
    EXPECT_GE(gGameTime, 0.05f - 1e-6f);
    mBoard->mAccept = true;
    // One event is offered per step, so two steps bring "first" once more, now accepted, and then
    // "second". The order of the list decides here, although the time of "second" is the earlier
    // one.
    mBoard->mCalls.clear();
    mBoard->Update();
    mBoard->Update();
    EXPECT_EQ((Strings{"event first tea", "event second"}), mBoard->Events())
        << "the earlier time waited, then came one step later";
    ASSERT_TRUE(StepUntilEvents(1));
    EXPECT_GE(gGameTime, 0.1f - 1e-6f);
    // In a plain level, running out of listed events is what finishes it.
    EXPECT_TRUE(mBoard->IsLevelFinished());
    EXPECT_TRUE(Logged("counter Update"));
    EXPECT_FALSE(Logged("plant Update")) << "an object the level does not use is not updated";

    // The level ends 2 s of game time later, switching its objects off.
    TestLevelObject::sCalls.clear();
    // The 2 s take about 200 steps of 0.01 s, so 300 leave room to spare.
    for (int step = 0; step < 300 && mBoard->IsRunningFlagSet(); ++step)
        mBoard->Update();
    EXPECT_FALSE(mBoard->IsRunningFlagSet());
    // Steps taken during the delay log their own Update lines, so just the last three entries are
    // compared. The unused plant is not among them.
    EXPECT_EQ((Strings{"counter SetOn 0", "table SetOn 0", "piano SetOn 0"}),
              Strings(TestLevelObject::sCalls.end() - 3, TestLevelObject::sCalls.end()));
}

TEST_F(BoardLevelFileTest, StagedLevelActivatesStageObjectsAsMoneyReachesTheThresholds)
{
    DiagnosticCapture diagnostics;
    mBoard->LoadLevelFile(3, true);
    EXPECT_TRUE(mBoard->IsStaged());
    EXPECT_EQ(ZKEventsQueue::kGeneratedEvents, mBoard->GetScenario().GetMode());
    ASSERT_EQ(2u, mBoard->BoardStageCount());
    EXPECT_EQ(1u, mBoard->BoardStageObjects(0)) << "names of no object are left out";
    EXPECT_TRUE(diagnostics.Contains("names no object of the scene ('nobody')"));

    // StartVisibleLevel is not used here because it would wipe the SetOn lines that the start is
    // expected to log.
    mBoard->SetVisible(true);
    TestLevelObject::sCalls.clear();
    mBoard->StartLevel();
    // The piano and the plant belong to later stages and stay off for now.
    EXPECT_EQ((Strings{"counter SetOn 1", "table SetOn 1"}), TestLevelObject::sCalls);
    EXPECT_EQ(100, mBoard->GetScenario().GetStagePoints());

    TestLevelObject::sCalls.clear();
    // 300 is past both 100 and 250, but a gain advances one stage at most: the stage becomes 2 and
    // the target shown becomes 250.
    mBoard->AddMoney(300);
    EXPECT_EQ(2, mBoard->GetStageNumber()) << "one stage per gain";
    EXPECT_EQ((Strings{"piano SetOn 1", "piano FireEvent on_add"}), TestLevelObject::sCalls);
    EXPECT_EQ(u"250", ZKEngine::GetKeyTable()->GetText("normal"));
    // A gain of 0 still makes the board compare its money with the target: 300 has reached 250, so
    // stage 3 begins and the target becomes 400.
    mBoard->AddMoney(0);
    EXPECT_EQ(3, mBoard->GetStageNumber());
    EXPECT_EQ(u"400", ZKEngine::GetKeyTable()->GetText("normal"));
    EXPECT_TRUE(Logged("plant FireEvent on_add"));

    // The first event was drawn at the load, from the first stage; the next one from the
    // stage current when the first was handled.
    ASSERT_TRUE(StepUntilEvents(2));
    EXPECT_EQ((Strings{"event client tea", "event group tea"}), mBoard->Events());
    EXPECT_FALSE(mBoard->IsLevelFinished()) << "a staged level never runs out of events";
}

TEST_F(BoardLevelFileTest, ReplayedStagedLevelStartsAtItsFirstThreshold)
{
    mBoard->LoadLevelFile(3, true);
    StartVisibleLevel();
    mBoard->AddMoney(300);
    // Finishing keeps the level loaded, so it can start again without a new load. The 300 had
    // taken it to stage 2 with a target of 250, and both must be undone.
    mBoard->FinishLevel();
    mBoard->StartLevel();
    EXPECT_EQ(1, mBoard->GetStageNumber());
    EXPECT_EQ(100, mBoard->GetScenario().GetStagePoints());
    EXPECT_EQ(u"100", ZKEngine::GetKeyTable()->GetText("normal")) << "texts show the first target again";
}

TEST_F(BoardLevelFileTest, ClickedObjectsHearOfItAtOnceAndReachTheHookInOrderInTheNextStep)
{
    mBoard->LoadLevelFile(3, false);
    StartVisibleLevel();
    mBoard->ClickObject(FindLevelObject("table"));
    mBoard->ClickObject(FindLevelObject("counter"));
    EXPECT_EQ((Strings{"table OnClick", "counter OnClick"}), TestLevelObject::sCalls);
    EXPECT_TRUE(mBoard->mCalls.empty());
    mBoard->Update();
    EXPECT_EQ((Strings{"click table", "click counter"}), mBoard->mCalls);
    mBoard->mCalls.clear();
    // The step before used up the waiting clicks, so a further step must not deliver them again.
    mBoard->Update();
    EXPECT_TRUE(mBoard->mCalls.empty());
}

TEST_F(BoardLevelFileTest, HoverWalkAndLeftPressClickTheHoveredObject)
{
    mBoard->LoadLevelFile(3, false);
    StartVisibleLevel();
    mBoard->MouseMove(50, 50);
    // The unused plant is left out of the walk. The piano and the table still hear that the mouse
    // is not over them after the counter has taken the hover.
    EXPECT_EQ((Strings{"counter MouseOver 1", "counter TakeHover 1", "piano MouseOver 0", "table MouseOver 0"}),
              TestLevelObject::sCalls)
        << "in name order, and no one is asked to take the hover once one has";
    // The check for null lets a missing hovered object fail the assertion instead of crashing the
    // test.
    ASSERT_EQ("counter", mBoard->GetHoveredObject() ? mBoard->GetHoveredObject()->mName : "");

    TestLevelObject::sCalls.clear();
    mBoard->MouseDown(50, 50, 1, 1);
    // No mouse move came before this left press, so the counter is still the hovered object. The
    // press is refused because its own position lies outside the counter.
    mBoard->MouseDown(500, 500, 0, 1);
    EXPECT_TRUE(TestLevelObject::sCalls.empty()) << "no right press, no press beside the object";
    mBoard->MouseDown(50, 50, 0, 1);
    EXPECT_EQ(Strings{"counter OnClick"}, TestLevelObject::sCalls);
    EXPECT_TRUE(mBoard->mCalls.empty());
    mBoard->Update();
    EXPECT_EQ(Strings{"click counter"}, mBoard->mCalls) << "the click reaches the hook in the next step";

    // The counter was the hovered object until now, and (60, 60) would be a new move and press on
    // it. Disabling has to stop both.
    FindLevelObject("counter")->mEnabled = false;
    TestLevelObject::sCalls.clear();
    mBoard->MouseMove(60, 60);
    mBoard->MouseDown(60, 60, 0, 1);
    EXPECT_FALSE(Logged("counter MouseOver 1")) << "a disabled object hears nothing of the mouse";
    EXPECT_FALSE(Logged("counter OnClick"));
}

TEST_F(BoardLevelFileTest, FreeLevelLeavesNothingOfTheLevel)
{
    mBoard->LoadLevelFile(3, true);
    StartVisibleLevel();
    // Makes the counter the hovered object first, so the null check below proves that freeing the
    // level drops the pointer.
    mBoard->MouseMove(50, 50);
    mBoard->FreeLevel();
    EXPECT_TRUE(Logged("counter Unload"));
    // The piano waits for a later stage, so it was never switched on. It still has to be released,
    // since Release is what takes an object out of gObjectRegions.
    EXPECT_FALSE(Logged("piano Unload")) << "inactive objects are not unloaded";
    EXPECT_TRUE(Logged("piano Release"));
    EXPECT_TRUE(gLevelObjects.empty());
    EXPECT_TRUE(gObjectRegions.empty());
    EXPECT_EQ(nullptr, mBoard->GetHoveredObject());
    EXPECT_EQ(0u, mBoard->BoardStageCount());
    EXPECT_TRUE(MergedPoints(*mBoard).empty());
    EXPECT_TRUE(mBoard->GetScenario().AtEnd());
    // Freeing a running level stops it but does not count as reaching its end, so there is no
    // "end" here.
    EXPECT_EQ((Strings{"stop", "freed"}), mBoard->mCalls);
}

TEST_F(BoardLevelFileTest, BrokenLevelFilesGiveADiagnosticAndALevelThatRuns)
{
    struct Case {
        int level;
        bool staged;
        const char* diagnostic;
        size_t events;
        const char* loaded;
    };
    // The failures fall into two groups. With a bad or missing scene the level element is still
    // used, so its one event remains; when the file itself cannot be used there are no events and
    // neither node. The two rows for level 9 show that the staged flag selects another file.
    const Case cases[] = {
        {4, false, "the scene '..\\l3.xml' lies outside the game's folders", 1, "loaded level"},
        {5, false, "'cfg\\l5.xml' could not be read or is not XML", 0, "loaded"},
        {6, false, "'cfg\\l6.xml' has no level element", 0, "loaded"},
        {7, false, "Scene 'cfg\\no_such_scene.xml' of level file 'cfg\\l7.xml' could not be read", 1, "loaded level"},
        {8, false, "'cfg\\l8.xml' names no scene (doc)", 1, "loaded level"},
        {9, false, "'cfg\\l9.xml' could not be read", 0, "loaded"},
        {9, true, "'cfg\\e9.xml' could not be read", 0, "loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagnostic);
        DiagnosticCapture diagnostics;
        mBoard->mCalls.clear();
        // The same board goes through the cases, so each load also has to clear away the broken
        // level before it.
        mBoard->LoadLevelFile(c.level, c.staged);
        EXPECT_TRUE(diagnostics.Contains(c.diagnostic)) << diagnostics.mText;
        EXPECT_EQ(c.level, mBoard->GetLevelNumber());
        EXPECT_TRUE(gLevelObjects.empty());
        EXPECT_EQ(c.events, mBoard->GetScenario().GetEventCount());
        // Loading first frees the level of the previous case, which can call hooks of its own, so
        // just the last call is compared.
        EXPECT_EQ(c.loaded, mBoard->mCalls.back());
        StartVisibleLevel();
        mBoard->AddMoney(50);
        EXPECT_EQ(1, mBoard->GetStageNumber()) << "no thresholds without stages";
        // 400 steps are about 4 s of game time, enough for the one event and the 2 s delay. A
        // level without events is finished from the start and has just the delay to wait.
        for (int step = 0; step < 400 && mBoard->IsRunningFlagSet(); ++step)
            mBoard->Update();
        EXPECT_FALSE(mBoard->IsRunningFlagSet()) << "the level ran and ended";
    }
}

TEST_F(BoardLevelFileTest, LevelNumberZeroLoadsNothing)
{
    mBoard->LoadLevelFile(3, false);
    // Created after the first load, so that load's own diagnostics cannot satisfy the check.
    DiagnosticCapture diagnostics;
    mBoard->LoadLevelFile(0, false);
    EXPECT_TRUE(diagnostics.Contains("level numbers start at 1"));
    EXPECT_EQ(0, mBoard->GetLevelNumber());
    EXPECT_TRUE(gLevelObjects.empty()) << "the level before was freed";
}

TEST(LevelFileNames, StagedAndPlainFilesAndSafeScenePaths)
{
    EXPECT_EQ("cfg\\e3.xml", ZKLevelFile::FileName(3, true));
    EXPECT_EQ("cfg\\l3.xml", ZKLevelFile::FileName(3, false));
    // Two dots are refused when they form a whole part of the path, with either kind of slash, but
    // pass inside a name as in "a..b.xml". A leading slash, a drive letter and an empty path are
    // refused as well.
    const std::pair<const char*, bool> paths[] = {
        {"cfg\\scene.xml", true}, {"cfg/a..b.xml", true}, {"..\\scene.xml", false}, {"cfg/../../x.xml", false},
        {"cfg\\..", false},       {"/etc/x.xml", false},  {"\\x.xml", false},       {"C:\\x.xml", false},
        {"", false},
    };
    for (const auto& [path, safe] : paths)
        EXPECT_EQ(safe, ZKLevelFile::IsSafeScenePath(path)) << path;
}

} // namespace
