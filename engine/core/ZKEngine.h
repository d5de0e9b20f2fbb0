#pragma once

#include "platform/framework/ButtonListener.h"
#include "platform/framework/DialogListener.h"
#include "platform/framework/SexyAppBase.h"

namespace Sexy {
class Graphics;
class PakInterface;
} // namespace Sexy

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

protected:
    Sexy::PakInterface* mPakInterface = nullptr;

private:
    // Relative paths such as "cfg\ui.xml" resolve against the executable's folder, whatever
    // folder the program was started from.
    static void MakeExecutableFolderCurrent();
    void AddPacks();
    void LoadConfigurationFile();
    void LoadUiFile();
};

// The one engine, set by its constructor.
extern ZKEngine* gEngine;
ZKEngine* GetEngine();
