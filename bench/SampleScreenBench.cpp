// The frame cost of the sample game's busiest screen: the cafe level with the pause panel up,
// so that every widget the game builds is shown, the turning clock hand among them. The real
// application runs headless to that screen the way a player gets there (past the splash, a
// click on PAUSE); then the widget manager's draw pass alone is timed, beside the cost of
// copying one whole 1024x768 frame measured in the same run. A second figure times whole loop
// passes (update steps, script step, draw, cursor, hand-over of the frame) on the same screen.
// The budget is a quarter of a 60 Hz display frame, 4.2 ms, on one processor.
//
// The program is built into the bin folder beside the packs and prog.dat; the application
// finds them there whatever folder it is started from.
#include "FrameCopyBaseline.h"
#include "engine/level/ZKBoard_Game.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKBoard_Splash.h"
#include "game/app/ZKEngine3.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/framework/InputEvent.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using Sexy::Graphics;
using Sexy::HeadlessPresenter;
using Sexy::InputEvent;

namespace {

constexpr int kVirtualKeySpace = 0x20;
// The centre of the level's PAUSE button.
constexpr int kPauseX = 110;
constexpr int kPauseY = 64;
constexpr double kBudgetMs = 4.2;

// The application keeps its settings and profiles under these folders: a throw-away pair, so
// that a run neither reads the player's own choices (a window mode, say) nor leaves files.
class ThrowAwayHome {
public:
    ThrowAwayHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zk-screen-bench-XXXXXX").string();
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
    bool Made() const { return !mPath.empty(); }

private:
    std::string mPath;
};

// Loop passes until the condition holds; bounded in real time, the worker threads need it.
bool StepUntil(ZKEngine3& app, const std::function<bool()>& condition)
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
void StepOneFrame(ZKEngine3& app)
{
    bool updated = false;
    do
        app.UpdateAppStep(&updated);
    while (!updated);
}

void Click(HeadlessPresenter& screen, int x, int y)
{
    screen.PushInput(InputEvent::MouseMove(x, y));
    screen.PushInput(InputEvent::MouseDown(x, y, 0, 1));
    screen.PushInput(InputEvent::MouseUp(x, y, 0, 1));
}

bool LevelRuns(const ZKEngine3& app)
{
    return app.mGameBoard != nullptr && app.mGameBoard->IsRunning() && !app.mGameBoard->mLevelLoading;
}

// From start-up to the level with the pause panel up; says on stderr where it stopped if not.
bool ReachBusiestScreen(ZKEngine3& app, HeadlessPresenter& screen)
{
    app.Init();
    app.StartLoadingThread();
    if (!StepUntil(app, [&] { return app.HasFinishedLoading() && app.mSplash != nullptr; })) {
        std::fprintf(stderr, "the loading thread never handed over\n");
        return false;
    }
    // A key skips the first splash page, a click the second.
    screen.PushInput(InputEvent::KeyDown(kVirtualKeySpace));
    screen.PushInput(InputEvent::KeyUp(kVirtualKeySpace));
    if (!StepUntil(app, [&] { return app.mSplash->GetCurrentPage() == 1; })) {
        std::fprintf(stderr, "the splash stayed on its first page\n");
        return false;
    }
    screen.PushInput(InputEvent::MouseDown(10, 10, 0, 1));
    screen.PushInput(InputEvent::MouseUp(10, 10, 0, 1));
    if (!StepUntil(app, [&] { return !app.mSplash->mVisible && LevelRuns(app); })) {
        std::fprintf(stderr, "the level never started\n");
        return false;
    }
    // The steam turns while the game runs; give it an angle before the pause stops it.
    for (int i = 0; i < 20; ++i)
        StepOneFrame(app);
    Click(screen, kPauseX, kPauseY);
    if (!StepUntil(app, [&] { return app.mEscMenuActive != 0; })) {
        std::fprintf(stderr, "a click on PAUSE did not raise the pause panel\n");
        return false;
    }
    // The clock hand on the panel turns too: drawn turned, as the player sees it.
    for (int i = 0; i < 20; ++i)
        StepOneFrame(app);
    if (app.mEscMenuActive == 0 || !LevelRuns(app)) {
        std::fprintf(stderr, "the pause panel did not stay up over a running level\n");
        return false;
    }
    return true;
}

void Report(benchmark::State& state)
{
    state.counters["frame_copy_us"] = FrameCopyMicroseconds();
    state.counters["budget_ms"] = kBudgetMs;
}

void BM_BusiestScreenDraw(benchmark::State& state, ZKEngine3* app)
{
    Graphics g(app->GetScreenImage());
    for (auto _ : state) {
        app->mWidgetManager->DrawScreen(&g);
        benchmark::ClobberMemory();
    }
    Report(state);
    state.SetLabel("draw pass only");
}

void BM_BusiestScreenLoopPass(benchmark::State& state, ZKEngine3* app)
{
    for (auto _ : state)
        StepOneFrame(*app);
    Report(state);
    state.SetLabel("update steps, script step, clear, draw, cursor, frame hand-over");
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread exists, so that the application's threads keep to the same processor.
    zk::os::PinToLowestProcessor();
    benchmark::Initialize(&argc, argv);
    // No display and no sound card needed; a driver chosen by the caller stays.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ThrowAwayHome home;
    if (!home.Made()) {
        std::fprintf(stderr, "no temporary folder for the application's files\n");
        return 1;
    }
    int status = 0;
    {
        ZKEngine3 app;
        auto presenter = std::make_unique<HeadlessPresenter>();
        HeadlessPresenter* screen = presenter.get();
        app.SetPresenter(std::move(presenter));
        if (!ReachBusiestScreen(app, *screen)) {
            status = 1;
        } else {
            benchmark::RegisterBenchmark("BM_FrameCopy", BM_FrameCopy)->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("BM_BusiestScreenDraw", BM_BusiestScreenDraw, &app)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_BusiestScreenLoopPass", BM_BusiestScreenLoopPass, &app)
                ->Unit(benchmark::kMillisecond);
            benchmark::RunSpecifiedBenchmarks();
        }
    }
    benchmark::Shutdown();
    return status;
}
