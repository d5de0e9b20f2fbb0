// The compositor against pixman itself: the same source, transform, colour and
// destination through both, on every instruction set the processor offers, must
// give the same pixels, within one step per channel for turned draws and to the
// bit for placed ones.
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/TransformBlit.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Sexy::Color;
using Sexy::FixedAffine;
using Sexy::Graphics;
using Sexy::Matrix3;
using Sexy::MemoryImage;
using Sexy::Rect;
using Sexy::Transform2D;
using Sexy::TransformBlitParams;
using Sexy::TransformBlitSource;
using Sexy::TransformBlitTarget;

namespace {

uint32_t RandomPremultiplied(std::mt19937& random)
{
    const uint32_t a = random() % 256;
    uint32_t p = a << 24;
    for (int shift = 0; shift < 24; shift += 8)
        p |= (a ? random() % (a + 1) : 0) << shift;
    return p;
}

// A disc on random pixels: runs of full, partial and no alpha, as sprites have;
// an opaque disc is opaque throughout.
std::vector<uint32_t> MakeSource(int width, int height, int stride, std::mt19937& random,
                                 bool opaqueDisc = false)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < stride; ++x) {
            const float dx = (x + 0.5f) / width - 0.5f, dy = (y + 0.5f) / height - 0.5f;
            const bool inside = dx * dx + dy * dy < 0.2f;
            pixels[y * stride + x] = inside && (opaqueDisc || random() % 4)
                                         ? 0xFF000000u | (random() & 0xFFFFFF)
                                         : RandomPremultiplied(random);
        }
    }
    return pixels;
}

// Destination to source, as Graphics hands it over.
FixedAffine Inverse(const Matrix3& toDest)
{
    pixman_f_transform forward = {{{toDest.m00, toDest.m01, toDest.m02},
                                   {toDest.m10, toDest.m11, toDest.m12},
                                   {0, 0, 1}}};
    pixman_f_transform inverse;
    pixman_transform_t fixed;
    EXPECT_TRUE(pixman_f_transform_invert(&inverse, &forward));
    EXPECT_TRUE(pixman_transform_from_pixman_f_transform(&fixed, &inverse));
    FixedAffine affine;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            affine.m[row][column] = fixed.matrix[row][column];
    return affine;
}

// The same draw through pixman: a bilinear source without repeat, through a
// solid mask of the colour (per channel unless all channels are alike), a tint covering the
// ground by its alpha alone as Graphics draws it.
void PixmanDraw(std::vector<uint32_t>& dest, int destWidth, int destHeight, const Rect& box,
                const TransformBlitSource& view, const TransformBlitParams& params)
{
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, view.width, view.height,
                                                   const_cast<uint32_t*>(view.pixels), view.stride * 4);
    pixman_transform_t fixed = {{{params.toSource.m[0][0], params.toSource.m[0][1], params.toSource.m[0][2]},
                                 {params.toSource.m[1][0], params.toSource.m[1][1], params.toSource.m[1][2]},
                                 {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(src, &fixed);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_t* mask = nullptr;
    if (params.colour != 0xFFFFFFFFu) {
        auto widen = [&](int shift) { return static_cast<uint16_t>(((params.colour >> shift) & 0xFF) * 0x101); };
        const pixman_color_t colour = {widen(16), widen(8), widen(0), widen(24)};
        mask = pixman_image_create_solid_fill(&colour);
        if ((params.colour & 0xFFFFFF) != (params.colour >> 24) * 0x010101u)
            pixman_image_set_component_alpha(mask, 1);
    }
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, destWidth, destHeight,
                                                   dest.data(), destWidth * 4);
    if (mask && !params.additive && pixman_image_get_component_alpha(mask)) {
        // A tint covers the ground by its alpha alone: take the ground away by the mask's
        // alpha, then add the tinted picture.
        pixman_image_set_component_alpha(mask, 0);
        pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, src, mask, dst, box.mX, box.mY, 0, 0, box.mX,
                                 box.mY, box.mWidth, box.mHeight);
        pixman_image_set_component_alpha(mask, 1);
        pixman_image_composite32(PIXMAN_OP_ADD, src, mask, dst, box.mX, box.mY, 0, 0, box.mX, box.mY,
                                 box.mWidth, box.mHeight);
    } else {
        pixman_image_composite32(params.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, src, mask, dst,
                                 box.mX, box.mY, 0, 0, box.mX, box.mY, box.mWidth, box.mHeight);
    }
    pixman_image_unref(dst);
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(src);
}

// Channel differences above the tolerance, described.
std::string Mismatches(const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected,
                       int width, int tolerance = 1)
{
    std::string report;
    int count = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = (actual[i] >> shift) & 0xFF, e = (expected[i] >> shift) & 0xFF;
            if (std::abs(a - e) > tolerance) {
                if (++count <= 4) {
                    char line[96];
                    std::snprintf(line, sizeof line, "(%zu, %zu): 0x%08x, pixman 0x%08x\n",
                                  i % width, i / width, actual[i], expected[i]);
                    report += line;
                }
                break;
            }
        }
    }
    if (count > 4)
        report += std::to_string(count) + " pixels differ\n";
    return report;
}

struct Case {
    const char* name;
    float degrees, scaleX, scaleY, shear;
    float x, y; // where the source's centre lands
    int width, height, stride;
    Rect clip;  // destination pixels drawn; empty: the whole destination
    uint32_t colour;
    bool additive;
    bool opaqueDisc = false;
};

constexpr int kDestWidth = 96;
constexpr int kDestHeight = 80;

// A width x height source scaled, sheared and turned about its centre, which lands at (x, y).
Transform2D Turned(int width, int height, float scaleX, float scaleY, float shear, float degrees,
                   float x, float y)
{
    Transform2D m;
    m.Translate(-width / 2.0f, -height / 2.0f);
    m.Scale(scaleX, scaleY);
    if (shear != 0)
        m = Transform2D(Matrix3(1, shear, 0, 0, 1, 0, 0, 0, 1) * m);
    m.RotateDeg(degrees);
    m.Translate(x, y);
    return m;
}

// The draw through the compositor and through pixman onto copies of the same ground, rows of
// destWidth pixels: the pixels that differ by more than one step, described.
std::string CompareWithPixman(const std::vector<uint32_t>& ground, const Rect& box,
                              const TransformBlitSource& view, const Matrix3& toDest, uint32_t colour,
                              bool additive, int destWidth = kDestWidth)
{
    TransformBlitParams params;
    params.toSource = Inverse(toDest);
    params.colour = colour;
    params.additive = additive;
    const int destHeight = static_cast<int>(ground.size()) / destWidth;
    std::vector<uint32_t> actual = ground, expected = ground;
    Sexy::TransformBlit(TransformBlitTarget{actual.data(), destWidth, destHeight, destWidth}, box, view,
                        params);
    PixmanDraw(expected, destWidth, destHeight, box, view, params);
    return Mismatches(actual, expected, destWidth);
}

const Case kCases[] = {
    {"30 degrees, scale 1.5, sprite", 30, 1.5f, 1.5f, 0, 48, 40, 32, 32, 32, {}, 0xFFFFFFFFu, false},
    {"opaque disc, scale 2.5", 30, 2.5f, 2.5f, 0, 48.3f, 40, 32, 30, 32, {}, 0xFFFFFFFFu, false, true},
    {"45 degrees at a quarter pixel", 45, 1, 1, 0, 40.25f, 35.75f, 21, 17, 21, {}, 0xFFFFFFFFu, false},
    {"90 degrees, exactly on pixels", 90, 1, 1, 0, 40, 30, 20, 12, 20, {}, 0xFFFFFFFFu, false},
    {"180 degrees, odd sizes", 180, 1, 1, 0, 47.5f, 41.5f, 23, 9, 23, {}, 0xFFFFFFFFu, false},
    {"small angle, shrunk", 3.5f, 0.4f, 0.45f, 0, 50.3f, 30.1f, 64, 40, 64, {}, 0xFFFFFFFFu, false},
    {"negative angle, enlarged 3.2", -61, 3.2f, 3.2f, 0, 44.9f, 38.2f, 12, 10, 12, {}, 0xFFFFFFFFu, false},
    {"mirrored and turned", 137, -1.3f, 0.9f, 0, 45.6f, 39.4f, 30, 26, 30, {}, 0xFFFFFFFFu, false},
    {"shear only", 0, 1, 1, 0.7f, 48.1f, 40.6f, 28, 24, 28, {}, 0xFFFFFFFFu, false},
    {"inside a wider image", 20, 1.1f, 1.1f, 0, 46.2f, 39.9f, 25, 19, 37, {}, 0xFFFFFFFFu, false},
    {"two pixels", 33, 4, 4, 0, 30.5f, 30.5f, 2, 1, 2, {}, 0xFFFFFFFFu, false},
    {"one row", 71, 2, 2, 0, 48, 40, 40, 1, 40, {}, 0xFFFFFFFFu, false},
    {"clipped across the middle", 30, 1.5f, 1.5f, 0, 48, 40, 32, 32, 32, {37, 29, 13, 21}, 0xFFFFFFFFu, false},
    {"hanging off every edge", 12, 4, 4, 0, 50, 38, 30, 26, 30, {}, 0xFFFFFFFFu, false},
    {"off the destination's left and top", 250, 1.2f, 1.2f, 0, 3.3f, 2.7f, 24, 20, 24, {}, 0xFFFFFFFFu, false},
    {"additive", 30, 1.5f, 1.5f, 0, 48.4f, 40.2f, 32, 32, 32, {}, 0xFFFFFFFFu, true},
    {"faded to half alpha", 30, 1.5f, 1.5f, 0, 48, 40, 32, 32, 32, {}, 0x80808080u, false},
    {"colourized", 55, 1.2f, 1.2f, 0, 47.7f, 40.1f, 32, 32, 32, {}, 0xC0603010u, false},
    {"colourized, additive", 300, 0.8f, 1.6f, 0, 48.2f, 39.5f, 32, 32, 32, {}, 0xFF20C0FFu, true},
};

// Runs body(name) with draws going through each instruction set this processor runs in
// turn, and through the best one again afterwards, even when body fails.
template <class Body>
void ForEveryInstructionSet(Body&& body)
{
    struct BackToTheBest {
        ~BackToTheBest() { Sexy::UseTransformBlitInstructionSet(""); }
    } backToTheBest;
    for (const char* name : Sexy::TransformBlitInstructionSets()) {
        ASSERT_TRUE(Sexy::UseTransformBlitInstructionSet(name));
        body(std::string(name));
    }
}

} // namespace

// The compositor finds the instruction sets it may draw with itself: they must be the ones
// Highway's own detection finds on this processor among those built, best first. A name not
// among them is refused.
TEST(TransformBlit, ChoosesAmongTheInstructionSetsHighwayFindsOnThisProcessor)
{
    std::vector<std::string> highways;
    for (const int64_t target : hwy::SupportedAndGeneratedTargets())
        highways.emplace_back(hwy::TargetName(target));
    const std::vector<const char*> ours = Sexy::TransformBlitInstructionSets();
    EXPECT_EQ(std::vector<std::string>(ours.begin(), ours.end()), highways);

    for (const char* refused : {"AVX3_DL", "NEON", "avx2", " AVX2"})
        EXPECT_FALSE(Sexy::UseTransformBlitInstructionSet(refused)) << refused;
    EXPECT_TRUE(Sexy::UseTransformBlitInstructionSet(""));
}

TEST(TransformBlit, MatchesPixmanBilinearOnEveryInstructionSet)
{
    ForEveryInstructionSet([&](const std::string& target) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(target + ": " + c.name);
            std::mt19937 random(static_cast<uint32_t>(c.width * 131 + c.height));
            std::vector<uint32_t> source = MakeSource(c.width, c.height, c.stride, random, c.opaqueDisc);
            std::vector<uint32_t> ground(kDestWidth * kDestHeight);
            for (uint32_t& p : ground)
                p = random() % 3 ? 0xFF000000u | (random() & 0xFFFFFF) : RandomPremultiplied(random);
            // The first columns of a wider image: its other pixels must not bleed in.
            const TransformBlitSource view{source.data() + (c.stride - c.width), c.width, c.height,
                                           c.stride};
            const Rect box = c.clip.IsEmpty() ? Rect(0, 0, kDestWidth, kDestHeight) : c.clip;
            const Transform2D m = Turned(c.width, c.height, c.scaleX, c.scaleY, c.shear, c.degrees, c.x, c.y);
            EXPECT_EQ(CompareWithPixman(ground, box, view, m, c.colour, c.additive), "");
        }
    });
}

// Rows far longer than a vector: the compositor works through a row a few vectors at a time,
// and every row here runs through several of those turns before its ragged end.
TEST(TransformBlit, LongRowsMatchPixmanOnEveryInstructionSet)
{
    constexpr int kWide = 613, kHigh = 9;
    std::mt19937 random(613);
    const std::vector<uint32_t> source = MakeSource(40, 8, 40, random);
    std::vector<uint32_t> ground(kWide * kHigh);
    for (uint32_t& p : ground)
        p = 0xFF000000u | (random() & 0xFFFFFF);
    const TransformBlitSource view{source.data(), 40, 8, 40};
    const Transform2D m = Turned(40, 8, 14.9f, 1.3f, 0, -1.2f, kWide / 2.0f + 0.3f, kHigh / 2.0f);
    ForEveryInstructionSet([&](const std::string& target) {
        SCOPED_TRACE(target);
        for (const Rect& box : {Rect(0, 0, kWide, kHigh), Rect(3, 1, kWide - 9, kHigh - 2)})
            EXPECT_EQ(CompareWithPixman(ground, box, view, m, 0xFFFFFFFFu, false, kWide), "");
    });
}

// The copy of a source the compositor reads is reused while the source holds the same pixels:
// a source changed in place since its last draw, in its first or last pixel, a whole image or
// the part of a wider one, is drawn as it is now.
TEST(TransformBlit, ASourceChangedSinceItsLastDrawIsDrawnAsItIsNow)
{
    ForEveryInstructionSet([&](const std::string& target) {
        for (const int stride : {24, 29}) {
            SCOPED_TRACE(target + ": stride " + std::to_string(stride));
            std::mt19937 random(7);
            std::vector<uint32_t> source = MakeSource(24, 20, stride, random);
            const std::vector<uint32_t> ground(kDestWidth * kDestHeight, 0xFF204060u);
            const TransformBlitSource view{source.data(), 24, 20, stride};
            const Transform2D m = Turned(24, 20, 2, 2, 0, 30, 48, 40);
            const Rect box(0, 0, kDestWidth, kDestHeight);
            EXPECT_EQ(CompareWithPixman(ground, box, view, m, 0xFFFFFFFFu, false), "");
            for (const size_t changed : {size_t{0}, size_t(19 * stride + 23)}) {
                source[changed] = source[changed] == 0xFFFFFFFFu ? 0xFF000000u : 0xFFFFFFFFu;
                EXPECT_EQ(CompareWithPixman(ground, box, view, m, 0xFFFFFFFFu, false), "");
            }
        }
    });
}

// Random turned draws, shrunk up to twenty times and enlarged up to six, sheared and
// mirrored, landing anywhere on or off a clipped destination: each row's span and its
// ragged end must hold exactly the pixels that reach the source.
TEST(TransformBlit, RandomTurnedDrawsMatchPixmanOnEveryInstructionSet)
{
    ForEveryInstructionSet([&](const std::string& target) {
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int draw = 0; draw < 150; ++draw) {
            const int width = 2 + random() % 39, height = 1 + random() % 40;
            const int stride = width + random() % 5;
            const float degrees = unit(random) * 360;
            const float scale = unit(random) < 0.25f ? 0.05f + unit(random) * 0.5f : 0.5f + unit(random) * 5.5f;
            const float aspect = 0.6f + unit(random) * 0.8f * (random() % 4 ? 1 : -1);
            const float shear = random() % 3 ? 0 : unit(random) * 2 - 1;
            const uint32_t colours[] = {0xFFFFFFFFu, 0x80808080u, 0xC0603010u};
            const uint32_t colour = colours[random() % 3];
            const bool additive = random() % 4 == 0;
            SCOPED_TRACE(target + ": draw " + std::to_string(draw));

            std::vector<uint32_t> source = MakeSource(width, height, stride, random);
            std::vector<uint32_t> ground(kDestWidth * kDestHeight);
            for (uint32_t& p : ground)
                p = 0xFF000000u | (random() & 0xFFFFFF);
            const float x = unit(random) * 130 - 17, y = unit(random) * 110 - 15;
            const Transform2D m = Turned(width, height, scale, scale * aspect, shear, degrees, x, y);
            const TransformBlitSource view{source.data(), width, height, stride};
            const int left = random() % 60, top = random() % 50;
            const Rect box(left, top, 1 + random() % (kDestWidth - left), 1 + random() % (kDestHeight - top));
            EXPECT_EQ(CompareWithPixman(ground, box, view, m, colour, additive), "");
        }
    });
}

// Placed draws: every lane count's ragged end (widths around 4, 8 and 16), a
// source inside a wider image, boxes hanging off the destination, OVER and
// additive, plain, faded and tinted.
// The compositor leaves out the samples none of whose taps reaches a pixel that is not 0.
// Beside each source the same one is drawn with a faint pixel in every corner, so that no
// sample is left out: away from the corners every destination pixel must be the same to the
// bit, and the draw must match pixman.
TEST(TransformBlit, LeavingOutClearPixelsChangesNoPixelOnEveryInstructionSet)
{
    constexpr int kWidth = 30, kHeight = 26;
    struct Shape {
        const char* name;
        bool (*occupied)(int x, int y);
        uint32_t alpha; // 0: colour without alpha, which only adding draws
    };
    static constexpr auto distance2 = [](float x, float y, float cx, float cy) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy);
    };
    const Shape shapes[] = {
        {"disc with clear corners", [](int x, int y) { return distance2(x, y, 14.5f, 12.5f) < 150; }, 255},
        {"one pixel", [](int x, int y) { return x == 17 && y == 9; }, 255},
        {"one pixel at the edge", [](int x, int y) { return x == kWidth - 1 && y == 4; }, 255},
        {"a diagonal", [](int x, int y) { return x - y == 3 || x - y == 4; }, 200},
        {"the other diagonal", [](int x, int y) { return x + y == 27; }, 255},
        {"a glow without alpha", [](int x, int y) { return std::abs(distance2(x, y, 15, 13) - 60) < 25; }, 0},
        {"nothing", [](int, int) { return false; }, 255},
    };
    ForEveryInstructionSet([&](const std::string& target) {
        std::mt19937 random(99);
        std::uniform_real_distribution<float> unit(0, 1);
        for (const Shape& shape : shapes) {
            std::vector<uint32_t> source(kWidth * kHeight, 0);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (shape.occupied(x, y)) {
                        const uint32_t a = shape.alpha ? shape.alpha : 0x60;
                        const uint32_t red = random() % (a + 1), green = random() % (a + 1);
                        const uint32_t blue = 1 + random() % a; // never 0: the pixel counts
                        source[y * kWidth + x] = shape.alpha << 24 | red << 16 | green << 8 | blue;
                    }
            std::vector<uint32_t> cornered = source;
            for (const int corner : {0, kWidth - 1, (kHeight - 1) * kWidth, kHeight * kWidth - 1})
                if (cornered[corner] == 0)
                    cornered[corner] = 0x00000001u;
            for (int draw = 0; draw < 24; ++draw) {
                SCOPED_TRACE(target + ": " + shape.name + ", draw " + std::to_string(draw));
                const float scale = 0.3f + unit(random) * 3.5f;
                const Transform2D m = Turned(kWidth, kHeight, scale, scale * (0.7f + unit(random) * 0.6f),
                                             random() % 3 ? 0 : unit(random) - 0.5f, unit(random) * 360,
                                             20 + unit(random) * 56, 15 + unit(random) * 50);
                TransformBlitParams params;
                params.toSource = Inverse(m);
                params.colour = random() % 2 ? 0xFFFFFFFFu : 0xC0603010u;
                params.additive = shape.alpha == 0 || random() % 3 == 0;
                std::vector<uint32_t> ground(kDestWidth * kDestHeight);
                for (uint32_t& p : ground)
                    p = 0xFF000000u | (random() & 0xFFFFFF);
                const Rect box(0, 0, kDestWidth, kDestHeight);
                const auto drawn = [&](const std::vector<uint32_t>& pixels) {
                    std::vector<uint32_t> out = ground;
                    const TransformBlitTarget target{out.data(), kDestWidth, kDestHeight, kDestWidth};
                    const TransformBlitSource view{pixels.data(), kWidth, kHeight, kWidth};
                    Sexy::TransformBlit(target, box, view, params);
                    return out;
                };
                const std::vector<uint32_t> plain = drawn(source), whole = drawn(cornered);
                // The destination pixels whose samples lie near a corner, where the faint pixels show.
                const auto nearCorner = [&](int x, int y) {
                    const auto& t = params.toSource.m;
                    const double sx = (t[0][0] * (x + 0.5) + t[0][1] * (y + 0.5) + t[0][2]) / 65536 - 0.5;
                    const double sy = (t[1][0] * (x + 0.5) + t[1][1] * (y + 0.5) + t[1][2]) / 65536 - 0.5;
                    const auto near = [](double v, int at) { return std::abs(v - at) < 2.5; };
                    return (near(sx, 0) || near(sx, kWidth - 1)) && (near(sy, 0) || near(sy, kHeight - 1));
                };
                int differing = 0;
                for (int y = 0; y < kDestHeight; ++y)
                    for (int x = 0; x < kDestWidth; ++x)
                        if (!nearCorner(x, y) && plain[y * kDestWidth + x] != whole[y * kDestWidth + x])
                            ++differing;
                EXPECT_EQ(differing, 0);
                std::vector<uint32_t> expected = ground;
                PixmanDraw(expected, kDestWidth, kDestHeight, box,
                           TransformBlitSource{source.data(), kWidth, kHeight, kWidth}, params);
                EXPECT_EQ(Mismatches(plain, expected, kDestWidth), "");
            }
        }
    });
}

TEST(TransformBlit, PlacedDrawsAreExactlyPixmansOnEveryInstructionSet)
{
    struct Placed {
        int width, height, x, y;
        uint32_t colour;
        bool additive, opaqueDisc;
    };
    const Placed cases[] = {
        {64, 64, 10, 7, 0xFFFFFFFFu, false, false}, {64, 64, 10, 7, 0xFFFFFFFFu, false, true},
        {1, 5, 3, 2, 0xFFFFFFFFu, false, false},    {3, 4, 90, 1, 0x80808080u, false, false},
        {15, 9, 40, 70, 0xC0603010u, false, false}, {17, 11, -5, -3, 0xFFFFFFFFu, true, false},
        {31, 20, 80, 66, 0xFF20C0FFu, true, false}, {33, 21, 2, 30, 0x80808080u, true, true},
        {70, 13, 20, 50, 0xC0603010u, false, true}, {8, 8, 88, 72, 0xFFFFFFFFu, false, false},
    };
    ForEveryInstructionSet([&](const std::string& target) {
        for (const Placed& c : cases) {
            SCOPED_TRACE(target + ": " + std::to_string(c.width) +
                         "x" + std::to_string(c.height) + " at " + std::to_string(c.x) + "," +
                         std::to_string(c.y));
            std::mt19937 random(static_cast<uint32_t>(c.width * 131 + c.height + c.x));
            const int stride = c.width + 5;
            std::vector<uint32_t> source = MakeSource(stride, c.height, stride, random, c.opaqueDisc);
            std::vector<uint32_t> expected(kDestWidth * kDestHeight);
            for (uint32_t& p : expected)
                p = random() % 3 ? 0xFF000000u | (random() & 0xFFFFFF) : RandomPremultiplied(random);
            std::vector<uint32_t> actual = expected;

            // The last columns of a wider image, placed with its corner at (x, y).
            const TransformBlitSource view{source.data() + 5, c.width, c.height, stride};
            const Rect box(c.x, c.y, c.width, c.height);
            Sexy::PlacedBlit(TransformBlitTarget{actual.data(), kDestWidth, kDestHeight, kDestWidth},
                             box, view, c.colour, c.additive);
            TransformBlitParams params;
            params.toSource.m[0][2] = -c.x * 65536;
            params.toSource.m[1][2] = -c.y * 65536;
            params.colour = c.colour;
            params.additive = c.additive;
            PixmanDraw(expected, kDestWidth, kDestHeight,
                       box.Intersection(Rect(0, 0, kDestWidth, kDestHeight)), view, params);
            EXPECT_EQ(Mismatches(actual, expected, kDestWidth, 0), "");
        }
    });
}

// Through Graphics: source rectangles, translation, clip, colour and draw mode
// reach the compositor as pixman would have drawn them.
TEST(TransformBlit, GraphicsTurnedDrawsMatchPixman)
{
    std::mt19937 random(7);
    MemoryImage image(40, 30);
    const std::vector<uint32_t> pixels = MakeSource(40, 30, 40, random);
    std::copy(pixels.begin(), pixels.end(), image.GetBits());

    struct Draw {
        const char* name;
        Color colour;
        bool colourize, additive;
        Rect clip;
        Rect part = Rect(5, 3, 26, 22);
    };
    const Draw draws[] = {
        {"plain", Color::White, false, false, Rect(0, 0, 100, 80)},
        {"clipped", Color::White, false, false, Rect(30, 20, 25, 30)},
        {"faded", Color(255, 255, 255, 90), true, false, Rect(0, 0, 100, 80)},
        {"tinted, additive", Color(250, 100, 30, 200), true, true, Rect(0, 0, 100, 80)},
        {"one column, left to pixman", Color::White, false, false, Rect(0, 0, 100, 80), Rect(9, 3, 1, 22)},
    };
    for (const Draw& d : draws) {
        SCOPED_TRACE(d.name);
        const Rect& part = d.part;
        MemoryImage screen(100, 80);
        for (int i = 0; i < 100 * 80; ++i)
            screen.GetBits()[i] = 0xFF000000u | (random() & 0xFFFFFF);
        std::vector<uint32_t> expected(screen.GetBits(), screen.GetBits() + 100 * 80);

        Transform2D m;
        m.Translate(-13, -11);
        m.RotateDeg(41);
        m.Scale(1.5f, 1.5f);
        m.Translate(50.3f, 40.6f);
        Graphics g(&screen);
        g.SetClipRect(d.clip);
        g.SetColor(d.colour);
        g.SetColorizeImages(d.colourize);
        g.SetDrawMode(d.additive ? Graphics::DRAWMODE_ADDITIVE : Graphics::DRAWMODE_NORMAL);
        g.DrawImageMatrix(&image, m, part, 0.25f, 0);

        // Graphics draws the whole pixels its transformed rectangle touches.
        const Matrix3 toDest = Matrix3(1, 0, 0.25f, 0, 1, 0, 0, 0, 1) * m;
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& corner : {std::pair{0, 0}, {part.mWidth, 0}, {0, part.mHeight},
                                   {part.mWidth, part.mHeight}}) {
            float x, y;
            toDest.TransformPoint(float(corner.first), float(corner.second), x, y);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        const Rect covered(int(std::floor(minX)), int(std::floor(minY)),
                           int(std::ceil(maxX)) - int(std::floor(minX)),
                           int(std::ceil(maxY)) - int(std::floor(minY)));
        TransformBlitParams params;
        params.colour = d.colourize ? d.colour.ToPremultiplied() : 0xFFFFFFFFu;
        params.additive = d.additive;
        params.toSource = Inverse(toDest);
        const TransformBlitSource view{pixels.data() + part.mY * 40 + part.mX, part.mWidth,
                                       part.mHeight, 40};
        PixmanDraw(expected, 100, 80, d.clip.Intersection(covered), view, params);
        EXPECT_EQ(Mismatches(std::vector<uint32_t>(screen.GetBits(), screen.GetBits() + 100 * 80),
                             expected, 100),
                  "");
    }
}

// The compositor keeps a copy of each source it turns: a source beyond its bound is left to
// pixman (Graphics falls back when it is refused) rather than copied.
TEST(TransformBlit, SourcesBeyondTheCopyBoundAreRefused)
{
    const FixedAffine turn = Inverse(Matrix3(0.8f, -0.6f, 0, 0.6f, 0.8f, 0, 0, 0, 1));
    static const uint32_t pixel = 0xFFFFFFFFu;
    EXPECT_TRUE(Sexy::TransformBlitAccepts(TransformBlitSource{&pixel, 2048, 2048, 2048}, turn));
    EXPECT_FALSE(Sexy::TransformBlitAccepts(TransformBlitSource{&pixel, 2049, 2048, 2049}, turn));
    EXPECT_TRUE(Sexy::TransformBlitAccepts(TransformBlitSource{&pixel, 16384, 2, 16384}, turn));
    EXPECT_FALSE(Sexy::TransformBlitAccepts(TransformBlitSource{&pixel, 2, 16385, 2}, turn));
}
