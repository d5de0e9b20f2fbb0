// Frame costs of the drawing paths the game uses most, each beside the cost of
// copying one whole 1024x768 frame (the memory floor) measured in the same run.
// The process keeps to one processor, as the game does.
#include "FrameCopyBaseline.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/SysFont.h"
#include "platform/os/Processor.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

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
// pixman's SIMD bilinear paths, any rotation goes to the engine's own compositor.
Transform2D TurnedAndScaled(int x, int y)
{
    Transform2D m;
    m.Translate(-32, -32);
    m.RotateDeg(30);
    m.Scale(1.5f, 1.5f);
    m.Translate(x + 48.0f, y + 48.0f);
    return m;
}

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
        g.DrawImageMatrix(&s, TurnedAndScaled(x, y));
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

// Cost per covered pixel (the sprite's own area on the screen, 64 x 64 times the
// scale squared) of the sprites alone, without the background: placed as S1 draws
// them, turned 30 degrees and scaled 1.5 as S3 draws them, and the same turned
// draws through pixman alone, which has no vector code for rotation.
void ReportPerCoveredPixel(benchmark::State& state, double scale)
{
    const double pixels = kSprites * 64.0 * 64.0 * scale * scale;
    state.counters["per_covered_px"] =
        benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate |
                                       benchmark::Counter::kInvert);
    Report(state);
}

template <typename DrawOne>
void DrawSpritesOnly(benchmark::State& state, double scale, DrawOne drawOne)
{
    MemoryImage screen(kWidth, kHeight), sprite;
    MakeBackground(screen);
    MakeSprite(sprite);
    Graphics g(&screen);
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i)
            drawOne(g, sprite, screen, (i * 97) % (kWidth - 100), (i * 61) % (kHeight - 100));
        benchmark::ClobberMemory();
    }
    ReportPerCoveredPixel(state, scale);
}

void BM_PlacedSpritePixels(benchmark::State& state)
{
    DrawSpritesOnly(state, 1, [](Graphics& g, MemoryImage& s, MemoryImage&, int x, int y) {
        g.DrawImage(&s, x, y);
    });
}

void BM_TurnedScaledSpritePixels(benchmark::State& state)
{
    DrawSpritesOnly(state, 1.5, [](Graphics& g, MemoryImage& s, MemoryImage&, int x, int y) {
        g.DrawImageMatrix(&s, TurnedAndScaled(x, y));
    });
}

void BM_TurnedScaledSpritePixelsPixman(benchmark::State& state)
{
    DrawSpritesOnly(state, 1.5, [](Graphics&, MemoryImage& s, MemoryImage& screen, int x, int y) {
        const Transform2D m = TurnedAndScaled(x, y);
        pixman_f_transform forward = {{{m.m00, m.m01, m.m02}, {m.m10, m.m11, m.m12}, {0, 0, 1}}};
        pixman_f_transform inverse;
        pixman_transform_t fixed;
        pixman_f_transform_invert(&inverse, &forward);
        pixman_transform_from_pixman_f_transform(&fixed, &inverse);
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, s.GetBits(), 256);
        pixman_image_set_transform(src, &fixed);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // The same box Graphics draws: the pixels the turned square touches.
        const int half = 66; // (64 cos 30 + 64 sin 30) * 1.5 / 2, rounded up
        pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                        screen.GetBits(), screen.GetStride());
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dest, x + 48 - half, y + 48 - half,
                                 0, 0, x + 48 - half, y + 48 - half, 2 * half, 2 * half);
        pixman_image_unref(dest);
        pixman_image_unref(src);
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
BENCHMARK(BM_PlacedSpritePixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedScaledSpritePixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedScaledSpritePixelsPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLineIntoCachedImage)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    zk::os::PinToLowestProcessor();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
