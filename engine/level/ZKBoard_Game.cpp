#include "engine/level/ZKBoard_Game.h"

#include "engine/core/GameSeam.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/effects/ZKParticleRegistry.h"
#include "engine/level/ZKGameTime.h"
#include "engine/media/ZKSoundManager.h"
#include "platform/framework/WidgetManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

ZKBoard_Game* gGameBoard = nullptr;

ZKBoard_Game::ZKBoard_Game()
    : ZKCandyWidget(nullptr)
{
    gGameBoard = this;
    ZKEngine* engine = GetEngine();
    Resize(0, 0, engine->mWidth, engine->mHeight);
}

ZKBoard_Game::~ZKBoard_Game()
{
    if (gGameBoard == this)
        gGameBoard = nullptr;
}

void ZKBoard_Game::Update()
{
    ZKCandyWidget::Update();
    UpdateLevel();
}

void ZKBoard_Game::MouseDown(int x, int y, int button, int clicks)
{
}

void ZKBoard_Game::MouseDrag(int x, int y)
{
}

void ZKBoard_Game::OnShow()
{
    if (Sexy::WidgetManager* manager = GetEngine()->mWidgetManager)
        manager->SetFocus(this);
}

void ZKBoard_Game::OnHide()
{
    if (Sexy::WidgetManager* manager = GetEngine()->mWidgetManager)
        manager->SetFocus(nullptr);
}

void ZKBoard_Game::Activate()
{
}

void ZKBoard_Game::Deactivate()
{
}

bool ZKBoard_Game::IsRunning() const
{
    return mRunning && GetEngine()->mActive && mVisible;
}

void ZKBoard_Game::UpdateLevel()
{
    if (!IsRunning()) {
        gBoardFrameSeconds = 0.0f;
        return;
    }
    gBoardFrameSeconds = static_cast<float>(GetEngine()->mFrameTime / 1000.0);
    AdvanceGameTime();
    OnUpdate();
    // Taken off before the hook runs, so a hook that restarts the level finds the queue sane.
    while (!mClickedObjects.empty()) {
        ZKLevelObject* object = mClickedObjects.front();
        mClickedObjects.pop_front();
        OnObjectClick(object);
    }
    if (mFinishPending) {
        if (!mFinishTimer.IsPending())
            FinishLevel();
        return;
    }
    if (IsLevelFinished()) {
        mFinishPending = true;
        mFinishTimer.Start(kFinishDelaySeconds);
    }
}

void ZKBoard_Game::StartLevel()
{
    gBoardFrameSeconds = 0.0f;
    mStageNumber = 1;
    mFinishPending = false;
    mNextBoardStage = 0;
    ResetGameTime();
    mClickedObjects.clear();
    if (ZKParticleRegistry* particles = ZKEngine::GetParticleRegistry())
        particles->ResetAll();
    mMoney = 0;
    AddMoney(0);
    OnLevelStart();
    mRunning = true;
}

void ZKBoard_Game::StopRunning()
{
    mRunning = false;
    OnLevelStop();
}

void ZKBoard_Game::FinishLevel()
{
    if (mRunning)
        StopRunning();
    OnLevelEnd();
}

void ZKBoard_Game::OnLevelLoaded()
{
    ZKEngine* engine = GetEngine();
    engine->mLoadingThrottle = false;
    if (Sexy::WidgetManager* manager = engine->mWidgetManager; manager && !manager->HasWidget(this))
        manager->AddWidget(this);
    engine->HideLoadingScreen();
    Show();
    StartLevel();
    mLevelLoading = false;
    engine->mLoadingThreadCompleted = true;
}

void ZKBoard_Game::FreeLevel()
{
    if (mLevelNumber <= 0)
        return;
    mLevelNumber = 0;
    if (mRunning)
        StopRunning();
    mBoardStages.clear();
    mNextBoardStage = 0;
    OnLevelFreed();
}

bool ZKBoard_Game::IsLevelFinished()
{
    // The scenario decides this once levels carry one; a level without events is at its end.
    return true;
}

int ZKBoard_Game::AddMoney(int amount)
{
    if (mStaged && amount < 0)
        amount = 0;
    // Summed wide so that a huge gain stops at the largest total instead of wrapping.
    const int64_t total = static_cast<int64_t>(mMoney) + amount;
    mMoney = static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
    OnMoneyChanged();
    // Texts show it through their %money% key.
    if (ZKTextTable* keys = ZKEngine::GetKeyTable())
        keys->SetInt("money", mMoney);
    return mMoney;
}

void ZKBoard_Game::AdvanceStage()
{
    ++mStageNumber;
    // A stage whose number is not met in sequence holds back every stage after it.
    if (mNextBoardStage < mBoardStages.size() && mBoardStages[mNextBoardStage].mNum == mStageNumber)
        ++mNextBoardStage;
    OnStageAdvanced();
}

void ZKBoard_Game::Shutdown()
{
    gScriptBusy = true;
    FreeLevel();
    gScriptBusy = false;
    OnShutdown();
}

void ZKBoard_Game::ClickObject(ZKLevelObject* object)
{
    if (ZKSoundManager* sounds = ZKEngine::GetSoundManager())
        sounds->Play("click");
    mClickedObjects.push_back(object);
}
