#pragma once

#include "engine/level/ZKBoardStage.h"
#include "engine/level/ZKDelayTimer.h"
#include "engine/level/ZKEventsQueue.h"
#include "engine/level/ZKPathSet.h"
#include "engine/ui/ZKCandyWidget.h"
#include "platform/framework/Point.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Dom {
class Node;
}
class ZKLevelObject;
struct ZKScenarioEvent;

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
    // The hover walk over the level objects follows the widget's own handling.
    void MouseMove(int x, int y) override;
    // A left press clicks the hovered level object. A press on the bare board gets none of the
    // widget base's handling (so it is not handed to the script either).
    void MouseDown(int x, int y, int button, int clicks) override;
    // Dragging on the bare board does nothing.
    void MouseDrag(int x, int y) override;
    // The board takes the keyboard focus while it is shown.
    void OnShow() override;
    void OnHide() override;
    // The board holds no textures of its own to activate.
    void Activate() override;
    void Deactivate() override;

    // Reads the level file of the number and its scene: the objects, their settings, the
    // stages of a staged level, the movement graphs and the scenario. It does not start the
    // level. Runs on whichever thread the derived board chooses, while the board does not run.
    virtual void LoadLevelFile(int levelNumber, bool staged);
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
    // The end of LoadLevelFile, with the scene's root and the level element (either may be
    // null when the file lacks it). Nothing here.
    virtual void OnLevelLoad(const Dom::Node& sceneRoot, const Dom::Node& level);
    // True when the derived board handled the due event, which moves the scenario on; a refused
    // event is offered again on the next step. Refuses every event here.
    virtual bool HandleScenarioEvent(ZKScenarioEvent* event);
    // Offers the scenario's due event, at most one per step.
    virtual void ProcessScenario();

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

    // The object hears of the click at once (OnClick), "click" plays, and the click reaches
    // OnObjectClick in the next level step.
    void ClickObject(ZKLevelObject* object);
    // Board coordinates. The objects of gObjectRegions learn whether the mouse is over them, and
    // they are asked in name order until one takes the hover.
    void UpdateObjectHover(int x, int y);
    // Clicks the hovered object (ClickObject) when it is enabled, active and under the point.
    void ClickHoveredObject(const Sexy::Point& point);
    // The object a left press clicks, chosen by the derived board or the objects themselves
    // (for instance when one takes the hover); cleared when a running level stops or the level
    // is freed.
    void SetHoveredObject(ZKLevelObject* object) { mHoveredObject = object; }
    ZKLevelObject* GetHoveredObject() const { return mHoveredObject; }

    // The board stages of a staged level, from the level element's "stages/stage".
    void LoadStages(const Dom::Node& level);

    ZKEventsQueue& GetScenario() { return mScenario; }
    // Null for a name that is not in gPathSetNames.
    const ZKPathSet* GetPathSet(const std::string& name) const;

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
    ZKLevelObject* mHoveredObject = nullptr;
    ZKEventsQueue mScenario;
    // One per entry of gPathSetNames.
    std::map<std::string, std::unique_ptr<ZKPathSet>> mPathSets;

private:
    void StopRunning();
    // A staged level with stages: its money has targets to reach.
    bool HasStageTargets() const;
    // "normal" = the scenario's current target.
    void PublishStageTarget();
};

// The one board; null while none exists.
extern ZKBoard_Game* gGameBoard;
