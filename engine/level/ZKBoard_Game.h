#pragma once

#include "engine/level/ZKBoardStage.h"
#include "engine/level/ZKDelayTimer.h"
#include "engine/ui/ZKCandyWidget.h"

#include <atomic>
#include <deque>
#include <vector>

class ZKLevelObject;

// The engine's game board: a full-screen widget that runs one level at a time. Once per update
// step it advances the level clocks, calls the derived board's per-frame hook, hands queued
// object clicks on and detects the end of the level. A game derives its own board and fills the
// hooks; there is exactly one board, gGameBoard.
//
// Everything runs on the main thread, except that the thread which starts a level load sets
// mLevelLoading.
class ZKBoard_Game : public ZKCandyWidget {
public:
    // Seconds between the level reporting itself finished and FinishLevel.
    static constexpr float kFinishDelaySeconds = 2.0f;

    ZKBoard_Game();
    ~ZKBoard_Game() override;

    // The widget step, then the level step.
    void Update() override;
    // A press on the bare board gets none of the widget base's handling (so it is not handed
    // to the script either).
    void MouseDown(int x, int y, int button, int clicks) override;
    // Dragging on the bare board does nothing.
    void MouseDrag(int x, int y) override;
    // The board takes the keyboard focus while it is shown.
    void OnShow() override;
    void OnHide() override;
    // The board holds no textures of its own to activate.
    void Activate() override;
    void Deactivate() override;

    // The level-loaded step on the main thread: attach, show and start the level.
    virtual void OnLevelLoaded();
    // Frees the loaded level; nothing while no level file is loaded.
    virtual void FreeLevel();
    virtual bool IsLevelFinished();

    // The derived board's hooks.
    virtual void OnLevelStart() = 0;
    virtual void OnLevelEnd() = 0;
    virtual void OnLevelStop() = 0;
    virtual void OnLevelFreed() = 0;
    virtual void OnObjectClick(ZKLevelObject* object) = 0;
    virtual void OnUpdate() = 0;
    virtual void OnShutdown() = 0;
    virtual void OnMoneyChanged() = 0;
    virtual void OnStageAdvanced() = 0;

    // A level runs, the application is active and the board is visible.
    bool IsRunning() const;
    void UpdateLevel();
    void StartLevel();
    void FinishLevel();
    // Returns the new total, which never goes below 0.
    int AddMoney(int amount);
    void AdvanceStage();
    // Frees the level at exit, with the script-busy flag set around it.
    void Shutdown();

    // The object's click reaches OnObjectClick in the next level step.
    void ClickObject(ZKLevelObject* object);

    bool IsRunningFlagSet() const { return mRunning; }
    bool IsFinishPending() const { return mFinishPending; }
    int GetLevelNumber() const { return mLevelNumber; }
    int GetMoney() const { return mMoney; }
    int GetStageNumber() const { return mStageNumber; }
    bool IsStaged() const { return mStaged; }

    // A level load is under way: set by whoever starts it, cleared when the level has started.
    std::atomic<bool> mLevelLoading{false};

protected:
    bool mRunning = false;
    // The loaded level file's number; 0 while none is loaded.
    int mLevelNumber = 0;
    bool mFinishPending = false;
    ZKDelayTimer mFinishTimer;
    std::vector<ZKBoardStage> mBoardStages;
    bool mStaged = false;
    int mStageNumber = 1;
    // Index into mBoardStages of the next stage whose objects are not active yet.
    size_t mNextBoardStage = 0;
    std::deque<ZKLevelObject*> mClickedObjects;
    int mMoney = 0;

private:
    void StopRunning();
};

// The one board; null while none exists.
extern ZKBoard_Game* gGameBoard;
