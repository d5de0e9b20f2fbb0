#pragma once

#include "engine/core/ZKEngine.h"
#include "game/app/ZKProfileManager.h"
#include "game/script/ZKScriptDriver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class ZKBoard_Game3;
class ZKBoard_LoadScreen;
class ZKBoard_Splash;

// The game's application: the product strings and the 1024x768 screen, the game's boards and
// script module, close requests handed to the script, and the tear-down in a fixed order.
class ZKEngine3 : public ZKEngine {
public:
    ZKEngine3();
    ~ZKEngine3() override;

    // The per-drawn-frame script step.
    void DoUpdateFramesF(float frameFraction) override;
    void OnLoadingFinished() override;
    void LoadResources() override;
    // A close request (the window's, a SIGTERM or SIGINT): handed to the game module's
    // "Shutdown", which ends the game when it chooses to. Without a "Shutdown" to ask, or when it
    // raised, the program ends; a request some seconds after one that went unanswered ends it too.
    void Shutdown() override;
    void Init() override;
    // Takes the close signals before the engine's step: the first is a close request, a second
    // one ends the program.
    bool UpdateAppStep(bool* updated) override;

    // A close request this long after an earlier one that has not ended the program ends it
    // (on the loop's clock, NowUs).
    static constexpr std::chrono::seconds kCloseAnswerTime{3};
    // How long an ending waits for script code on a worker thread to stop: real time, as the
    // worker runs in real time whatever clock the loop has.
    static constexpr std::chrono::seconds kScriptStopTime{5};

    // Focus to the loading screen, to the front, shown; from any thread (the change itself is
    // made on the main thread).
    void ShowLoadingScreen() override;
    void HideLoadingScreen() override;
    // Shows that page of the loading screen ("SetLoadingSkin" of the scripts).
    void SetLoadingSkin(const std::string& pageName);

    // The game board, owned here; the loading screen and the splash belong to the widget
    // manager once added to it. All null until the loading thread has built them.
    ZKBoard_Game3* mGameBoard = nullptr;
    ZKBoard_LoadScreen* mLoadScreen = nullptr;
    ZKBoard_Splash* mSplash = nullptr;
    // Holds the game module and calls its entry functions.
    ZKScriptDriver mScriptDriver;
    // The player profiles, volumes and window mode ("pref.dat").
    ZKProfileManager mProfileManager;
    // The profile store of the one game application; null without one.
    static ZKProfileManager* GetProfileManager();
    // The escape-menu flag the scripts set; while it is set only menu widgets are updated.
    // Scripts on the init and level threads write it while the main thread reads it.
    std::atomic<uint8_t> mEscMenuActive{0};
    // The game application's escape-menu flag; false while no game runs.
    static bool IsEscMenuActive();

private:
    // Ends the program without the script's say: script code still running on a worker thread
    // is asked to stop (SystemExit), and the loop ends with the normal tear-down once it has.
    void EndProgram();
    // One step of an ending: the loop ends once no script work runs. Script work that has not
    // stopped after kScriptStopTime ends the process, with the profiles and settings saved.
    void ContinueEnding();

    // Main thread only.
    // On the loop's clock, in microseconds.
    std::optional<int64_t> mFirstCloseRequest;
    std::optional<std::chrono::steady_clock::time_point> mEndingSince;
    int mCloseSignals = 0;
};

class ZKPythonObject;
// The debugging module "reloadable", imported only while debugging is on; null otherwise.
extern ZKPythonObject* gReloadableModule;
