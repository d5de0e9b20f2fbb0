// The window presenter's own cost for a frame shown at the window's size, under SDL's dummy
// video driver (the surface in memory, no display behind it), beside the copy of one frame:
//
//   Rows/start      every row differs from the last frame in its first pixel
//   Rows/end        every row differs in its last pixel only (the comparison's worst case)
//   Rows/unchanged  the same frame again: compared, nothing sent
//   Whole           the whole frame copied and sent, as after an expose
//
// Pinned to one processor: taskset -c 2 build/bin/PresentBench
#include "FrameCopyBaseline.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WindowPresenter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using Sexy::InputEvent;
using Sexy::MemoryImage;
using Sexy::PresenterConfig;
using Sexy::WindowPresenter;

namespace {

constexpr int kWidth = kBaselineFrameWidth;
constexpr int kHeight = kBaselineFrameHeight;

enum Change { kAtStart, kAtEnd, kNone, kWhole };

void Fill(MemoryImage& frame)
{
    for (int i = 0; i < kWidth * kHeight; ++i)
        frame.GetBits()[i] = 0xFF000000u | (uint32_t(i) * 2654435761u >> 8);
}

void BM_Present(benchmark::State& state, Change change)
{
    WindowPresenter presenter;
    PresenterConfig config;
    config.mWidth = kWidth;
    config.mHeight = kHeight;
    config.mWindowed = true;
    if (!presenter.Open(config)) {
        state.SkipWithError("no window under the dummy driver");
        return;
    }
    MemoryImage a(kWidth, kHeight), b(kWidth, kHeight);
    Fill(a);
    Fill(b);
    if (change == kAtStart || change == kAtEnd)
        for (int y = 0; y < kHeight; ++y)
            b.GetBits()[y * kWidth + (change == kAtStart ? 0 : kWidth - 1)] ^= 1;
    std::vector<InputEvent> events;
    SDL_Event exposed = {};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    presenter.Present(a);
    bool odd = false;
    for (auto _ : state) {
        if (change == kWhole) {
            state.PauseTiming();
            SDL_PushEvent(&exposed);
            presenter.PollInput(events);
            state.ResumeTiming();
        }
        presenter.Present(odd ? a : b);
        odd = !odd;
    }
    state.counters["frame_copy_us"] = FrameCopyMicroseconds();
}

} // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, Rows/start, kAtStart)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, Rows/end, kAtEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, Rows/unchanged, kNone)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Present, Whole, kWhole)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
