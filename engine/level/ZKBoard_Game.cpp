/*
 * Carries one level from load to end. LoadLevelFile fills the objects, stages, path sets and
 * scenario, OnLevelLoaded shows the board and starts the run, and Update then drives UpdateLevel,
 * which moves the clocks, offers the due event and empties the click queue. Money ties the two
 * stage lists together: AddMoney compares the total with the scenario's threshold, and
 * AdvanceStage moves the board stages and the scenario on. Object pointers held here are borrowed,
 * so FreeLevel drops them before the objects go.
 */
#include "engine/level/ZKBoard_Game.h"

#include "engine/core/DebugLog.h"
#include "engine/core/GameSeam.h"
#include "engine/core/XmlAccess.h"
#include "engine/core/ZKScriptWork.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/effects/ZKParticleRegistry.h"
#include "engine/level/ZKGameTime.h"
#include "engine/level/ZKLevelFile.h"
#include "engine/level/ZKLevelObject.h"
#include "engine/level/ZKLevelObjectRegistry.h"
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
    // The sets are built once and kept over level changes; LoadLevelFile fills their graphs and
    // FreeLevel empties them.
    for (const std::string_view name : gPathSetNames)
        mPathSets.emplace(std::string(name), std::make_unique<ZKPathSet>(std::string(name)));
}

ZKBoard_Game::~ZKBoard_Game()
{
    // A board that is no longer the registered one leaves the pointer alone, so its end cannot
    // unhook a successor.
    if (gGameBoard == this)
        gGameBoard = nullptr;
}

void ZKBoard_Game::Update()
{
    ZKCandyWidget::Update();
    UpdateLevel();
}

void ZKBoard_Game::MouseMove(int x, int y)
{
    ZKCandyWidget::MouseMove(x, y);
    UpdateObjectHover(x, y);
}

void ZKBoard_Game::MouseDown(int x, int y, int button, int clicks)
{
    if (IsRunning() && button == 0)
        ClickHoveredObject(Sexy::Point(x, y));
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
    // Only mRunning belongs to the level. The other two merely hold it up, so it goes on where it
    // stood once both are true again.
    return mRunning && GetEngine()->mActive && mVisible;
}

void ZKBoard_Game::UpdateLevel()
{
    if (!IsRunning()) {
        // Readers of this global see no time pass while the level is halted; the clocks themselves
        // stand still because the return skips their steps.
        gBoardFrameSeconds = 0.0f;
        return;
    }
    // A frame time of 20 becomes 0.02. It has to be set before Tick, which adds it to the scenario
    // clock.
    gBoardFrameSeconds = static_cast<float>(GetEngine()->mFrameTime / 1000.0);
    mScenario.Tick();
    AdvanceGameTime();
    ProcessScenario();
    UpdateLevelObjects();
    OnUpdate();
    // Taken off before the hook runs, so a hook that restarts the level finds the queue sane.
    while (!mClickedObjects.empty()) {
        ZKLevelObject* object = mClickedObjects.front();
        mClickedObjects.pop_front();
        OnObjectClick(object);
    }
    // Clicks are still handed on during the delay. When it runs out, FinishLevel clears mRunning,
    // which keeps this branch from ending the level a second time.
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
    ActivateLevelObjects();
    mClickedObjects.clear();
    // Puts the first threshold back, so it has to come before PublishStageTarget and AddMoney,
    // which both read it.
    mScenario.Reset();
    if (ZKParticleRegistry* particles = ZKEngine::GetParticleRegistry())
        particles->ResetAll();
    // A replay starts over at the first stage's target: texts must not show the last one's.
    if (HasStageTargets())
        PublishStageTarget();
    mMoney = 0;
    // Adding nothing still runs the whole money path, so the hook and the money key learn of the
    // fresh 0.
    AddMoney(0);
    OnLevelStart();
    // Raised last: after a stop, IsRunning stays false until OnLevelStart has returned.
    mRunning = true;
}

void ZKBoard_Game::StopRunning()
{
    // The flag falls before the hook runs, so a FinishLevel or FreeLevel called from OnLevelStop
    // does not come back here.
    mRunning = false;
    mHoveredObject = nullptr;
    DeactivateLevelObjects();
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
    // A board that played an earlier level may still be attached and must not be added twice.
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
    // Zeroed before anything is freed, so a nested call from OnLevelStop returns at once.
    mLevelNumber = 0;
    if (mRunning)
        StopRunning();
    mBoardStages.clear();
    mNextBoardStage = 0;
    // Nothing may point at the objects once they are deleted below.
    mHoveredObject = nullptr;
    mClickedObjects.clear();
    for (const auto& [name, pathSet] : mPathSets) {
        pathSet->ClearSceneGraph();
        pathSet->ClearLevelGraph();
        pathSet->ClearSpotGraph();
    }
    UnloadActiveLevelObjects();
    ClearLevelObjects();
    mScenario.Clear();
    OnLevelFreed();
}

bool ZKBoard_Game::IsLevelFinished()
{
    // A scenario without events is at its end at once, so such a level finishes right after the
    // delay. With generated events and at least one stage, a record is always waiting, and the
    // level ends only if a derived board overrides this.
    return mScenario.AtEnd();
}

int ZKBoard_Game::AddMoney(int amount)
{
    // Losses do not count in a staged level: with 80 in hand, -30 leaves 80. Elsewhere it leaves
    // 50, and -100 leaves 0.
    if (mStaged && amount < 0)
        amount = 0;
    // Summed wide so that a huge gain stops at the largest total instead of wrapping.
    const int64_t total = static_cast<int64_t>(mMoney) + amount;
    mMoney = static_cast<int>(std::clamp<int64_t>(total, 0, std::numeric_limits<int>::max()));
    // One stage per call, even when the gain passes several thresholds. A scenario without
    // stages has no threshold to reach.
    if (HasStageTargets() && mMoney >= mScenario.GetStagePoints())
        AdvanceStage();
    // Called after a possible stage advance, so the hook sees the new stage together with the new
    // total, while the money key still holds the old value.
    OnMoneyChanged();
    // Texts show it through their %money% key.
    if (ZKTextTable* keys = ZKEngine::GetKeyTable())
        keys->SetInt("money", mMoney);
    return mMoney;
}

void ZKBoard_Game::AdvanceStage()
{
    // With stages numbered 2 and 4, the count goes from 1 to 2 and applies the first, 3 matches
    // nothing, and 4 applies the second.
    ++mStageNumber;
    // A stage whose number is not met in sequence holds back every stage after it.
    if (mNextBoardStage < mBoardStages.size() && mBoardStages[mNextBoardStage].mNum == mStageNumber) {
        for (ZKLevelObject* object : mBoardStages[mNextBoardStage].mObjects) {
            object->mActive = true;
            object->SetOn(true);
            // Fired last, so whatever answers on_add finds the object active and switched on.
            object->FireEvent("on_add");
        }
        ++mNextBoardStage;
    }
    // Moves the threshold that PublishStageTarget reads next; in the other order the texts would
    // keep the old target.
    mScenario.AdvanceStage();
    PublishStageTarget();
    OnStageAdvanced();
}

bool ZKBoard_Game::HasStageTargets() const
{
    // Without scenario stages the threshold is 0, which every total reaches, so AddMoney must not
    // compare against it.
    return mStaged && mScenario.GetStageCount() > 0;
}

void ZKBoard_Game::PublishStageTarget()
{
    // Texts show the target through their %normal% key.
    if (ZKTextTable* keys = ZKEngine::GetKeyTable())
        keys->SetInt("normal", mScenario.GetStagePoints());
}

void ZKBoard_Game::Shutdown()
{
    {
        // The inner block ends the share once the level is freed, so OnShutdown runs outside it.
        ZKScriptWorkShare work;
        FreeLevel();
    }
    OnShutdown();
}

void ZKBoard_Game::ClickObject(ZKLevelObject* object)
{
    object->OnClick();
    if (ZKSoundManager* sounds = ZKEngine::GetSoundManager())
        sounds->Play("click");
    mClickedObjects.push_back(object);
}

void ZKBoard_Game::LoadLevelFile(int levelNumber, bool staged)
{
    // The old level goes even when the new number is refused, which leaves the board with no level
    // loaded.
    FreeLevel();
    // Level 0 would be a level that FreeLevel never frees.
    if (levelNumber <= 0) {
        LogDebug("Level %d not loaded: level numbers start at 1\n", levelNumber);
        return;
    }
    mLevelNumber = levelNumber;
    mStaged = staged;
    ZKLevelFile file;
    file.Open(levelNumber, staged);
    const Dom::Node& scene = file.GetSceneRoot();
    const Dom::Node& level = file.GetLevel();
    // The objects come first because the settings apply to them and LoadStages looks them up by
    // name.
    LoadLevelObjects(scene);
    ApplyLevelObjectSettings(level);
    if (staged)
        LoadStages(level);
    for (const auto& [name, pathSet] : mPathSets) {
        pathSet->LoadSceneGraph(scene);
        pathSet->CollectObjectSpots(name);
        pathSet->LoadLevelGraph(level);
    }
    // Load picks its reader by the mode, so the mode has to be set first.
    mScenario.SetMode(staged ? ZKEventsQueue::kGeneratedEvents : ZKEventsQueue::kListedEvents);
    mScenario.Load(level);
    OnLevelLoad(scene, level);
    file.Close();
}

void ZKBoard_Game::LoadStages(const Dom::Node& level)
{
    XmlForEachNode(level, "stages/stage", [this](const Dom::Node& element) {
        // The stage count starts at 1 and is raised before it is compared, so the first stage
        // needs at least 2. Of the numbers 2, 5, 5 the third is logged.
        const int previous = mBoardStages.empty() ? 1 : mBoardStages.back().mNum;
        mBoardStages.emplace_back();
        mBoardStages.back().LoadFromXml(element);
        // Stages are applied in order as the stage number counts up from 1.
        if (mBoardStages.back().mNum <= previous)
            LogDebug("Level %d: stage %d comes out of order; it and the stages after it never apply\n",
                     mLevelNumber, mBoardStages.back().mNum);
        return true;
    });
}

void ZKBoard_Game::OnLevelLoad(const Dom::Node& sceneRoot, const Dom::Node& level)
{
}

bool ZKBoard_Game::HandleScenarioEvent(ZKScenarioEvent* event)
{
    return false;
}

void ZKBoard_Game::ProcessScenario()
{
    if (mScenario.AtEnd())
        return;
    // Returning true also settles ownership: NextEvent releases a generated record, which then
    // belongs to the handler, while a listed event stays with the queue. A handler that refuses
    // must leave the record alone.
    if (ZKScenarioEvent* event = mScenario.GetDueEvent(); event && HandleScenarioEvent(event))
        mScenario.NextEvent();
}

void ZKBoard_Game::UpdateObjectHover(int x, int y)
{
    if (!IsRunning())
        return;
    const Sexy::Point point(x, y);
    // Taken first: an object may take itself out of the map while it is asked.
    std::vector<ZKLevelObject*> objects;
    for (const auto& [name, object] : gObjectRegions)
        objects.push_back(object);
    bool hoverTaken = false;
    // The walk goes on after one object has taken the hover, because the enabled objects behind it
    // still have to hear whether the mouse is inside.
    for (ZKLevelObject* object : objects) {
        if (!object)
            continue;
        const bool inside = object->HitTest(point);
        if (object->mEnabled)
            object->MouseOver(point, inside);
        if (!hoverTaken)
            hoverTaken = object->TakeHover(inside);
    }
}

void ZKBoard_Game::ClickHoveredObject(const Sexy::Point& point)
{
    if (!IsRunning() || !mHoveredObject)
        return;
    // Tested again at the press, since the object may have moved or been switched off since the
    // last mouse move.
    if (mHoveredObject->mEnabled && mHoveredObject->mActive && mHoveredObject->HitTest(point))
        ClickObject(mHoveredObject);
}

const ZKPathSet* ZKBoard_Game::GetPathSet(const std::string& name) const
{
    const auto found = mPathSets.find(name);
    return found == mPathSets.end() ? nullptr : found->second.get();
}
