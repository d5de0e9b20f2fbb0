// Built once per instruction set that Highway targets (foreach_target re-includes
// this file); the entry point at the bottom picks the best one the processor has.
#include "platform/framework/TransformBlit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#ifndef ZK_TRANSFORM_BLIT_SHARED
#define ZK_TRANSFORM_BLIT_SHARED
namespace Sexy::transform_blit {

// Transparent pixels around the copy of the source that the kernels read.
constexpr int kBorder = 2;

// Fixed-point coordinates of the sample for destination pixel (x, y): its
// centre (x + 0.5, y + 0.5) through one row of the transform, rounded as
// pixman rounds it.
inline int64_t RowStart(const int32_t row[3], int x, int y)
{
    return int64_t(row[0]) * x + int64_t(row[1]) * y + row[2] +
           ((int64_t(row[0]) * 0x8000 + int64_t(row[1]) * 0x8000 + 0x8000) >> 16);
}

// Narrows [first, last) towards the steps i where start + i * step lies in
// [lo, hi], keeping a step more at either end against rounding: the pixels left in sample
// transparency at worst, which leaves the destination as it was, so the span
// may be generous but never short.
inline void Narrow(int64_t start, int64_t step, int64_t lo, int64_t hi, int& first, int& last)
{
    if (step == 0) {
        if (start < lo || start > hi)
            last = first;
        return;
    }
    double from = double(lo - start) / double(step);
    double to = double(hi - start) / double(step);
    if (step < 0)
        std::swap(from, to);
    from = std::max(std::ceil(from) - 1, double(first));
    to = std::min(std::floor(to) + 2, double(last));
    if (from >= to) {
        last = first;
        return;
    }
    first = static_cast<int>(from);
    last = static_cast<int>(to);
}

// x * y / 255, rounded as pixman rounds it.
inline uint32_t Multiply(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

// Source pixel s through the colour, OVER or added onto d: pixman's arithmetic,
// for the processors that have no vector instructions to offer; the vector
// kernels compute the same, to the bit.
template <bool kColourize, bool kAdditive>
uint32_t CompositePixel(uint32_t s, uint32_t colour, uint32_t d)
{
    auto channel = [](uint32_t p, int shift) { return (p >> shift) & 0xFF; };
    const uint32_t alpha = s >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = channel(s, shift);
        // A tinted pixel covers what lies beneath by its alpha alone, as the untinted one does.
        uint32_t coverage = alpha;
        if (kColourize) {
            c = Multiply(c, channel(colour, shift));
            coverage = Multiply(alpha, channel(colour, 24));
        }
        const uint32_t kept = kAdditive ? channel(d, shift) : Multiply(channel(d, shift), 255 - coverage);
        out |= std::min<uint32_t>(c + kept, 255) << shift;
    }
    return out;
}

// One bilinear sample blended onto d, the same way.
template <bool kColourize, bool kAdditive>
uint32_t BlendPixel(const TransformBlitSource& source, uint32_t colour, uint32_t d, uint32_t fx,
                    uint32_t fy)
{
    const int32_t sx = static_cast<int32_t>(fx - 0x8000u);
    const int32_t sy = static_cast<int32_t>(fy - 0x8000u);
    const int x0 = sx >> 16;
    const int y0 = sy >> 16;
    auto tap = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= source.width || y >= source.height)
            return 0;
        return source.pixels[static_cast<ptrdiff_t>(y) * source.stride + x];
    };
    const uint32_t tl = tap(x0, y0), tr = tap(x0 + 1, y0);
    const uint32_t bl = tap(x0, y0 + 1), br = tap(x0 + 1, y0 + 1);
    const uint32_t wx = (static_cast<uint32_t>(sx) >> 9) & 127;
    const uint32_t wy = (static_cast<uint32_t>(sy) >> 9) & 127;
    auto channel = [](uint32_t p, int shift) { return (p >> shift) & 0xFF; };
    uint32_t s = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t left = (channel(tl, shift) * (128 - wy) + channel(bl, shift) * wy) >> 7;
        const uint32_t right = (channel(tr, shift) * (128 - wy) + channel(br, shift) * wy) >> 7;
        s |= ((left * (128 - wx) + right * wx) >> 7) << shift;
    }
    return CompositePixel<kColourize, kAdditive>(s, colour, d);
}

} // namespace Sexy::transform_blit
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/framework/TransformBlit.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Sexy::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DU = hn::ScalableTag<uint32_t>;
using VU = hn::Vec<DU>;

#if HWY_TARGET == HWY_SCALAR
// One lane holds no pair of 16-bit halves: the plain pixel code serves.
struct Blender {
    uint32_t colour;

    explicit Blender(uint32_t c) : colour(c) {}

    template <bool kColourize, bool kAdditive>
    void Composite(uint32_t* out, VU s) const
    {
        *out = transform_blit::CompositePixel<kColourize, kAdditive>(hn::GetLane(s), colour, *out);
    }
};

struct Kernel {
    TransformBlitSource source;
    uint32_t colour;

    Kernel(const TransformBlitSource& s, uint32_t c) : source(s), colour(c) {}

    template <bool kColourize, bool kAdditive>
    void BlendInto(uint32_t* out, VU fx, VU fy) const
    {
        *out = transform_blit::BlendPixel<kColourize, kAdditive>(source, colour, *out,
                                                                 hn::GetLane(fx), hn::GetLane(fy));
    }
};
#else
using DI = hn::RebindToSigned<DU>;
using D16 = hn::Repartition<uint16_t, DU>;
using D8 = hn::Repartition<uint8_t, DU>;
using VI = hn::Vec<DI>;
using V16 = hn::Vec<D16>;

// What every draw holds fixed for blending, as vectors: pixman's arithmetic on
// two channels per 32-bit lane, each in a 16-bit half.
struct Blender {
    VU low8x2;         // 0x00FF00FF: two channels, each in a 16-bit half
    V16 round, spread; // pixman's rounded x * y / 255: (t + 0x80) * 0x101 >> 16
    V16 colourRB, colourAG, full;

    explicit Blender(uint32_t colour)
    {
        const DU du;
        const D16 d16;
        low8x2 = hn::Set(du, 0x00FF00FFu);
        round = hn::Set(d16, uint16_t{0x80});
        spread = hn::Set(d16, uint16_t{0x101});
        colourRB = hn::BitCast(d16, hn::Set(du, colour & 0x00FF00FFu));
        colourAG = hn::BitCast(d16, hn::Set(du, (colour >> 8) & 0x00FF00FFu));
        full = hn::Set(d16, uint16_t{255});
    }

    // x * y / 255 rounded, per 16-bit half, both operands at most 255.
    HWY_INLINE V16 Multiply(V16 x, V16 y) const
    {
        return hn::MulHigh(hn::Add(hn::Mul(x, y), round), spread);
    }

    // The source pixel through the colour, channel by channel.
    HWY_INLINE VU Colourize(VU s) const
    {
        const D16 d16;
        const DU du;
        const VU rb = hn::BitCast(du, Multiply(hn::BitCast(d16, hn::And(s, low8x2)), colourRB));
        const VU ag = hn::BitCast(du, Multiply(hn::BitCast(d16, hn::And(hn::ShiftRight<8>(s), low8x2)), colourAG));
        return hn::Or(rb, hn::ShiftLeft<8>(ag));
    }

    // d * (255 - coverage) / 255 per channel; coverage as two channel pairs.
    HWY_INLINE VU Fade(VU d, VU coverageRB, VU coverageAG) const
    {
        const D16 d16;
        const DU du;
        const V16 keepRB = hn::Sub(full, hn::BitCast(d16, coverageRB));
        const V16 keepAG = hn::Sub(full, hn::BitCast(d16, coverageAG));
        const VU rb = hn::BitCast(du, Multiply(hn::BitCast(d16, hn::And(d, low8x2)), keepRB));
        const VU ag = hn::BitCast(du, Multiply(hn::BitCast(d16, hn::And(hn::ShiftRight<8>(d), low8x2)), keepAG));
        return hn::Or(rb, hn::ShiftLeft<8>(ag));
    }

    // Blends source pixels s into the pixels at out. Where all of them are
    // transparent nothing changes; where all are opaque and drawn plainly they
    // replace what is there, as the blend would.
    template <bool kColourize, bool kAdditive>
    HWY_INLINE void Composite(uint32_t* out, VU s) const
    {
        const DU du;
        const D8 d8;
        if (hn::AllTrue(du, hn::Eq(s, hn::Zero(du))))
            return;
        VU coverageRB, coverageAG;
        if (kColourize)
            s = Colourize(s);
        // A tinted pixel covers what lies beneath by its (tinted) alpha alone.
        if (!kAdditive) {
            const VU alpha = hn::ShiftRight<24>(s);
            if (hn::AllTrue(du, hn::Eq(alpha, hn::Set(du, 255u)))) {
                hn::StoreU(s, du, out);
                return;
            }
            coverageRB = hn::Or(alpha, hn::ShiftLeft<16>(alpha));
            coverageAG = coverageRB;
        }
        VU d = hn::LoadU(du, out);
        if (!kAdditive)
            d = Fade(d, coverageRB, coverageAG);
        hn::StoreU(hn::BitCast(du, hn::SaturatedAdd(hn::BitCast(d8, s), hn::BitCast(d8, d))), du, out);
    }
};

// Everything one turned draw holds fixed, as vectors.
struct Kernel : Blender {
    const uint32_t* src; // the source's first pixel inside its transparent border
    VI minimum, maxX, maxY, stride;

    explicit Kernel(const TransformBlitSource& s, uint32_t colour) : Blender(colour)
    {
        const DI di;
        src = s.pixels;
        minimum = hn::Set(di, -transform_blit::kBorder);
        maxX = hn::Set(di, s.width);
        maxY = hn::Set(di, s.height);
        stride = hn::Set(di, s.stride);
    }

    // The bilinear sample at fixed-point source positions (fx, fy), 0 outside the source.
    HWY_INLINE VU Sample(VU fx, VU fy) const
    {
        const DU du;
        const DI di;
        const D16 d16;
        const VI sx = hn::BitCast(di, hn::Sub(fx, hn::Set(du, 0x8000u)));
        const VI sy = hn::BitCast(di, hn::Sub(fy, hn::Set(du, 0x8000u)));
        const VI x0 = hn::ShiftRight<16>(sx);
        const VI y0 = hn::ShiftRight<16>(sy);
        // The source lies inside a transparent border two pixels wide: a tap
        // outside the source reads transparency there, and a sample wholly
        // outside it is clamped to where all four taps do.
        const VI x = hn::Min(hn::Max(x0, minimum), maxX);
        const VI y = hn::Min(hn::Max(y0, minimum), maxY);
        const VI top = hn::Add(hn::Mul(y, stride), x);
        VU tl, tr, bl, br;
        Pairs(top, tl, tr);
        Pairs(hn::Add(top, stride), bl, br);

        // pixman's 7-bit weights, two channels per 32-bit lane. Down the columns
        // (top * (128 - wy) + bottom * wy, at most 255 * 128, exact in 16 bits),
        // then across on the columns' top 8 bits: the one truncation more keeps
        // every channel within one step of pixman's single one.
        const VU mask7 = hn::Set(du, 127u);
        const VU wx = hn::And(hn::ShiftRight<9>(hn::BitCast(du, sx)), mask7);
        const VU wy = hn::And(hn::ShiftRight<9>(hn::BitCast(du, sy)), mask7);
        const V16 wx2 = hn::BitCast(d16, hn::Or(wx, hn::ShiftLeft<16>(wx)));
        const V16 wy2 = hn::BitCast(d16, hn::Or(wy, hn::ShiftLeft<16>(wy)));
        const V16 leftRB = hn::ShiftRight<7>(Down(hn::And(tl, low8x2), hn::And(bl, low8x2), wy2));
        const V16 leftAG = hn::ShiftRight<7>(Down(hn::And(hn::ShiftRight<8>(tl), low8x2), hn::And(hn::ShiftRight<8>(bl), low8x2), wy2));
        const V16 rightRB = hn::ShiftRight<7>(Down(hn::And(tr, low8x2), hn::And(br, low8x2), wy2));
        const V16 rightAG = hn::ShiftRight<7>(Down(hn::And(hn::ShiftRight<8>(tr), low8x2), hn::And(hn::ShiftRight<8>(br), low8x2), wy2));
        const VU rb = hn::BitCast(du, hn::ShiftRight<7>(Down(leftRB, rightRB, wx2)));
        const VU ag = hn::BitCast(du, hn::ShiftRight<7>(Down(leftAG, rightAG, wx2)));
        return hn::Or(rb, hn::ShiftLeft<8>(ag));
    }

    // The pixel at each index and its right neighbour.
    HWY_INLINE void Pairs(VI index, VU& first, VU& second) const
    {
        const DU du;
        const hn::Half<DI> dh;
        const hn::Repartition<int64_t, DI> d64;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        // The processor gathers 64-bit pairs at 32-bit pixel indices itself.
        using V64 = hn::Vec<decltype(d64)>;
        const V64 lower{_mm512_i32gather_epi64(hn::LowerHalf(dh, index).raw, src, 4)};
        const V64 upper{_mm512_i32gather_epi64(hn::UpperHalf(dh, index).raw, src, 4)};
#elif HWY_TARGET == HWY_AVX2
        using V64 = hn::Vec<decltype(d64)>;
        const auto* base = reinterpret_cast<const long long*>(src);
        const V64 lower{_mm256_i32gather_epi64(base, hn::LowerHalf(dh, index).raw, 4)};
        const V64 upper{_mm256_i32gather_epi64(base, hn::UpperHalf(dh, index).raw, 4)};
#else
        const auto* base = reinterpret_cast<const int64_t*>(src);
        const auto lower = hn::GatherOffset(d64, base, hn::ShiftLeft<2>(hn::PromoteTo(d64, hn::LowerHalf(dh, index))));
        const auto upper = hn::GatherOffset(d64, base, hn::ShiftLeft<2>(hn::PromoteTo(d64, hn::UpperHalf(dh, index))));
#endif
        first = hn::ConcatEven(du, hn::BitCast(du, upper), hn::BitCast(du, lower));
        second = hn::ConcatOdd(du, hn::BitCast(du, upper), hn::BitCast(du, lower));
    }

    // a * (128 - w) + b * w per 16-bit half, as a * 128 + (b - a) * w: at most
    // 255 * 128, so exact in 16 bits even where the difference wraps.
    HWY_INLINE V16 Down(V16 a, V16 b, V16 w) const
    {
        return hn::Add(hn::ShiftLeft<7>(a), hn::Mul(hn::Sub(b, a), w));
    }
    HWY_INLINE V16 Down(VU a, VU b, V16 w) const
    {
        const D16 d16;
        return Down(hn::BitCast(d16, a), hn::BitCast(d16, b), w);
    }

    // Blends the samples at (fx, fy) into the pixels at out.
    template <bool kColourize, bool kAdditive>
    HWY_INLINE void BlendInto(uint32_t* out, VU fx, VU fy) const
    {
        this->template Composite<kColourize, kAdditive>(out, Sample(fx, fy));
    }
};
#endif

template <bool kColourize, bool kAdditive>
void DrawRows(const TransformBlitTarget& dest, const Rect& box, const TransformBlitSource& source,
              const TransformBlitParams& params)
{
    using namespace transform_blit;
    const DU du;
    const Kernel kernel(source, params.colour);
    const auto& m = params.toSource.m;
    const size_t lanes = hn::Lanes(du);
    // Per pixel the sample moves by the transform's first column, as pixman steps it.
    const uint32_t ux = static_cast<uint32_t>(m[0][0]);
    const uint32_t uy = static_cast<uint32_t>(m[1][0]);
    const VU laneX = hn::Mul(hn::Iota(du, 0), hn::Set(du, ux));
    const VU laneY = hn::Mul(hn::Iota(du, 0), hn::Set(du, uy));
    const VU stepX = hn::Set(du, ux * static_cast<uint32_t>(lanes));
    const VU stepY = hn::Set(du, uy * static_cast<uint32_t>(lanes));
    // A sample reads the source when one of its taps lies inside it.
    const int64_t reachX = int64_t(source.width) * 65536 + 32767;
    const int64_t reachY = int64_t(source.height) * 65536 + 32767;
    HWY_ALIGN uint32_t tail[HWY_MAX_BYTES / sizeof(uint32_t)];
    constexpr int kRowsAhead = 2;

    for (int y = box.mY; y < box.mY + box.mHeight; ++y) {
        const int64_t startX = RowStart(m[0], box.mX, y);
        const int64_t startY = RowStart(m[1], box.mX, y);
        int first = 0;
        int last = box.mWidth;
        Narrow(startX, m[0][0], -32768, reachX, first, last);
        Narrow(startY, m[1][0], -32768, reachY, first, last);
        if (first >= last)
            continue;
        // Whole vectors where the box leaves room: the extra pixels sample nothing.
        const int lanesInt = static_cast<int>(lanes);
        const int whole = (last - first + lanesInt - 1) / lanesInt * lanesInt;
        if (whole <= box.mWidth) {
            first = std::max(0, std::min(first, box.mWidth - whole));
            last = first + whole;
        }
        VU fx = hn::Add(hn::Set(du, static_cast<uint32_t>(startX + int64_t(first) * m[0][0])), laneX);
        VU fy = hn::Add(hn::Set(du, static_cast<uint32_t>(startY + int64_t(first) * m[1][0])), laneY);
        uint32_t* out = dest.pixels + static_cast<ptrdiff_t>(y) * dest.stride + box.mX + first;
        // The rows below will need about the same pixels: ask for them now, as
        // a sprite's rows are too short for the processor to see them coming.
        if (y + kRowsAhead < box.mY + box.mHeight) {
            const uint32_t* ahead = out + static_cast<ptrdiff_t>(kRowsAhead) * dest.stride;
            for (int i = 0; i < last - first; i += 16)
                hwy::Prefetch(ahead + i);
        }
        size_t remaining = static_cast<size_t>(last - first);
        for (; remaining >= lanes; remaining -= lanes, out += lanes) {
            kernel.template BlendInto<kColourize, kAdditive>(out, fx, fy);
            fx = hn::Add(fx, stepX);
            fy = hn::Add(fy, stepY);
        }
        if (remaining) {
            std::memcpy(tail, out, remaining * sizeof(uint32_t));
            kernel.template BlendInto<kColourize, kAdditive>(tail, fx, fy);
            std::memcpy(out, tail, remaining * sizeof(uint32_t));
        }
    }
}

// Calls draw(colourize, additive) with both as compile-time constants.
template <class Draw>
void ForCase(bool colourize, bool additive, Draw&& draw)
{
    using Yes = std::true_type;
    using No = std::false_type;
    if (additive)
        colourize ? draw(Yes{}, Yes{}) : draw(No{}, Yes{});
    else
        colourize ? draw(Yes{}, No{}) : draw(No{}, No{});
}

void DrawTransformed(const TransformBlitTarget& dest, const Rect& box,
                     const TransformBlitSource& source, const TransformBlitParams& params)
{
    ForCase(params.colour != 0xFFFFFFFFu, params.additive, [&](auto colourize, auto additive) {
        DrawRows<decltype(colourize)::value, decltype(additive)::value>(dest, box, source, params);
    });
}

template <bool kColourize, bool kAdditive>
void PlaceRows(const TransformBlitTarget& dest, const Rect& box, const TransformBlitSource& source,
               uint32_t colour)
{
    const DU du;
    const Blender blender(colour);
    const size_t lanes = hn::Lanes(du);
    const size_t width = static_cast<size_t>(box.mWidth);
    HWY_ALIGN uint32_t tailIn[HWY_MAX_BYTES / sizeof(uint32_t)] = {};
    HWY_ALIGN uint32_t tailOut[HWY_MAX_BYTES / sizeof(uint32_t)];
    for (int y = 0; y < box.mHeight; ++y) {
        const uint32_t* in = source.pixels + static_cast<ptrdiff_t>(y) * source.stride;
        uint32_t* out = dest.pixels + static_cast<ptrdiff_t>(box.mY + y) * dest.stride + box.mX;
        size_t x = 0;
        for (; x + lanes <= width; x += lanes)
            blender.template Composite<kColourize, kAdditive>(out + x, hn::LoadU(du, in + x));
        if (x < width) {
            // The ragged end through a whole vector; the lanes past it are not written back.
            const size_t rest = width - x;
            std::memcpy(tailIn, in + x, rest * sizeof(uint32_t));
            std::memcpy(tailOut, out + x, rest * sizeof(uint32_t));
            blender.template Composite<kColourize, kAdditive>(tailOut, hn::Load(du, tailIn));
            std::memcpy(out + x, tailOut, rest * sizeof(uint32_t));
        }
    }
}

void DrawPlaced(const TransformBlitTarget& dest, const Rect& box, const TransformBlitSource& source,
                uint32_t colour, bool additive)
{
    ForCase(colour != 0xFFFFFFFFu, additive, [&](auto colourize, auto add) {
        PlaceRows<decltype(colourize)::value, decltype(add)::value>(dest, box, source, colour);
    });
}

} // namespace Sexy::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Sexy {

HWY_EXPORT(DrawTransformed);
HWY_EXPORT(DrawPlaced);

bool TransformBlitAccepts(const TransformBlitSource& source, const FixedAffine& toSource)
{
    // Source coordinates, with the few steps a row's span runs past the source,
    // stay inside 31 bits; so does the widest tap index.
    constexpr int32_t kLargestStep = 1 << 24;
    auto small = [](int32_t step) { return step >= -kLargestStep && step <= kLargestStep; };
    return source.pixels && source.width > 1 && source.height > 0 && source.width <= 16384 &&
           source.height <= 16384 && source.stride >= source.width &&
           int64_t(source.stride) * source.height < (int64_t(1) << 31) &&
           small(toSource.m[0][0]) && small(toSource.m[1][0]);
}

void TransformBlit(const TransformBlitTarget& dest, const Rect& box,
                   const TransformBlitSource& source, const TransformBlitParams& params)
{
    const Rect clipped = box.Intersection(Rect(0, 0, dest.width, dest.height));
    if (!dest.pixels || clipped.IsEmpty() || !TransformBlitAccepts(source, params.toSource))
        return;
    // A copy of the source inside a transparent border, so that the kernels
    // need no test of whether a tap lies inside it. Each thread keeps its own.
    using transform_blit::kBorder;
    thread_local std::vector<uint32_t> framed;
    const int stride = source.width + 2 * kBorder;
    const int rows = source.height + 2 * kBorder;
    const size_t size = static_cast<size_t>(stride) * rows;
    if (framed.size() < size)
        framed.resize(size);
    std::fill(framed.begin(), framed.begin() + static_cast<ptrdiff_t>(stride) * kBorder, 0);
    for (int y = 0; y < source.height; ++y) {
        uint32_t* row = framed.data() + static_cast<size_t>(y + kBorder) * stride;
        std::fill(row, row + kBorder, 0);
        std::memcpy(row + kBorder, source.pixels + static_cast<ptrdiff_t>(y) * source.stride,
                    source.width * sizeof(uint32_t));
        std::fill(row + kBorder + source.width, row + stride, 0);
    }
    std::fill(framed.begin() + static_cast<ptrdiff_t>(stride) * (source.height + kBorder),
              framed.begin() + static_cast<ptrdiff_t>(size), 0);
    const TransformBlitSource inside{framed.data() + static_cast<size_t>(kBorder) * stride + kBorder,
                                     source.width, source.height, stride};
    HWY_DYNAMIC_DISPATCH(DrawTransformed)(dest, clipped, inside, params);
}

void PlacedBlit(const TransformBlitTarget& dest, const Rect& box, const TransformBlitSource& source,
                uint32_t colour, bool additive)
{
    const Rect clipped = box.Intersection(Rect(0, 0, dest.width, dest.height));
    if (!dest.pixels || !source.pixels || clipped.IsEmpty())
        return;
    const TransformBlitSource from{source.pixels + static_cast<ptrdiff_t>(clipped.mY - box.mY) * source.stride +
                                       (clipped.mX - box.mX),
                                   clipped.mWidth, clipped.mHeight, source.stride};
    HWY_DYNAMIC_DISPATCH(DrawPlaced)(dest, clipped, from, colour, additive);
}

} // namespace Sexy
#endif
