#pragma once
// Helpers for the benchmarks that run the whole game application: a throw-away pair of player
// folders, loop passes until a condition holds, and the road past the splash into the level.
#include "engine/level/ZKBoard_Game.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKBoard_Splash.h"
#include "game/app/ZKEngine3.h"
#include "platform/framework/InputEvent.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace bench {

// The application keeps its settings and profiles under these folders: a throw-away pair, so
// that a run neither reads the player's own choices (a window mode, say) nor leaves files.
class ThrowAwayHome {
public:
    ThrowAwayHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zk-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            mPath = pattern;
        if (!mPath.empty()) {
            setenv("XDG_CONFIG_HOME", (mPath + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (mPath + "/data").c_str(), 1);
        }
    }
    ~ThrowAwayHome()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    ThrowAwayHome(const ThrowAwayHome&) = delete;
    ThrowAwayHome& operator=(const ThrowAwayHome&) = delete;
    bool Made() const { return !mPath.empty(); }
    // A player's file that asks for a window, as the end-to-end tests write it; without one a
    // first start fills the screen.
    bool WriteWindowedPlayerFile() const
    {
        const std::string command = std::string("/usr/bin/python3.11 '") + ZK_SOURCE_DIR +
                                    "/tests/e2e/support/windowed_pref.py' '" + mPath +
                                    "/data/Tarnwick Games/Orvelle JUX/pref.dat'";
        return std::system(command.c_str()) == 0;
    }

private:
    std::string mPath;
};

// Loop passes until the condition holds; bounded in real time, the worker threads need it.
inline bool StepUntil(ZKEngine3& app, const std::function<bool()>& condition)
{
    bool updated = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        app.UpdateAppStep(&updated);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Loop passes until one of them ran the update steps, and so drew a frame.
inline void StepOneFrame(ZKEngine3& app)
{
    bool updated = false;
    do
        app.UpdateAppStep(&updated);
    while (!updated);
}

// Something that takes input the way the screen hands it over.
template <typename Screen>
void Click(Screen& screen, int x, int y, int button = 0)
{
    screen.PushInput(Sexy::InputEvent::MouseMove(x, y));
    screen.PushInput(Sexy::InputEvent::MouseDown(x, y, button, 1));
    screen.PushInput(Sexy::InputEvent::MouseUp(x, y, button, 1));
}

inline bool LevelRuns(const ZKEngine3& app)
{
    return app.mGameBoard != nullptr && app.mGameBoard->IsRunning() && !app.mGameBoard->mLevelLoading;
}

// From start-up past both splash pages to the game module's first level; says on stderr
// where it stopped if not.
template <typename Screen>
bool ReachLevel(ZKEngine3& app, Screen& screen)
{
    constexpr int kVirtualKeySpace = 0x20;
    app.Init();
    app.StartLoadingThread();
    if (!StepUntil(app, [&] { return app.HasFinishedLoading() && app.mSplash != nullptr; })) {
        std::fprintf(stderr, "the loading thread never handed over\n");
        return false;
    }
    // A key skips the first splash page, a click the second.
    screen.PushInput(Sexy::InputEvent::KeyDown(kVirtualKeySpace));
    screen.PushInput(Sexy::InputEvent::KeyUp(kVirtualKeySpace));
    if (!StepUntil(app, [&] { return app.mSplash->GetCurrentPage() == 1; })) {
        std::fprintf(stderr, "the splash stayed on its first page\n");
        return false;
    }
    screen.PushInput(Sexy::InputEvent::MouseDown(10, 10, 0, 1));
    screen.PushInput(Sexy::InputEvent::MouseUp(10, 10, 0, 1));
    if (!StepUntil(app, [&] { return !app.mSplash->mVisible && LevelRuns(app); })) {
        std::fprintf(stderr, "the level never started\n");
        return false;
    }
    return true;
}

} // namespace bench
