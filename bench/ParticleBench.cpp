// Frame costs of the particle systems: emitting, ageing and drawing a screenful of particles per
// 10 ms step, beside the cost of copying one whole 1024x768 frame (the memory floor) measured in
// the same run. The process keeps to one processor, as the game does.
#include "FrameCopyBaseline.h"
#include "engine/core/ZKEngine.h"
#include "engine/effects/ZKParticleFunctions.h"
#include "engine/effects/ZKParticleSystem.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kWidth = kBaselineFrameWidth;
constexpr int kHeight = kBaselineFrameHeight;

// A 32x32 soft white dot.
const std::string kStarImage =
    (std::filesystem::path(__FILE__).parent_path() / "../tests/fixtures/particles/star.png").lexically_normal().string();

// The big goal stars, as many as the argument at once, over the middle of the screen.
ZKParticleSystemDesc BurstDesc(int alive)
{
    ZKParticleSystemDesc desc = GoalStarsBigDesc();
    desc.image_id = kStarImage;
    desc.pos_x = kWidth / 2.0f;
    desc.pos_y = kHeight / 2.0f;
    desc.random_flags = 0;
    desc.born_speed = static_cast<float>(alive) / desc.life_time;
    return desc;
}

// A system that has played long enough to be at its limit.
std::unique_ptr<ZKParticleSystem> RunningSystem(int alive)
{
    const ZKParticleSystemDesc desc = BurstDesc(alive);
    auto system = std::make_unique<ZKParticleSystem>(&desc, nullptr);
    system->Play();
    for (int i = 0; i < 200; ++i)
        system->Update(0.01f);
    return system;
}

void Report(benchmark::State& state, const ZKParticleSystem& system)
{
    state.counters["alive"] = static_cast<double>(system.GetParticles().size());
    state.counters["frame_copy_us"] = FrameCopyMicroseconds();
}

// Ageing, moving, colouring, dying and emitting: one widget update's worth.
void BM_ParticlesStep(benchmark::State& state)
{
    const std::unique_ptr<ZKParticleSystem> system = RunningSystem(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        system->Update(0.01f);
        benchmark::ClobberMemory();
    }
    Report(state, *system);
}

// One step and one draw of every particle, tinted and stretched, into the screen.
void BM_ParticlesStepAndDraw(benchmark::State& state)
{
    const std::unique_ptr<ZKParticleSystem> system = RunningSystem(static_cast<int>(state.range(0)));
    Sexy::MemoryImage screen(kWidth, kHeight);
    Sexy::Graphics g(&screen);
    for (auto _ : state) {
        system->Update(0.01f);
        system->Draw(&g);
        benchmark::DoNotOptimize(screen.GetBits());
        benchmark::ClobberMemory();
    }
    Report(state, *system);
}

} // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesStep)->Arg(54)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesStepAndDraw)->Arg(54)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    zk::os::PinToLowestProcessor();
    // The engine holds the image registry the systems load through; it needs no window here.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ZKEngine engine;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
