#include "engine/core/ZKEngine.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/effects/ZKEffect.h"
#include "platform/framework/PakInterface.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/CRandom.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Paths.h"

#include <ctime>
#include <filesystem>
#include <system_error>

ZKEngine* gEngine = nullptr;

ZKEngine* GetEngine()
{
    return gEngine;
}

ZKEngine::ZKEngine()
{
    MakeExecutableFolderCurrent();
    AddPacks();
    gEngine = this;
    mWidth = 800;
    mHeight = 600;
    gDebugSettings->Load();
}

ZKEngine::~ZKEngine()
{
    // The loading thread fills the managers deleted below.
    WaitForLoadingThread();
    mWidgetManager->RemoveAllWidgets(true, false);
    ReleaseEffectsDocument();
    delete mPakInterface;
    mPakInterface = nullptr;
    if (gEngine == this)
        gEngine = nullptr;
}

void ZKEngine::MakeExecutableFolderCurrent()
{
    std::error_code error;
    std::filesystem::current_path(zk::os::ExecutableFolder(), error);
    if (error)
        zk::os::DebugOutput("Cannot change to the executable's folder: " + error.message() + "\n");
}

void ZKEngine::AddPacks()
{
    // A later pack replaces the files of the earlier ones; a pack that cannot be opened is
    // skipped (the pack reader says why).
    mPakInterface = new Sexy::PakInterface();
    mPakInterface->AddPakFile("data.pak");
    mPakInterface->AddPakFile("loc.pak");
    mPakInterface->AddPakFile("mod.pak");
}

void ZKEngine::Init()
{
    Sexy::SexyAppBase::Init();
    zk::os::SeedCRandom(static_cast<uint32_t>(std::time(nullptr)));
    // Read once, before the loading thread builds the first screens from it.
    LoadEffectsDocument();
}

void ZKEngine::LoadResources()
{
    LoadConfigurationFile();
    LoadUiFile();
}

void ZKEngine::LoadConfigurationFile()
{
    // A missing or broken file reports itself and reads as an empty configuration.
    const Dom::Node root = XmlOpenRootElement("cfg\\cfg.xml");
    // The music streams are read before the sound definitions.
}

void ZKEngine::LoadUiFile()
{
    const Dom::Node root = XmlOpenRootElement("cfg\\ui.xml");
    // Images first, then fonts, then cursors, which name images.
}

void ZKEngine::OnLoadingFinished()
{
}

bool ZKEngine::UpdateAppStep(bool* updated)
{
    return Sexy::SexyAppBase::UpdateAppStep(updated);
}

void ZKEngine::GotFocus()
{
    Sexy::SexyAppBase::GotFocus();
}

void ZKEngine::LostFocus()
{
    Sexy::SexyAppBase::LostFocus();
}

void ZKEngine::DrawAfterWidgets(Sexy::Graphics* g)
{
    Sexy::SexyAppBase::DrawAfterWidgets(g);
}
