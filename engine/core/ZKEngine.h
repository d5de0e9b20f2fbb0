#pragma once

#include "platform/framework/ButtonListener.h"
#include "platform/framework/DialogListener.h"
#include "platform/framework/SexyAppBase.h"

namespace Sexy {
class Font;
class Graphics;
class PakInterface;
} // namespace Sexy
class ZKCursorManager;
class ZKFont;
class ZKImageRegistry;
class ZKMusicManager;
class ZKSoundManager;
class ZKParticleRegistry;
class ZKTextTable;

// The engine's application object: the working folder and the data packs, the engine's
// managers, the reading of the configuration on the loading thread and the engine's hooks in
// the frame loop. Exactly one exists; GetEngine returns it. A game derives its own from it.
class ZKEngine : public Sexy::SexyAppBase, public Sexy::ButtonListener, public Sexy::DialogListener {
public:
    ZKEngine();
    ~ZKEngine() override;

    // Once the loading thread has ended.
    void OnLoadingFinished() override;
    // On the loading thread: "cfg\cfg.xml", then "cfg\ui.xml", into the managers.
    void LoadResources() override;
    // The window and display, the random seed.
    void Init() override;
    void GotFocus() override;
    void LostFocus() override;
    // Completes a finished level load before the framework's pass.
    bool UpdateAppStep(bool* updated) override;
    void DrawAfterWidgets(Sexy::Graphics* g) override;

    // The game's loading screen; nothing to show in the engine itself.
    virtual void ShowLoadingScreen() {}
    virtual void HideLoadingScreen() {}

    Sexy::PakInterface* GetPakInterface() const { return mPakInterface; }

    // The managers of the one engine (null without one); callable from any thread.
    static ZKCursorManager* GetCursorManager();
    static ZKImageRegistry* GetImageRegistry();
    static ZKSoundManager* GetSoundManager();
    static ZKMusicManager* GetMusicManager();
    static ZKFont* GetFontRegistry();
    static ZKTextTable* GetLocTable();
    static ZKTextTable* GetKeyTable();
    static ZKParticleRegistry* GetParticleRegistry();

protected:
    ZKCursorManager* mCursorManager = nullptr;
    Sexy::PakInterface* mPakInterface = nullptr;
    ZKImageRegistry* mImageRegistry = nullptr;
    ZKSoundManager* mSoundManager = nullptr;
    ZKMusicManager* mMusicManager = nullptr;
    ZKFont* mFontRegistry = nullptr;
    ZKTextTable* mLocTable = nullptr;
    ZKTextTable* mKeyTable = nullptr;
    ZKParticleRegistry* mParticleRegistry = nullptr;

private:
    // Relative paths such as "cfg\ui.xml" resolve against the executable's folder, whatever
    // folder the program was started from.
    static void MakeExecutableFolderCurrent();
    void AddPacks();
    void CompleteLevelLoad();
    void LoadConfigurationFile();
    void LoadUiFile();
};

// The one engine, set by its constructor.
extern ZKEngine* gEngine;
ZKEngine* GetEngine();
// The engine's font of that name, or null.
Sexy::Font* GetFont(const std::string& name);

class ZKDialog;
// The full-screen dialog that takes the mouse from every widget while it is shown; owned by the
// widget manager.
extern ZKDialog* gWidgetsLockDialog;
// Brings the lock dialog in front of every other top-level widget and shows it.
void LockWidgets();
// Hides the lock dialog again.
void UnlockWidgets();
