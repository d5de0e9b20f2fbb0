#include "game/app/ZKEngine3.h"

#include "engine/core/DebugLog.h"
#include "engine/core/GameSeam.h"
#include "engine/core/XmlAccess.h"
#include "engine/core/ZKScriptWork.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKTextTable.h"
#include "engine/ui/ZKDialog.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKBoard_LoadScreen.h"
#include "game/app/ZKBoard_Splash.h"
#include "game/app/ZKScriptInterrupt.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/CloseSignals.h"
#include "platform/os/TextEncoding.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

std::atomic<bool> gScriptBusy{false};
ZKPythonObject* gReloadableModule = nullptr;

namespace {

constexpr auto kBusyWaitStep = std::chrono::milliseconds(20);

} // namespace

ZKEngine3::ZKEngine3()
{
    mProdName = "Orvelle JUX";
    mTitle.clear();
    mProductVersion = "1.0";
    mRegKey = "Tarnwick Games\\Orvelle JUX";
    mWidth = 1024;
    mHeight = 768;
    // The lock dialog covers the game's whole screen.
    if (gWidgetsLockDialog != nullptr)
        gWidgetsLockDialog->Resize(0, 0, 1024, 768);
    // The interpreter starts here, on the main thread, before the window exists.
    gExtPythonManager = new ZKExtPythonManager(this);
    gExtPythonManager->Init();
}

ZKEngine3::~ZKEngine3()
{
    WaitForLoadingThread();
    while (gScriptBusy.load()) {
        // A load asked for as the loop stopped never gets its thread; its share of the script
        // work would keep the flag set for ever.
        if (mGameBoard != nullptr)
            mGameBoard->DropPendingLoads();
        // An ending the player forced does not wait for ever on script code that will not stop.
        if (mEndingSince)
            ContinueEnding();
        std::this_thread::sleep_for(kBusyWaitStep);
    }
    mProfileManager.Save();
    if (mGameBoard != nullptr) {
        mGameBoard->Shutdown();
        if (mWidgetManager->HasWidget(mGameBoard))
            mWidgetManager->RemoveWidget(mGameBoard);
        {
            // Deleting the board releases the script widgets below it.
            ZKScriptWorkShare work;
            delete mGameBoard;
        }
        mGameBoard = nullptr;
    }
    // Both belong to the widget manager once handed to it; a program ended while its resources
    // were still loading never handed them over.
    if (mLoadScreen != nullptr && !mWidgetManager->HasWidget(mLoadScreen))
        delete mLoadScreen;
    if (mSplash != nullptr && !mWidgetManager->HasWidget(mSplash))
        delete mSplash;
    mLoadScreen = nullptr;
    mSplash = nullptr;
    // Every script value goes before the interpreter stops.
    mScriptDriver.DeinitGame();
    if (gReloadableModule) {
        gReloadableModule->Release();
        gReloadableModule = nullptr;
    }
    if (gExtPythonManager) {
        gExtPythonManager->Finalize();
        delete gExtPythonManager;
        gExtPythonManager = nullptr;
    }
}

void ZKEngine3::Init()
{
    mAutoEnable3D = true;
    mVSyncUpdates = true;
    // The window opens with its localised title.
    mLocTable->LoadLocalization();
    mTitle = zk::os::Utf16ToUtf8(mLocTable->GetText("app_title"));
    ZKEngine::Init();
    // The file exists, with the window mode, from the first start on.
    mProfileManager.Load();
    mProfileManager.Save();
}

void ZKEngine3::LoadResources()
{
    ZKEngine::LoadResources();
    // The boards are built from the screen descriptions: the game board, then the loading
    // screen, then the splash.
    const Dom::Node root = XmlOpenRootElement("cfg\\ui.xml");
    mGameBoard = new ZKBoard_Game3();
    mLoadScreen = new ZKBoard_LoadScreen(this, root);
    mSplash = new ZKBoard_Splash(this, root);
}

ZKProfileManager* ZKEngine3::GetProfileManager()
{
    auto* app = dynamic_cast<ZKEngine3*>(GetEngine());
    return app ? &app->mProfileManager : nullptr;
}

bool ZKEngine3::IsEscMenuActive()
{
    const auto* app = dynamic_cast<const ZKEngine3*>(GetEngine());
    return app != nullptr && app->mEscMenuActive != 0;
}

void ZKEngine3::OnLoadingFinished()
{
    // Both stay hidden until shown: the splash now, the loading screen when the splash closes.
    mWidgetManager->AddWidget(mLoadScreen);
    mWidgetManager->AddWidget(mSplash);
    ZKEngine::OnLoadingFinished();
    mSplash->Show();
    mScriptDriver.LoadGameModule();
    if (gDebugSettings->DbgEnabled && gExtPythonManager)
        gReloadableModule = gExtPythonManager->ImportModule("reloadable");
}

void ZKEngine3::DoUpdateFramesF(float frameFraction)
{
    // The frame's update steps are over: script widgets reset inside a callback go now, and
    // scripts on other threads learn which widget is under the mouse.
    ZKPyWidgetBrotherInterface::DestroyPending();
    ZKPyWidgetBrotherInterface::PublishHovered(mWidgetManager != nullptr ? mWidgetManager->GetOverWidget() : nullptr);
    // The loading thread builds the board: it is ours to read only once that thread is joined.
    if (HasFinishedLoading() && mGameBoard != nullptr)
        mGameBoard->RunFrameScriptStep();
}

void ZKEngine3::ShowLoadingScreen()
{
    RunOnMainThread([this] {
        if (mLoadScreen == nullptr)
            return;
        mWidgetManager->SetFocus(mLoadScreen);
        mWidgetManager->BringToFront(mLoadScreen);
        mLoadScreen->Show();
    });
}

void ZKEngine3::HideLoadingScreen()
{
    RunOnMainThread([this] {
        if (mLoadScreen != nullptr)
            mLoadScreen->Hide();
    });
}

void ZKEngine3::SetLoadingSkin(const std::string& pageName)
{
    if (mLoadScreen != nullptr)
        mLoadScreen->SetLoadingSkin(pageName);
}

void ZKEngine3::Shutdown()
{
    // Script code may ask too ("SurveyFinish"), on any thread; only the main thread's requests
    // count towards the player's second one.
    if (IsMainThread()) {
        // Measured on the loop's clock: the player's seconds in a window, simulated ones on a
        // headless screen.
        const int64_t nowUs = NowUs();
        if (mFirstCloseRequest && std::chrono::microseconds(nowUs - *mFirstCloseRequest) >= kCloseAnswerTime) {
            EndProgram();
            return;
        }
        if (!mFirstCloseRequest)
            mFirstCloseRequest = nowUs;
    }
    // While the resources load there is nobody to ask yet, and while a worker runs script code
    // the script cannot be asked: the request is dropped.
    if (gScriptBusy.load() || !HasFinishedLoading())
        return;
    switch (mScriptDriver.Shutdown()) {
    case ZKScriptDriver::EntryResult::kReturned:
        // The script ends the game when it chooses to.
        return;
    case ZKScriptDriver::EntryResult::kRaised:
        // A SystemExit has asked for the end already; any other error leaves nobody to end it.
        if (!IsShutdown())
            LogDebug("The game module's \"Shutdown\" raised: the program ends\n");
        break;
    case ZKScriptDriver::EntryResult::kSkipped:
        // No game module, or one without "Shutdown": nobody can end the game but us.
        break;
    }
    Sexy::SexyAppBase::Shutdown();
}

bool ZKEngine3::UpdateAppStep(bool* updated)
{
    for (int signals = zk::os::TakeCloseSignals(); signals > 0; --signals) {
        if (++mCloseSignals == 1)
            Shutdown();
        else
            EndProgram();
    }
    if (mEndingSince)
        ContinueEnding();
    return ZKEngine::UpdateAppStep(updated);
}

void ZKEngine3::EndProgram()
{
    if (mEndingSince)
        return;
    mEndingSince = std::chrono::steady_clock::now();
    LogDebug("Close requested again: the program ends without waiting for the game module\n");
    ContinueEnding();
}

void ZKEngine3::ContinueEnding()
{
    if (!gScriptBusy.load()) {
        Sexy::SexyAppBase::Shutdown();
        return;
    }
    if (std::chrono::steady_clock::now() - *mEndingSince < kScriptStopTime) {
        // Asked on every pass: a level thread may start its script calls after the first ask.
        InterruptScriptWorkers();
        return;
    }
    // Script code that will not stop still runs on a worker thread: freeing the level, the
    // module and the interpreter under it would crash. What the player keeps is saved first.
    LogDebug("Script code on a worker thread did not stop within %d seconds: the profiles and settings are "
             "saved and the program ends without the rest of its tear-down\n",
             static_cast<int>(kScriptStopTime.count()));
    mProfileManager.Save();
    WriteSettings();
    std::fflush(nullptr);
    std::_Exit(1);
}
