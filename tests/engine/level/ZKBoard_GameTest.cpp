/*
 * Checks the board's own rules for running, finishing, money and stages without reading a level
 * file. RecordingBoard logs the hooks in order and lets a test set the level number, the stages
 * and the finished state directly. Tests drive the board with Update, StartLevel, FinishLevel and
 * FreeLevel, then compare the log with the global clocks and the board's state. The fixture resets
 * those globals before each test, because they outlive the board.
 */
#include "engine/level/ZKBoard_Game.h"

#include "engine/core/GameSeam.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKScriptWork.h"
#include "engine/core/ZKTextTable.h"
#include "engine/level/ZKGameTime.h"
#include "platform/framework/WidgetManager.h"
#include "engine/support/GameSeamDoubles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A board that writes down every hook it is given, in order.
class RecordingBoard : public ZKBoard_Game {
public:
    void OnLevelStart() override { mCalls.push_back("start"); }
    void OnLevelEnd() override { mCalls.push_back("end"); }
    void OnLevelStop() override { mCalls.push_back("stop"); }
    // The busy flag is noted at the moment of the call, since it is back to false by the time a
    // test can look at it.
    void OnLevelFreed() override { mCalls.push_back(gScriptBusy ? "freed busy" : "freed"); }
    void OnObjectClick(ZKLevelObject* object) override { mCalls.push_back("click"); }
    void OnUpdate() override { mCalls.push_back("update"); }
    void OnShutdown() override { mCalls.push_back(gScriptBusy ? "shutdown busy" : "shutdown"); }
    void OnMoneyChanged() override { mCalls.push_back("money " + std::to_string(mMoney)); }
    void OnStageAdvanced() override { mCalls.push_back("stage " + std::to_string(mStageNumber)); }
    // Replaces the board's own answer, so a test decides when the level is finished.
    bool IsLevelFinished() override { return mFinished; }

    // Sets just the two fields that the tests here depend on. No objects or stages are created,
    // but a level number other than 0 is enough for FreeLevel to do its work.
    void LoadPretendLevel(int number, bool staged)
    {
        mLevelNumber = number;
        mStaged = staged;
    }
    void AddBoardStage(int num) { mBoardStages.push_back({num, {}}); }
    // This is an index into the board's stages, not a stage number.
    size_t NextBoardStage() const { return mNextBoardStage; }
    int CountOf(const std::string& call) const
    {
        return static_cast<int>(std::count(mCalls.begin(), mCalls.end(), call));
    }

    bool mFinished = false;
    std::vector<std::string> mCalls;
};

class BoardGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gGameTime = 0.0f;
        gBoardFrameSeconds = 0.0f;
        gGameSeamRecord.Reset();
        mBoard = new RecordingBoard();
    }
    void TearDown() override
    {
        // OnLevelLoaded puts the board into the widget manager, which lives longer than the board.
        // It must be taken out before the delete, or the manager would keep a pointer to a deleted
        // widget.
        if (mEngine.mWidgetManager->HasWidget(mBoard))
            mEngine.mWidgetManager->RemoveWidget(mBoard);
        delete mBoard;
        gGameSeamRecord.Reset();
    }

    // A started level on a visible board, with the start's own hooks forgotten.
    void StartVisibleLevel()
    {
        mBoard->SetVisible(true);
        mBoard->StartLevel();
        mBoard->mCalls.clear();
    }

    ZKEngine mEngine;
    RecordingBoard* mBoard = nullptr;
};

TEST_F(BoardGameTest, BoardIsTheOneGameBoardAndCoversTheScreen)
{
    EXPECT_EQ(mBoard, gGameBoard);
    EXPECT_EQ(mEngine.mWidth, mBoard->mWidth);
    EXPECT_EQ(mEngine.mHeight, mBoard->mHeight);
    delete mBoard;
    EXPECT_EQ(nullptr, gGameBoard);
    // TearDown looks the board up and deletes it, so mBoard must point to a live one again.
    mBoard = new RecordingBoard();
}

TEST_F(BoardGameTest, RunningStepAdvancesClocksByTheUpdatePeriod)
{
    StartVisibleLevel();
    mBoard->Update();
    EXPECT_EQ(0.01f, gBoardFrameSeconds);
    // An exact comparison works here because the clock starts at 0, so the first step adds no
    // rounding.
    EXPECT_EQ(0.01f, gGameTime);
    EXPECT_EQ(std::vector<std::string>{"update"}, mBoard->mCalls);
}

TEST_F(BoardGameTest, ClocksStandStillWhileTheBoardCannotRun)
{
    struct Case {
        const char* name;
        bool visible;
        bool active;
        bool started;
    };
    // A row breaks just one of the three conditions for running, so none of them can hide behind
    // another.
    const Case cases[] = {
        {"hidden board", false, true, true},
        {"inactive application", true, false, true},
        {"no level started", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gGameTime = 0.5f;
        // A value other than 0 shows that Update itself clears the frame time.
        gBoardFrameSeconds = 0.01f;
        mBoard->SetVisible(c.visible);
        mEngine.mActive = c.active;
        if (c.started)
            mBoard->StartLevel();
        else
            mBoard->FinishLevel();
        // Set again because StartLevel puts the game clock back to 0.
        gGameTime = 0.5f;
        mBoard->mCalls.clear();
        mBoard->Update();
        EXPECT_FALSE(mBoard->IsRunning());
        EXPECT_EQ(0.0f, gBoardFrameSeconds);
        EXPECT_EQ(0.5f, gGameTime);
        EXPECT_TRUE(mBoard->mCalls.empty());
    }
    mEngine.mActive = true;
}

TEST_F(BoardGameTest, FinishedLevelEndsAfterTwoSecondsOfGameTime)
{
    StartVisibleLevel();
    mBoard->mFinished = true;
    // This step notices that the level is finished and begins the delay, so the expiry is worked
    // out after it and the step count starts at 1.
    mBoard->Update();
    ASSERT_TRUE(mBoard->IsFinishPending());
    const float expiry = gGameTime + ZKBoard_Game::kFinishDelaySeconds;
    int steps = 1;
    while (mBoard->IsRunning() && steps < 1000) {
        // The time before the last step must still lie below the expiry and the time after it must
        // not, which pins the end to the first step that reaches it.
        const float before = gGameTime;
        mBoard->Update();
        ++steps;
        if (mBoard->IsRunning()) {
            EXPECT_LT(gGameTime, expiry) << "still running although the delay is over";
        } else {
            EXPECT_LT(before, expiry);
            EXPECT_GE(gGameTime, expiry) << "ended before the delay was over";
        }
    }
    // 2 s at 0.01 s per step make 200 steps, plus the one that began the delay. Summing floats can
    // shift the end by a step either way.
    EXPECT_NEAR(201, steps, 1);
    // The level keeps running its steps during the delay, then stops and ends once.
    EXPECT_EQ(steps, mBoard->CountOf("update"));
    EXPECT_EQ(1, mBoard->CountOf("stop"));
    EXPECT_EQ(1, mBoard->CountOf("end"));
    EXPECT_EQ("end", mBoard->mCalls.back());
    mBoard->Update();
    EXPECT_EQ(1, mBoard->CountOf("end")) << "a finished level does not end twice";
}

TEST_F(BoardGameTest, StartLevelResetsTheLevelThenStartsRunning)
{
    StartVisibleLevel();
    // Leaves money, a later stage, a pending finish and a moved clock behind, so the checks below
    // cannot pass on values that were never changed.
    mBoard->AddMoney(40);
    mBoard->AdvanceStage();
    mBoard->mFinished = true;
    mBoard->Update();
    ZKDelayTimer other;
    // 100 s is far more than this test runs, so the timer cannot have expired by itself.
    other.Start(100.0f);
    mBoard->mCalls.clear();

    mBoard->StartLevel();
    // Restarting a running level calls neither "stop" nor "end", and going back to stage 1 is not
    // reported as a stage advance.
    EXPECT_EQ((std::vector<std::string>{"money 0", "start"}), mBoard->mCalls);
    EXPECT_TRUE(mBoard->IsRunningFlagSet());
    EXPECT_FALSE(mBoard->IsFinishPending());
    EXPECT_EQ(0, mBoard->GetMoney());
    EXPECT_EQ(1, mBoard->GetStageNumber());
    EXPECT_EQ(0.0f, gGameTime);
    EXPECT_EQ(0.0f, gBoardFrameSeconds);
    EXPECT_FALSE(other.IsPending()) << "a level start expires every delay timer";
}

TEST_F(BoardGameTest, FinishAndFreeCallOnlyTheHooksTheirStateCallsFor)
{
    mBoard->FinishLevel();
    EXPECT_EQ(std::vector<std::string>{"end"}, mBoard->mCalls) << "not running: only the end";

    mBoard->mCalls.clear();
    mBoard->FreeLevel();
    EXPECT_TRUE(mBoard->mCalls.empty()) << "no level file loaded: nothing at all";

    // The number 3 makes the board count as loaded. With 0, as just above, FreeLevel returns
    // without calling a hook.
    mBoard->LoadPretendLevel(3, false);
    StartVisibleLevel();
    mBoard->FreeLevel();
    EXPECT_EQ((std::vector<std::string>{"stop", "freed"}), mBoard->mCalls);
    EXPECT_EQ(0, mBoard->GetLevelNumber());
    EXPECT_FALSE(mBoard->IsRunningFlagSet());
}

TEST_F(BoardGameTest, MoneyNeverGoesBelowZeroAndStagedLevelsNeverLoseIt)
{
    struct Case {
        bool staged;
        int start;
        int amount;
        int expected;
    };
    // A plain level cuts 3 - 5 = -2 off at 0, while a staged level ignores the loss and keeps 3.
    // In the last row 5 plus the largest int would overflow, so the sum stays at that maximum. The
    // money hook is called even when the amount does not change.
    const Case cases[] = {
        {false, 3, -5, 0},
        {true, 3, -5, 3},
        {false, 3, 4, 7},
        {true, 3, 4, 7},
        {false, 10, -4, 6},
        {false, 5, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "staged " << c.staged << " " << c.start << " + " << c.amount);
        mBoard->LoadPretendLevel(1, c.staged);
        // Starting puts the money back to 0, so the next call gives exactly the starting amount of
        // the row.
        mBoard->StartLevel();
        mBoard->AddMoney(c.start);
        mBoard->mCalls.clear();
        EXPECT_EQ(c.expected, mBoard->AddMoney(c.amount));
        EXPECT_EQ(c.expected, mBoard->GetMoney());
        EXPECT_EQ(std::vector<std::string>{"money " + std::to_string(c.expected)}, mBoard->mCalls);
        const std::string shown = std::to_string(c.expected);
        // The digits are plain ASCII, so copying them one by one into 16-bit characters gives the
        // right text.
        EXPECT_EQ(std::u16string(shown.begin(), shown.end()), ZKEngine::GetKeyTable()->GetText("money"));
    }
}

TEST_F(BoardGameTest, StageOutOfSequenceHoldsBackTheStagesAfterIt)
{
    // The index moves on only when the new stage number equals that of the entry it points to.
    // Stage 2 matches entry 0 and moves it to 1; stage 3 meets the 4 there and waits; stage 4
    // matches and moves it to 2. The entry for stage 3 then never matches, since stage numbers
    // only grow.
    mBoard->AddBoardStage(2);
    mBoard->AddBoardStage(4);
    mBoard->AddBoardStage(3);
    StartVisibleLevel();
    mBoard->AdvanceStage();
    EXPECT_EQ(2, mBoard->GetStageNumber());
    EXPECT_EQ(1u, mBoard->NextBoardStage());
    mBoard->AdvanceStage();
    EXPECT_EQ(1u, mBoard->NextBoardStage()) << "stage 3 is not the next board stage's number";
    mBoard->AdvanceStage();
    EXPECT_EQ(2u, mBoard->NextBoardStage());
    mBoard->AdvanceStage();
    EXPECT_EQ(2u, mBoard->NextBoardStage()) << "stage 3 was passed before it was reached";
    EXPECT_EQ((std::vector<std::string>{"stage 2", "stage 3", "stage 4", "stage 5"}), mBoard->mCalls);
}

TEST_F(BoardGameTest, PressOnTheBareBoardIsNotHandedToTheScript)
{
    gGameSeamRecord.board = mBoard;
    // The level has to be running, or the silence could come from a stopped board.
    StartVisibleLevel();
    for (int button = 0; button < 3; ++button)
        mBoard->MouseDown(5, 5, button, 1);
    mBoard->MouseDrag(6, 6);
    EXPECT_TRUE(gGameSeamRecord.calls.empty());
}

TEST_F(BoardGameTest, ShutdownFreesTheLevelWithTheBusyFlagSet)
{
    mBoard->LoadPretendLevel(2, false);
    mBoard->Shutdown();
    // The level is freed while the flag is set, and the shutdown hook follows after it has been
    // cleared.
    EXPECT_EQ((std::vector<std::string>{"freed busy", "shutdown"}), mBoard->mCalls);
    EXPECT_FALSE(gScriptBusy);

    // Script work still running elsewhere keeps the flag set through the shutdown.
    BeginScriptWork();
    mBoard->LoadPretendLevel(2, false);
    mBoard->Shutdown();
    EXPECT_TRUE(gScriptBusy);
    // Matches the begin above; without it the flag would stay set for the tests that follow.
    EndScriptWork();
    EXPECT_FALSE(gScriptBusy);
}

TEST_F(BoardGameTest, LevelLoadedAttachesShowsAndStartsTheBoard)
{
    // These flags start out opposite to the values expected below, so the checks show that
    // OnLevelLoaded changed them.
    mBoard->mLevelLoading = true;
    mEngine.mLoadingThreadCompleted = false;
    mEngine.mLoadingThrottle = true;
    mBoard->OnLevelLoaded();
    EXPECT_TRUE(mEngine.mWidgetManager->HasWidget(mBoard));
    EXPECT_TRUE(mBoard->mVisible);
    EXPECT_EQ(mBoard, mEngine.mWidgetManager->GetFocusWidget());
    // Running needs a visible board, an active application and a started level, so this fails if
    // the board was merely attached.
    EXPECT_TRUE(mBoard->IsRunning());
    EXPECT_FALSE(mBoard->mLevelLoading);
    EXPECT_TRUE(mEngine.mLoadingThreadCompleted);
    EXPECT_FALSE(mEngine.mLoadingThrottle);
    EXPECT_EQ((std::vector<std::string>{"money 0", "start"}), mBoard->mCalls);
}

} // namespace
