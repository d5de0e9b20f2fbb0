#include "game/app/ZKEngine3.h"

#include "engine/core/GameSeam.h"
#include "engine/core/XmlAccess.h"
#include "engine/core/ZKScriptWork.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKTextTable.h"
#include "engine/ui/ZKDialog.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKBoard_LoadScreen.h"
#include "game/app/ZKBoard_Splash.h"
#include "game/script/ZKExtPythonManager.h"
#include "game/script/ZKPyWidgetBrotherInterface.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/TextEncoding.h"

#include <chrono>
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
    // The frame's update steps are over: script widgets reset inside a callback go now.
    ZKPyWidgetBrotherInterface::DestroyPending();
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
    if (gScriptBusy.load())
        return;
    // While the resources load there is nobody to ask yet: the request is dropped. Without a
    // game module to decide, a close ends the program.
    if (!HasFinishedLoading())
        return;
    if (mScriptDriver.HasModule()) {
        mScriptDriver.Shutdown();
        return;
    }
    Sexy::SexyAppBase::Shutdown();
}
