#include "game/app/ZKEngine3.h"

#include "engine/core/GameSeam.h"
#include "engine/core/XmlAccess.h"
#include "engine/core/ZKTextTable.h"
#include "engine/ui/ZKDialog.h"
#include "platform/os/TextEncoding.h"

#include <chrono>
#include <thread>

std::atomic<bool> gScriptBusy{false};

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
}

ZKEngine3::~ZKEngine3()
{
    WaitForLoadingThread();
    while (gScriptBusy.load())
        std::this_thread::sleep_for(kBusyWaitStep);
}

void ZKEngine3::Init()
{
    mAutoEnable3D = true;
    mVSyncUpdates = true;
    // The window opens with its localised title.
    mLocTable->LoadLocalization();
    mTitle = zk::os::Utf16ToUtf8(mLocTable->GetText("app_title"));
    ZKEngine::Init();
}

void ZKEngine3::LoadResources()
{
    ZKEngine::LoadResources();
    // The boards are built from the screen descriptions: the game board, then the loading
    // screen, then the splash.
    const Dom::Node root = XmlOpenRootElement("cfg\\ui.xml");
}

void ZKEngine3::OnLoadingFinished()
{
    ZKEngine::OnLoadingFinished();
}

void ZKEngine3::DoUpdateFramesF(float frameFraction)
{
}

void ZKEngine3::Shutdown()
{
    if (gScriptBusy.load())
        return;
    // While the resources load there is nobody to ask yet: the request is dropped. Without a
    // game module to decide, a close ends the program.
    if (!HasFinishedLoading())
        return;
    Sexy::SexyAppBase::Shutdown();
}
