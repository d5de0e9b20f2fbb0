#include "game/app/ZKBoard_Game3.h"

#include "engine/core/DebugLog.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKScriptWork.h"
#include "engine/level/ZKGameTime.h"
#include "game/app/ZKEngine3.h"
#include "game/app/ZKHostScriptLock.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPythonObject.h"
#include "game/script/ZKScriptDriver.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/Clock.h"


ZKBoard_Game3* gBoardGame3 = nullptr;

ZKBoard_Game3* GetBoardGame3()
{
    return gBoardGame3;
}

namespace {

bool IsGameModuleLoaded()
{
    return gScriptDriver != nullptr && gScriptDriver->HasModule();
}

} // namespace

ZKBoard_Game3::ZKBoard_Game3()
{
    gBoardGame3 = this;
}

ZKBoard_Game3::~ZKBoard_Game3()
{
    // The application waits for the level thread before it deletes the board; this is the
    // last guard against destroying a joinable thread.
    if (mLevelThread.joinable())
        mLevelThread.join();
    if (gBoardGame3 == this)
        gBoardGame3 = nullptr;
    if (gGameBoard == this)
        gGameBoard = nullptr;
}

void ZKBoard_Game3::Update()
{
    ZKHostScriptLock hostLock;
    ZKBoard_Game::Update();
}

void ZKBoard_Game3::Draw(Sexy::Graphics* g)
{
    gDrawCount = 0;
    gDrawPixels = 0;
    mDrawStartMs = zk::os::TimeGetTime();
    ZKBoard_Game::Draw(g);
}

void ZKBoard_Game3::DrawAfterChildren(Sexy::Graphics* g)
{
    gDrawTime += zk::os::TimeGetTime() - mDrawStartMs;
    gDebugSettings->DrawCharts(g);
}

void ZKBoard_Game3::KeyUp(int keyCode)
{
    ZKCandyWidget::KeyUp(keyCode);
    if (!gDebugSettings->DbgEnabled)
        return;
    if (gScriptDriver != nullptr)
        gScriptDriver->KeyUp(keyCode);
    if (keyCode == kKeyReloadScripts)
        ReloadDebugModule();
    else if (keyCode == kKeyDebugAction)
        CallDebugAction();
}

void ZKBoard_Game3::ReloadDebugModule()
{
    if (gExtPythonManager == nullptr)
        return;
    if (gReloadableModule != nullptr) {
        gExtPythonManager->ReloadModule(gReloadableModule);
        // A reload that failed leaves nothing worth holding.
        if (!gReloadableModule->IsSet()) {
            gReloadableModule->Release();
            gReloadableModule = nullptr;
        }
        return;
    }
    gReloadableModule = gExtPythonManager->ImportModule("reloadable");
}

void ZKBoard_Game3::CallDebugAction()
{
    if (gExtPythonManager != nullptr && gReloadableModule != nullptr)
        gExtPythonManager->CallModuleAttribute(gReloadableModule, "OnF6");
}

void ZKBoard_Game3::OnLevelLoaded()
{
    // A load asked for since the last one finished goes first; this one completes after it.
    if (StartPendingLevelThread())
        return;
    ZKEngine* engine = GetEngine();
    engine->mLoadingThrottle = false;
    JoinLevelThread();
    if (Sexy::WidgetManager* manager = engine->mWidgetManager)
        manager->AddWidget(this);
    ResetLogClock();
    engine->HideLoadingScreen();
    Show();
    StartLevel();
    mLevelLoading = false;
}

void ZKBoard_Game3::FreeLevel()
{
    if (IsGameModuleLoaded())
        gScriptDriver->LevelFree();
}

void ZKBoard_Game3::QueueMouseDown(int x, int y, int button, int clicks)
{
    mMouseDowns.push_back({x, y, button, clicks});
}

void ZKBoard_Game3::QueueMouseUp(int x, int y, int button)
{
    mMouseUps.push_back({x, y, button});
}

void ZKBoard_Game3::QueueMouseMove(int x, int y)
{
    mMouseMoves.push_back({x, y});
}

std::string ZKBoard_Game3::GetLevelName() const
{
    std::lock_guard<std::mutex> guard(mLoadMutex);
    return mLevelName;
}

void ZKBoard_Game3::LoadLevel(const std::string& levelName)
{
    // Counted from the request on, so a close request can never slip in before the level
    // thread's first script call.
    BeginScriptWork();
    {
        std::lock_guard<std::mutex> guard(mLoadMutex);
        mLevelName = levelName;
        // A level thread that is still running takes the name before it ends.
        mPendingLevels.push_back(levelName);
    }
    GetEngine()->RunOnMainThread([this] { DetachForLoad(); });
    GetEngine()->mLoadingThrottle = true;
}

void ZKBoard_Game3::DropPendingLoads()
{
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> guard(mLoadMutex);
        dropped = mPendingLevels.size();
        mPendingLevels.clear();
    }
    for (; dropped > 0; --dropped)
        EndScriptWork();
}

void ZKBoard_Game3::DetachForLoad()
{
    {
        // Asked for on a worker thread, the load may have run and been completed before this
        // pass came round; the level it started stays.
        std::lock_guard<std::mutex> guard(mLoadMutex);
        if (mPendingLevels.empty() && !mLevelThreadRunning)
            return;
    }
    Sexy::WidgetManager* manager = GetEngine()->mWidgetManager;
    if (manager != nullptr && manager->HasWidget(this)) {
        Hide();
        manager->RemoveWidget(this);
    }
    GetEngine()->ShowLoadingScreen();
}

void ZKBoard_Game3::RunFrameScriptStep()
{
    if (IsRunning() && GetEngine()->mLoadingThreadCompleted && IsGameModuleLoaded())
        gScriptDriver->LevelUpdate(gBoardFrameSeconds);
    DeliverQueuedMouse();
    StartPendingLevelThread();
}

void ZKBoard_Game3::DeliverQueuedMouse()
{
    // Each record leaves its queue before its call, so a call that queues more input or starts
    // a level load finds the queues consistent.
    while (!mMouseDowns.empty()) {
        const ZKBoardMouseDown event = mMouseDowns.front();
        mMouseDowns.pop_front();
        if (gScriptDriver != nullptr)
            gScriptDriver->MouseDown(event.x, event.y, event.button, event.clicks);
    }
    while (!mMouseUps.empty()) {
        const ZKBoardMouseUp event = mMouseUps.front();
        mMouseUps.pop_front();
        if (gScriptDriver != nullptr)
            gScriptDriver->MouseUp(event.x, event.y, event.button);
    }
    while (!mMouseMoves.empty()) {
        const ZKBoardMouseMove event = mMouseMoves.front();
        mMouseMoves.pop_front();
        if (gScriptDriver != nullptr)
            gScriptDriver->MouseMove(event.x, event.y);
    }
}

bool ZKBoard_Game3::StartPendingLevelThread()
{
    ZKEngine* engine = GetEngine();
    std::lock_guard<std::mutex> guard(mLoadMutex);
    if (mLevelThreadRunning || mPendingLevels.empty())
        return false;
    // The scene is handed to the level thread only once it is out of the widget manager; the
    // detaching was posted with the request and runs at the start of a loop pass.
    if (engine->mWidgetManager != nullptr && engine->mWidgetManager->HasWidget(this))
        return false;
    // A finished thread's handle; it has nothing left to do but return.
    if (mLevelThread.joinable())
        mLevelThread.join();
    // Cleared before the loading flag is raised: the main thread completes a load when it sees
    // both, and must not take the flag of the load before for this one.
    engine->mLoadingThreadCompleted = false;
    mLevelLoading = true;
    mLevelThreadRunning = true;
    mLevelThread = std::thread([this] { LevelThreadMain(); });
    return true;
}

void ZKBoard_Game3::LevelThreadMain()
{
    for (;;) {
        std::string levelName;
        {
            std::lock_guard<std::mutex> guard(mLoadMutex);
            if (mPendingLevels.empty()) {
                mLevelThreadRunning = false;
                GetEngine()->mLoadingThreadCompleted = true;
                return;
            }
            levelName = mPendingLevels.front();
            mPendingLevels.pop_front();
        }
        RunLoadLevel(levelName);
        EndScriptWork();
    }
}

void ZKBoard_Game3::RunLoadLevel(const std::string& levelName)
{
    ZKHostScriptLock hostLock;
    if (!IsGameModuleLoaded())
        return;
    FreeLevel();
    gScriptDriver->LoadLevel(levelName.c_str());
}

void ZKBoard_Game3::JoinLevelThread()
{
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(mLoadMutex);
        if (mLevelThreadRunning)
            return;
        finished = std::move(mLevelThread);
    }
    if (finished.joinable())
        finished.join();
}
