// Frame costs of the drawing paths the game uses most, each beside the cost of
// copying one whole 1024x768 frame (the memory floor) measured in the same run.
// The process keeps to one processor, as the game does.
#include "FrameCopyBaseline.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/SysFont.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

using Sexy::Color;
using Sexy::Graphics;
using Sexy::MemoryImage;
using Sexy::Transform2D;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSprites = 200;

// A 64x64 disc, soft at the edge: every alpha from 0 to 255 occurs.
void MakeSprite(MemoryImage& sprite)
{
    sprite.Create(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float dx = x - 31.5f, dy = y - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const int a = d >= 32 ? 0 : d <= 24 ? 255 : static_cast<int>(255 * (32 - d) / 8);
            sprite.GetBits()[y * 64 + x] = Color(200, 120, 40, a).ToPremultiplied();
        }
    }
}

void MakeBackground(MemoryImage& background)
{
    background.Create(kWidth, kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i)
        background.GetBits()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
}

void Report(benchmark::State& state)
{
    state.counters["frame_copy_us"] = FrameCopyMicroseconds();
}

void BM_OpaqueBackground(benchmark::State& state)
{
    MemoryImage screen(kWidth, kHeight), background;
    MakeBackground(background);
    Graphics g(&screen);
    for (auto _ : state) {
        g.DrawImage(&background, 0, 0);
        benchmark::ClobberMemory();
    }
    Report(state);
}

// 200 sprites spread over the screen, the way a busy board scatters them.
template <typename DrawOne>
void DrawSprites(benchmark::State& state, DrawOne drawOne)
{
    MemoryImage screen(kWidth, kHeight), background, sprite;
    MakeBackground(background);
    MakeSprite(sprite);
    Graphics g(&screen);
    for (auto _ : state) {
        g.DrawImage(&background, 0, 0);
        for (int i = 0; i < kSprites; ++i)
            drawOne(g, sprite, (i * 97) % (kWidth - 100), (i * 61) % (kHeight - 100));
        benchmark::ClobberMemory();
    }
    Report(state);
    state.SetLabel("includes the background");
}

void BM_AlphaSprites(benchmark::State& state)
{
    DrawSprites(state, [](Graphics& g, MemoryImage& s, int x, int y) { g.DrawImage(&s, x, y); });
}

void BM_AlphaSpritesColourizedHalfAlpha(benchmark::State& state)
{
    DrawSprites(state, [](Graphics& g, MemoryImage& s, int x, int y) {
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, 128));
        g.DrawImage(&s, x, y);
    });
}

// A tint whose channels differ (a darkened button, coloured text) takes two passes: the ground
// is covered by alpha, then the tinted source is added.
void BM_AlphaSpritesColourizedTint(benchmark::State& state)
{
    DrawSprites(state, [](Graphics& g, MemoryImage& s, int x, int y) {
        g.SetColorizeImages(true);
        g.SetColor(Color(204, 204, 160, 255));
        g.DrawImage(&s, x, y);
    });
}

// The same turned and scaled draws, with either part alone: scaling alone keeps
// pixman's SIMD bilinear paths, any rotation takes its per-pixel C sampler.
void BM_ScaledSprites(benchmark::State& state)
{
    DrawSprites(state, [](Graphics& g, MemoryImage& s, int x, int y) {
        Transform2D m;
        m.Translate(-32, -32);
        m.Scale(1.5f, 1.5f);
        m.Translate(x + 48.0f, y + 48.0f);
        g.DrawImageMatrix(&s, m);
    });
}

void BM_RotatedSprites(benchmark::State& state)
{
    DrawSprites(state, [](Graphics& g, MemoryImage& s, int x, int y) {
        Transform2D m;
        m.Translate(-32, -32);
        m.RotateDeg(30);
        m.Translate(x + 48.0f, y + 48.0f);
        g.DrawImageMatrix(&s, m);
    });
}

void BM_RotatedScaledSprites(benchmark::State& state)
{
    DrawSprites(state, [](Graphics& g, MemoryImage& s, int x, int y) {
        Transform2D m;
        m.Translate(-32, -32);
        m.RotateDeg(30);
        m.Scale(1.5f, 1.5f);
        m.Translate(x + 48.0f, y + 48.0f);
        g.DrawImageMatrix(&s, m);
    });
}

void BM_AdditiveSprites(benchmark::State& state)
{
    DrawSprites(state, [](Graphics& g, MemoryImage& s, int x, int y) {
        g.SetDrawMode(Graphics::DRAWMODE_ADDITIVE);
        g.DrawImage(&s, x, y);
        g.SetDrawMode(Graphics::DRAWMODE_NORMAL);
    });
}

void BM_TextLineIntoCachedImage(benchmark::State& state)
{
    Sexy::SysFont font("DejaVu Sans", 16);
    MemoryImage cache(512, 32);
    const std::u16string line = u"The quick brown fox jumps over a lazy do";
    for (auto _ : state) {
        cache.Clear(0);
        Graphics g(&cache);
        g.SetFont(&font);
        g.SetColor(Color(255, 240, 200));
        g.WriteWordWrapped(Sexy::Rect(0, 0, 512, 32), line);
        benchmark::ClobberMemory();
    }
    Report(state);
}

} // namespace

BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpaqueBackground)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaSpritesColourizedHalfAlpha)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlphaSpritesColourizedTint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaledSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotatedSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RotatedScaledSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdditiveSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLineIntoCachedImage)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    zk::os::PinToLowestProcessor();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
