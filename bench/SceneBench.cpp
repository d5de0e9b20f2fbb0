// Frame costs of the whole engine on six scenes that a game module (scenes/prog/OrvelleJUX.py)
// builds from script widgets: the game application with its packs, interpreter, widget tree,
// cursor and frame loop, timed between the ends of drawn frames. The loop's clock jumps where
// it would sleep, so only the work of a frame is timed.
//
//   S0 the full-screen opaque background
//   S1 200 alpha-blended 64x64 sprites over it
//   S2 as S1 at half alpha
//   S3 the 200 sprites turned 30 degrees and scaled 1.5, filtered
//   S4 200 additive
//   S5 1000 as S1
//   S1moving as S1 with the background and its sprites sliding a pixel sideways each frame:
//            every row changes, so the window presenter sends them all (window against headless)
//
// Each scene runs headless (the frame is handed over as a copy, as the tests' screen does) and,
// when a display is there (SDL_VIDEODRIVER=x11 under Xvfb), through the window presenter with
// the path it picks for the machine. Beside them in the same run: copying one frame (memcpy)
// and pixman alone compositing the same pixels into a frame. BM_TurnedAgainstPlaced and
// BM_FiguresInTurns give the ratios again from blocks of frames taken in turns, so that the
// host's drifting load weighs on a figure and its floor alike. One scene alone:
//   SceneBench --benchmark_filter=S3
// bench/run_xvfb.sh starts a private Xvfb and runs the program on one processor:
//   bench/run_xvfb.sh build/bench_scenes/SceneBench --benchmark_filter=S3
//
// The program is built into its own folder with copies of the sample's packs, the scene module
// as prog.dat and the scenes' pictures under img/.
#include "EngineRun.h"
#include "FrameCopyBaseline.h"
#include "platform/framework/HeadlessPresenter.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WindowPresenter.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Sexy::HeadlessPresenter;
using Sexy::InputEvent;
using Sexy::MemoryImage;
using Sexy::PresenterConfig;
using Sexy::WindowPresenter;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kScenes = 6;
constexpr int kMovingScene = 6;
constexpr int kFramesPerRun = 300;
constexpr int kRuns = 5;
const char* const kSceneNames[kScenes] = {"S0", "S1", "S2", "S3", "S4", "S5"};

// The window presenter with the loop's clock jumped instead of sleeping. While headless it
// hands frames to the tests' screen instead, so both run on one application in one run.
class BenchPresenter : public WindowPresenter {
public:
    explicit BenchPresenter(bool window) : mWantWindow(window), mHeadless(0) {}

    bool Open(const PresenterConfig& config) override
    {
        mHeadless.Open(config);
        if (mWantWindow && !WindowPresenter::Open(config))
            std::fprintf(stderr, "no window: the window figures are left out\n");
        return true;
    }
    bool IsOpen() const override { return true; }
    bool HasWindow() const { return WindowPresenter::IsOpen(); }

    void SetTitle(const std::string& utf8Title) override
    {
        if (HasWindow())
            WindowPresenter::SetTitle(utf8Title);
    }
    bool SetWindowed(bool windowed) override
    {
        return HasWindow() ? WindowPresenter::SetWindowed(windowed) : windowed;
    }
    void PollInput(std::vector<InputEvent>& events) override
    {
        if (HasWindow())
            WindowPresenter::PollInput(events);
        mHeadless.PollInput(events);
    }
    void Present(const MemoryImage& screen) override
    {
        if (mToWindow && HasWindow())
            WindowPresenter::Present(screen);
        else
            mHeadless.Present(screen);
    }
    // Frames are timed back to back, not at the display's pace.
    int64_t FrameIntervalUs() const override { return 0; }
    int64_t NowUs() override { return mHeadless.NowUs(); }
    void WaitUntilUs(int64_t wakeUs) override { mHeadless.WaitUntilUs(wakeUs); }

    void PushInput(const InputEvent& event) { mHeadless.PushInput(event); }
    void PresentToWindow(bool on) { mToWindow = on; }

private:
    bool mWantWindow;
    bool mToWindow = false;
    HeadlessPresenter mHeadless;
};

struct Bench {
    ZKEngine3* app = nullptr;
    BenchPresenter* screen = nullptr;
    int shownScene = -1;
};

Bench gBench;

bool ShowScene(int scene)
{
    if (gBench.shownScene == scene)
        return true;
    // The scene module builds scene n on a right click at x = n.
    bench::Click(*gBench.screen, scene, 0, 1);
    for (int i = 0; i < 3; ++i)
        bench::StepOneFrame(*gBench.app);
    gBench.shownScene = scene;
    return true;
}

void Report(benchmark::State& state)
{
    state.counters["frame_copy_us"] = FrameCopyMicroseconds();
}

void BM_Scene(benchmark::State& state, int scene, bool window)
{
    ShowScene(scene);
    gBench.screen->PresentToWindow(window);
    // Frames of the window's first present (its buffers) are left out.
    bench::StepOneFrame(*gBench.app);
    for (auto _ : state)
        bench::StepOneFrame(*gBench.app);
    gBench.screen->PresentToWindow(false);
    Report(state);
}

// Blocks of frames taken in turns: each round runs every block once, kBlockFrames frames each
// after one untimed frame (a scene shown, a presenter's first frame), so that a change in the
// host's load weighs on all of them alike. A block's figure is the median over the rounds of
// its mean frame time, in ms.
constexpr int kBlockFrames = 20;

struct Block {
    std::function<void()> begin; // untimed, before the block's frames
    std::function<void()> frame;
};

std::vector<double> InTurns(benchmark::State& state, const std::vector<Block>& blocks)
{
    std::vector<std::vector<double>> times(blocks.size());
    for (auto _ : state) {
        double spent = 0;
        for (size_t i = 0; i < blocks.size(); ++i) {
            blocks[i].begin();
            blocks[i].frame();
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 0; frame < kBlockFrames; ++frame)
                blocks[i].frame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            times[i].push_back(seconds / kBlockFrames);
            spent += seconds;
        }
        state.SetIterationTime(spent);
    }
    std::vector<double> medians;
    for (std::vector<double>& v : times) {
        std::sort(v.begin(), v.end());
        medians.push_back(v.empty() ? 0.0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2 * 1e3);
    }
    return medians;
}

// A block of the engine's frames of one scene, headless or through the window.
Block SceneFrames(int scene, bool window)
{
    return {[=] {
                ShowScene(scene);
                gBench.screen->PresentToWindow(window);
            },
            [] { bench::StepOneFrame(*gBench.app); }};
}

// S3's turned pixel against S1's placed pixel, each over S0's frame:
//   ((S3 - S0) / 1,843,200) / ((S1 - S0) / 819,200)
// 1,843,200 is 200 sprites of 96 x 96, 819,200 200 of 64 x 64.
void BM_TurnedAgainstPlaced(benchmark::State& state)
{
    const std::vector<double> ms = InTurns(state, {SceneFrames(0, false), SceneFrames(1, false), SceneFrames(3, false)});
    const double s0 = ms[0], s1 = ms[1], s3 = ms[2];
    state.counters["S0_ms"] = s0;
    state.counters["S1_ms"] = s1;
    state.counters["S3_ms"] = s3;
    if (s1 > s0)
        state.counters["turned_per_placed"] = ((s3 - s0) / 1843200.0) / ((s1 - s0) / 819200.0);
    Report(state);
}

// --- pixman alone: the same pixels composited straight into one frame ----------------------

struct PixmanScene {
    MemoryImage background;
    MemoryImage sprite;
    std::vector<uint32_t> frame = std::vector<uint32_t>(size_t(kWidth) * kHeight);
    pixman_image_t* frameView = nullptr;
    pixman_image_t* backgroundView = nullptr;
    pixman_image_t* spriteView = nullptr;
    pixman_image_t* halfAlpha = nullptr;

    bool Load()
    {
        std::unique_ptr<MemoryImage> bg(Sexy::ImageLoader::GetImage("img\\scene_bg.png"));
        std::unique_ptr<MemoryImage> sp(Sexy::ImageLoader::GetImage("img\\scene_sprite.png"));
        if (!bg || !sp)
            return false;
        frameView = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
        backgroundView = pixman_image_create_bits(PIXMAN_a8r8g8b8, bg->GetWidth(), bg->GetHeight(),
                                                  bg->GetBits(), bg->GetStride());
        spriteView = pixman_image_create_bits(PIXMAN_a8r8g8b8, sp->GetWidth(), sp->GetHeight(),
                                              sp->GetBits(), sp->GetStride());
        const pixman_color_t half = {0x7F7F, 0x7F7F, 0x7F7F, 0x7F7F};
        halfAlpha = pixman_image_create_solid_fill(&half);
        mBackground = std::move(bg);
        mSprite = std::move(sp);
        return true;
    }

    // The turned and scaled sprite at (x, y), as the script widgets place it: turned and
    // scaled about its centre, which stays where it was.
    void DrawTurned(int x, int y)
    {
        const double k = 1.5, theta = 30.0 * M_PI / 180.0, c = std::cos(theta), s = std::sin(theta);
        pixman_f_transform forward = {{{k * c, k * s, x + 32 - 32 * k * (c + s)},
                                       {-k * s, k * c, y + 32 - 32 * k * (c - s)},
                                       {0, 0, 1}}};
        pixman_f_transform inverse;
        pixman_transform_t fixed;
        pixman_f_transform_invert(&inverse, &forward);
        pixman_transform_from_pixman_f_transform(&fixed, &inverse);
        pixman_image_set_transform(spriteView, &fixed);
        pixman_image_set_filter(spriteView, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const double cx : {0.0, 64.0}) {
            for (const double cy : {0.0, 64.0}) {
                const double px = forward.m[0][0] * cx + forward.m[0][1] * cy + forward.m[0][2];
                const double py = forward.m[1][0] * cx + forward.m[1][1] * cy + forward.m[1][2];
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            }
        }
        const int x0 = std::max(0, int(std::floor(minX))), y0 = std::max(0, int(std::floor(minY)));
        const int x1 = std::min(kWidth, int(std::ceil(maxX))), y1 = std::min(kHeight, int(std::ceil(maxY)));
        if (x1 > x0 && y1 > y0)
            pixman_image_composite32(PIXMAN_OP_OVER, spriteView, nullptr, frameView, x0, y0, 0, 0, x0,
                                     y0, x1 - x0, y1 - y0);
        pixman_image_set_transform(spriteView, nullptr);
        pixman_image_set_filter(spriteView, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }

    void Draw(int scene)
    {
        pixman_image_composite32(PIXMAN_OP_SRC, backgroundView, nullptr, frameView, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
        if (scene == 0)
            return;
        const int count = scene == 5 ? 1000 : 200;
        for (int i = 0; i < count; ++i) {
            const int x = (i * 97) % (kWidth - 100);
            const int y = (i * 61) % (kHeight - 100);
            if (scene == 3)
                DrawTurned(x, y);
            else
                pixman_image_composite32(scene == 4 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, spriteView,
                                         scene == 2 ? halfAlpha : nullptr, frameView, 0, 0, 0, 0, x,
                                         y, 64, 64);
        }
    }

    ~PixmanScene()
    {
        for (pixman_image_t* image : {frameView, backgroundView, spriteView, halfAlpha})
            if (image)
                pixman_image_unref(image);
    }

private:
    std::unique_ptr<MemoryImage> mBackground;
    std::unique_ptr<MemoryImage> mSprite;
};

void BM_PixmanAlone(benchmark::State& state, PixmanScene* pixman, int scene)
{
    for (auto _ : state) {
        pixman->Draw(scene);
        benchmark::ClobberMemory();
    }
    Report(state);
}

// The frame figures against their floors, taken in turns: S1 headless in frame copies and
// against pixman alone, S5 headless against pixman alone, and, with a window, what the window
// presenter adds to S1moving, in frame copies. Copies are also timed in the turns, to show the
// load they met.
void BM_FiguresInTurns(benchmark::State& state, PixmanScene* pixman, bool window)
{
    static std::vector<uint32_t> from(size_t(kWidth) * kHeight, 0x12345678u);
    static std::vector<uint32_t> to(from.size());
    const auto nothing = [] {};
    std::vector<Block> blocks = {{nothing, [] { CopyOneFrame(to, from); }},
                                 SceneFrames(1, false),
                                 {nothing, [=] { pixman->Draw(1); }},
                                 SceneFrames(5, false),
                                 {nothing, [=] { pixman->Draw(5); }}};
    if (window) {
        blocks.push_back(SceneFrames(kMovingScene, false));
        blocks.push_back(SceneFrames(kMovingScene, true));
    }
    const std::vector<double> ms = InTurns(state, blocks);
    gBench.screen->PresentToWindow(false);
    // Against the quickest copy, as everywhere else: in turns a copy takes longer.
    const double copy = FrameCopyMicroseconds() / 1e3;
    state.counters["copy_in_turns_us"] = ms[0] * 1e3;
    state.counters["S1_copies"] = ms[1] / copy;
    state.counters["S1_per_pixman"] = ms[1] / ms[2];
    state.counters["S5_per_pixman"] = ms[3] / ms[4];
    if (window)
        state.counters["window_over_headless_copies"] = (ms[6] - ms[5]) / copy;
    Report(state);
}

void Register(PixmanScene* pixman, bool window)
{
    auto timed = [](benchmark::internal::Benchmark* b) {
        return b->Unit(benchmark::kMillisecond)->Iterations(kFramesPerRun)->Repetitions(kRuns);
    };
    timed(benchmark::RegisterBenchmark("BM_FrameCopy", BM_FrameCopy))->Unit(benchmark::kMicrosecond);
    for (int scene = 0; scene < kScenes; ++scene) {
        const std::string name = kSceneNames[scene];
        timed(benchmark::RegisterBenchmark(("BM_PixmanAlone/" + name).c_str(), BM_PixmanAlone, pixman, scene));
        timed(benchmark::RegisterBenchmark(("BM_Scene/" + name + "/headless").c_str(), BM_Scene, scene, false));
        if (window)
            timed(benchmark::RegisterBenchmark(("BM_Scene/" + name + "/window").c_str(), BM_Scene, scene, true));
    }
    timed(benchmark::RegisterBenchmark("BM_Scene/S1moving/headless", BM_Scene, kMovingScene, false));
    benchmark::RegisterBenchmark("BM_TurnedAgainstPlaced/headless", BM_TurnedAgainstPlaced)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(25);
    benchmark::RegisterBenchmark("BM_FiguresInTurns", BM_FiguresInTurns, pixman, window)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(25);
    if (window)
        timed(benchmark::RegisterBenchmark("BM_Scene/S1moving/window", BM_Scene, kMovingScene, true));
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread exists, so that the application's threads keep to the same processor.
    zk::os::PinToLowestProcessor();
    benchmark::Initialize(&argc, argv);
    // Headless unless the caller chose a video driver; no sound card needed.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const bool window = std::strcmp(std::getenv("SDL_VIDEODRIVER"), "dummy") != 0;
    bench::ThrowAwayHome home;
    if (!home.Made()) {
        std::fprintf(stderr, "no temporary folder for the application's files\n");
        return 1;
    }
    // A first start opens the full screen; the scenes are timed in a 1024x768 window.
    if (!home.WriteWindowedPlayerFile()) {
        std::fprintf(stderr, "the player's file asking for a window could not be written\n");
        return 1;
    }
    int status = 0;
    {
        ZKEngine3 app;
        auto presenter = std::make_unique<BenchPresenter>(window);
        BenchPresenter* screen = presenter.get();
        app.SetPresenter(std::move(presenter));
        gBench.app = &app;
        gBench.screen = screen;
        PixmanScene pixman;
        if (!bench::ReachLevel(app, *screen)) {
            status = 1;
        } else if (!pixman.Load()) {
            std::fprintf(stderr, "the scene pictures are missing beside the program\n");
            status = 1;
        } else {
            Register(&pixman, window && screen->HasWindow());
            benchmark::RunSpecifiedBenchmarks();
        }
    }
    benchmark::Shutdown();
    return status;
}
