#include "engine/core/ZKEngine.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKDebugSettings.h"
#include "engine/core/ZKTextTable.h"
#include "engine/effects/ZKEffect.h"
#include "engine/effects/ZKParticleRegistry.h"
#include "engine/level/ZKBoard_Game.h"
#include "engine/media/ZKCursorManager.h"
#include "engine/media/ZKFont.h"
#include "engine/media/ZKImageCache.h"
#include "engine/media/ZKImageRegistry.h"
#include "engine/media/ZKMusicManager.h"
#include "engine/media/ZKSoundDevice.h"
#include "engine/media/ZKSoundManager.h"
#include "engine/ui/ZKDialog.h"
#include "platform/framework/PakInterface.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/CRandom.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Paths.h"

#include <ctime>
#include <filesystem>
#include <system_error>

ZKEngine* gEngine = nullptr;
ZKDialog* gWidgetsLockDialog = nullptr;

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
    // The cursor manager draws from the image registry, so the registry comes first.
    mImageRegistry = new ZKImageRegistry(this);
    mCursorManager = new ZKCursorManager(this, mImageRegistry);
    // Sound stays off until Init starts it.
    gSoundDevice = new ZKSoundDevice();
    mSoundManager = new ZKSoundManager();
    mMusicManager = new ZKMusicManager();
    mFontRegistry = new ZKFont();
    mLocTable = new ZKTextTable();
    mKeyTable = new ZKTextTable();
    mParticleRegistry = new ZKParticleRegistry();
    // Hidden like every engine widget, it covers nothing until LockWidgets.
    gWidgetsLockDialog = new ZKDialog(nullptr, this);
    gWidgetsLockDialog->Resize(0, 0, 800, 600);
    mWidgetManager->AddWidget(gWidgetsLockDialog);
}

ZKEngine::~ZKEngine()
{
    // The loading thread fills the managers deleted below.
    WaitForLoadingThread();
    ZKImageCache::Clear();
    // The lock dialog goes with the widgets; effects dying after it must not reach it.
    gWidgetsLockDialog = nullptr;
    mWidgetManager->RemoveAllWidgets(true, false);
    delete mCursorManager;
    mCursorManager = nullptr;
    delete mKeyTable;
    mKeyTable = nullptr;
    delete mLocTable;
    mLocTable = nullptr;
    // The managers take their fades off the sound library's thread; the device stops it last.
    delete mSoundManager;
    mSoundManager = nullptr;
    delete mMusicManager;
    mMusicManager = nullptr;
    delete gSoundDevice;
    gSoundDevice = nullptr;
    // Systems still alive (a script's) find no registry from here on and unregister nowhere.
    delete mParticleRegistry;
    mParticleRegistry = nullptr;
    delete mImageRegistry;
    mImageRegistry = nullptr;
    delete mFontRegistry;
    mFontRegistry = nullptr;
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
    // Without an output device the game runs silent.
    InitSound(nullptr);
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
    mMusicManager->LoadFromXml(root);
    mSoundManager->LoadFromXml(root);
}

void ZKEngine::LoadUiFile()
{
    const Dom::Node root = XmlOpenRootElement("cfg\\ui.xml");
    // Images first, then fonts, then cursors, which name images.
    mImageRegistry->LoadFromXml(root);
    mFontRegistry->LoadFromXml(root);
    mCursorManager->LoadFromXml(root);
    // Chosen now, drawn once loading has finished.
    mCursorManager->SetCursor("normal");
    mCursorManager->DisableDrawing();
}

void ZKEngine::OnLoadingFinished()
{
    mCursorManager->EnableDrawing();
}

bool ZKEngine::UpdateAppStep(bool* updated)
{
    CompleteLevelLoad();
    return Sexy::SexyAppBase::UpdateAppStep(updated);
}

void ZKEngine::CompleteLevelLoad()
{
    // A level load clears the loading-completed flag and its level thread sets it once the
    // level is ready; the level then starts here, on the main thread, before this pass's input,
    // updates and drawing. The flag is read first: once it is set, the board the loading thread
    // built is safe to read.
    if (mLoadingThreadCompleted.load() && gGameBoard != nullptr && gGameBoard->mLevelLoading.load())
        gGameBoard->OnLevelLoaded();
}

void ZKEngine::GotFocus()
{
    Sexy::SexyAppBase::GotFocus();
    PauseAllSound(false);
}

void ZKEngine::LostFocus()
{
    Sexy::SexyAppBase::LostFocus();
    PauseAllSound(true);
}

void ZKEngine::DrawAfterWidgets(Sexy::Graphics* g)
{
    Sexy::SexyAppBase::DrawAfterWidgets(g);
    // The loading thread reads the cursors and chooses one; until it is joined they are its own.
    if (mCursorManager && HasFinishedLoading())
        mCursorManager->Draw(g);
}

ZKCursorManager* ZKEngine::GetCursorManager()
{
    return gEngine ? gEngine->mCursorManager : nullptr;
}

ZKImageRegistry* ZKEngine::GetImageRegistry()
{
    return gEngine ? gEngine->mImageRegistry : nullptr;
}

ZKFont* ZKEngine::GetFontRegistry()
{
    return gEngine ? gEngine->mFontRegistry : nullptr;
}

ZKSoundManager* ZKEngine::GetSoundManager()
{
    return gEngine ? gEngine->mSoundManager : nullptr;
}

ZKMusicManager* ZKEngine::GetMusicManager()
{
    return gEngine ? gEngine->mMusicManager : nullptr;
}

ZKTextTable* ZKEngine::GetLocTable()
{
    return gEngine ? gEngine->mLocTable : nullptr;
}

ZKTextTable* ZKEngine::GetKeyTable()
{
    return gEngine ? gEngine->mKeyTable : nullptr;
}

ZKParticleRegistry* ZKEngine::GetParticleRegistry()
{
    return gEngine ? gEngine->mParticleRegistry : nullptr;
}

Sexy::Font* GetFont(const std::string& name)
{
    ZKFont* fonts = ZKEngine::GetFontRegistry();
    return fonts ? fonts->GetFont(name) : nullptr;
}

// The lock dialog belongs to the widget manager, which only the main thread changes: effects
// that lock on the loading thread ("oncreate") have it done at the main thread's next pass.
void LockWidgets()
{
    ZKEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    engine->RunOnMainThread([] {
        ZKEngine* current = GetEngine();
        if (gWidgetsLockDialog == nullptr || current == nullptr)
            return;
        current->mWidgetManager->BringToFront(gWidgetsLockDialog);
        gWidgetsLockDialog->SetVisible(true);
    });
}

void UnlockWidgets()
{
    ZKEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    engine->RunOnMainThread([] {
        if (gWidgetsLockDialog != nullptr)
            gWidgetsLockDialog->SetVisible(false);
    });
}
