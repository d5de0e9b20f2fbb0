#include "engine/core/ZKEngine.h"
#include "engine/level/ZKBoard_Game.h"
#include "engine/support/QuietBoard.h"
#include "platform/framework/HeadlessPresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// A board whose level load the test drives; it notes when the engine completes it.
class LoadingBoard : public QuietBoard {
public:
    void OnLevelLoaded() override
    {
        ++mCompletions;
        mUpdatesAtCompletion = GetEngine()->mUpdateCount;
        mLevelLoading = false;
    }

    int mCompletions = 0;
    int mUpdatesAtCompletion = -1;
};

class ZKEngineLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        mEngine.SetPresenter(std::make_unique<Sexy::HeadlessPresenter>());
        mEngine.Init();
    }
    // The engine works from its executable's folder; the other tests keep theirs.
    void TearDown() override { std::filesystem::current_path(mStartFolder); }

    void Passes(int count)
    {
        bool updated = false;
        for (int i = 0; i < count; ++i)
            mEngine.UpdateAppStep(&updated);
    }

    std::filesystem::path mStartFolder = std::filesystem::current_path();
    ZKEngine mEngine;
};

TEST_F(ZKEngineLoop, ALevelLoadCompletesOnTheFirstPassAfterItsThreadIsReadyBeforeThatPassUpdates)
{
    LoadingBoard board;
    // A level load under way: the board waits, the flag is clear until the level thread ends.
    board.mLevelLoading = true;
    mEngine.mLoadingThreadCompleted = false;
    Passes(20);
    EXPECT_EQ(board.mCompletions, 0);

    mEngine.mLoadingThreadCompleted = true;
    const int updatesBefore = mEngine.mUpdateCount;
    Passes(1);
    EXPECT_EQ(board.mCompletions, 1);
    EXPECT_EQ(board.mUpdatesAtCompletion, updatesBefore);

    Passes(20);
    EXPECT_EQ(board.mCompletions, 1);
}

TEST_F(ZKEngineLoop, TheReadyFlagAloneCompletesNothing)
{
    LoadingBoard board;
    mEngine.mLoadingThreadCompleted = true;
    Passes(20);
    EXPECT_EQ(board.mCompletions, 0);
}

} // namespace
