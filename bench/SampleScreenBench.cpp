// The frame cost of the sample game's busiest screen: a cafe level with guests at the counter,
// the machine's steam rising and the pause panel up. The real application runs headless to
// that screen the way a player gets there (past the splash, Play on the menu, a click on the
// tutorial, a wait for guests, a click on Pause); then the widget manager's draw pass alone is
// timed, beside the cost of
// copying one whole 1024x768 frame measured in the same run. A second figure times whole loop
// passes (update steps, script step, draw, cursor, hand-over of the frame) on the same screen.
// The budget is a quarter of a 60 Hz display frame, 4.2 ms, on one processor.
//
// The program is built into the bin folder beside the packs and prog.dat; the application
// finds them there whatever folder it is started from.
#include "EngineRun.h"
#include "FrameCopyBaseline.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/framework/InputEvent.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using Sexy::Graphics;
using Sexy::HeadlessPresenter;
using bench::StepOneFrame;

namespace {

// Centres of the menu's Play button, of the cafe's tutorial panel and of its Pause button.
constexpr int kPlayX = 512;
constexpr int kPlayY = 305;
constexpr int kTutorialX = 512;
constexpr int kTutorialY = 400;
constexpr int kPauseX = 904;
constexpr int kPauseY = 45;
// Loop passes that let guests come (one about every 150 game steps) and the steam rise.
constexpr int kFramesBeforePause = 500;
constexpr double kBudgetMs = 4.2;

// From start-up to the level with the pause panel up; says on stderr where it stopped if not.
bool ReachBusiestScreen(ZKEngine3& app, HeadlessPresenter& screen)
{
    if (!bench::ReachLevel(app, screen))
        return false;
    // The first level is the menu, whose buttons slide in; Play then loads the first cafe,
    // whose tutorial sets the escape-menu flag until a click puts it away.
    for (int i = 0; i < 100; ++i)
        StepOneFrame(app);
    bench::Click(screen, kPlayX, kPlayY);
    if (!bench::StepUntil(app, [&] { return app.mEscMenuActive != 0 && bench::LevelRuns(app); })) {
        std::fprintf(stderr, "Play did not start the first cafe with its tutorial\n");
        return false;
    }
    bench::Click(screen, kTutorialX, kTutorialY);
    if (!bench::StepUntil(app, [&] { return app.mEscMenuActive == 0; })) {
        std::fprintf(stderr, "a click did not put the tutorial away\n");
        return false;
    }
    for (int i = 0; i < kFramesBeforePause; ++i)
        StepOneFrame(app);
    bench::Click(screen, kPauseX, kPauseY);
    if (!bench::StepUntil(app, [&] { return app.mEscMenuActive != 0; })) {
        std::fprintf(stderr, "a click on Pause did not raise the pause panel\n");
        return false;
    }
    for (int i = 0; i < 20; ++i)
        StepOneFrame(app);
    if (app.mEscMenuActive == 0 || !bench::LevelRuns(app)) {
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
    bench::ThrowAwayHome home;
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
