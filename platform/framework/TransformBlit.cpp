// Built once per instruction set that Highway targets (foreach_target re-includes
// this file); the entry point at the bottom picks the best one the processor has.
#include "platform/framework/TransformBlit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#ifndef ZK_TRANSFORM_BLIT_SHARED
#define ZK_TRANSFORM_BLIT_SHARED
namespace Sexy::transform_blit {

// Fixed-point coordinates of the sample for destination pixel (x, y): its
// centre (x + 0.5, y + 0.5) through one row of the transform, rounded as
// pixman rounds it.
inline int64_t RowStart(const int32_t row[3], int x, int y)
{
    return int64_t(row[0]) * x + int64_t(row[1]) * y + row[2] +
           ((int64_t(row[0]) * 0x8000 + int64_t(row[1]) * 0x8000 + 0x8000) >> 16);
}

inline int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Narrows [first, last) to the steps i where start + i * step lies in [lo, hi].
inline void Narrow(int64_t start, int64_t step, int64_t lo, int64_t hi, int& first, int& last)
{
    if (step == 0) {
        if (start < lo || start > hi)
            last = first;
        return;
    }
    int64_t from, to; // inclusive
    if (step > 0) {
        from = -FloorDiv(start - lo, step); // ceil((lo - start) / step)
        to = FloorDiv(hi - start, step);
    } else {
        from = -FloorDiv(hi - start, -step); // ceil((hi - start) / step), step < 0
        to = FloorDiv(start - lo, -step);
    }
    const int64_t narrowedFirst = std::max<int64_t>(first, from);
    const int64_t narrowedLast = std::min<int64_t>(last, to + 1);
    if (narrowedFirst >= narrowedLast) {
        last = first;
        return;
    }
    first = static_cast<int>(narrowedFirst);
    last = static_cast<int>(narrowedLast);
}


// x * y / 255, rounded as pixman rounds it.
inline uint32_t Multiply(uint32_t x, uint32_t y)
{
    const uint32_t t = x * y + 0x80;
    return (t + (t >> 8)) >> 8;
}

// One pixel, for the processors that have no vector instructions to offer; the
// vector kernels compute the same.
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
        const uint32_t sum = (channel(tl, shift) * (128 - wx) + channel(tr, shift) * wx) * (128 - wy) +
                             (channel(bl, shift) * (128 - wx) + channel(br, shift) * wx) * wy;
        s |= (sum >> 14) << shift;
    }
    const uint32_t alpha = s >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t c = channel(s, shift);
        uint32_t coverage = alpha;
        if (kColourize) {
            c = Multiply(c, channel(colour, shift));
            coverage = Multiply(alpha, channel(colour, shift));
        }
        const uint32_t kept = kAdditive ? channel(d, shift) : Multiply(channel(d, shift), 255 - coverage);
        out |= std::min<uint32_t>(c + kept, 255) << shift;
    }
    return out;
}

} // namespace Sexy::transform_blit
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/framework/TransformBlit.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Sexy::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DU = hn::ScalableTag<uint32_t>;
using VU = hn::Vec<DU>;

#if HWY_TARGET == HWY_SCALAR
// One lane holds no pair of 16-bit halves: the plain pixel code serves.
struct Kernel {
    TransformBlitSource source;
    uint32_t colour;

    Kernel(const TransformBlitSource& s, uint32_t c) : source(s), colour(c) {}

    template <bool kColourize, bool kAdditive>
    VU Blend(VU d, VU fx, VU fy) const
    {
        return hn::Set(DU(), transform_blit::BlendPixel<kColourize, kAdditive>(
                                 source, colour, hn::GetLane(d), hn::GetLane(fx), hn::GetLane(fy)));
    }
};
#else
using DI = hn::RebindToSigned<DU>;
using D16 = hn::Repartition<uint16_t, DU>;
using D8 = hn::Repartition<uint8_t, DU>;
using VI = hn::Vec<DI>;
using V16 = hn::Vec<D16>;

// Everything one draw holds fixed, as vectors.
struct Kernel {
    const uint32_t* src;
    VI width, height, lastX, lastY, stride, zero;
    VU widthU, heightU;
    VU low8x2;         // 0x00FF00FF: two channels, each in a 16-bit half
    VU low16;          // 0x0000FFFF
    V16 round, spread; // pixman's rounded x * y / 255: (t + 0x80) * 0x101 >> 16
    V16 colourRB, colourAG, full;

    explicit Kernel(const TransformBlitSource& s, uint32_t colour)
    {
        const DU du;
        const DI di;
        const D16 d16;
        src = s.pixels;
        width = hn::Set(di, s.width);
        height = hn::Set(di, s.height);
        lastX = hn::Set(di, s.width - 1);
        lastY = hn::Set(di, s.height - 1);
        stride = hn::Set(di, s.stride);
        zero = hn::Zero(di);
        widthU = hn::Set(du, static_cast<uint32_t>(s.width));
        heightU = hn::Set(du, static_cast<uint32_t>(s.height));
        low8x2 = hn::Set(du, 0x00FF00FFu);
        low16 = hn::Set(du, 0xFFFFu);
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
        const VI x1 = hn::Add(x0, hn::Set(di, 1));
        const VI y1 = hn::Add(y0, hn::Set(di, 1));
        // Taps outside the source read as transparent; their indices are clamped
        // so that every lane reads inside it.
        const auto inX0 = hn::RebindMask(di, hn::Lt(hn::BitCast(du, x0), widthU));
        const auto inX1 = hn::RebindMask(di, hn::Lt(hn::BitCast(du, x1), widthU));
        const auto inY0 = hn::RebindMask(di, hn::Lt(hn::BitCast(du, y0), heightU));
        const auto inY1 = hn::RebindMask(di, hn::Lt(hn::BitCast(du, y1), heightU));
        const VI cx0 = hn::Min(hn::Max(x0, zero), lastX);
        const VI cx1 = hn::Min(hn::Max(x1, zero), lastX);
        const VI row0 = hn::Mul(hn::Min(hn::Max(y0, zero), lastY), stride);
        const VI row1 = hn::Mul(hn::Min(hn::Max(y1, zero), lastY), stride);
        const auto* base = reinterpret_cast<const int32_t*>(src);
        const VU tl = hn::BitCast(du, hn::IfThenElseZero(hn::And(inX0, inY0), hn::GatherIndex(di, base, hn::Add(row0, cx0))));
        const VU tr = hn::BitCast(du, hn::IfThenElseZero(hn::And(inX1, inY0), hn::GatherIndex(di, base, hn::Add(row0, cx1))));
        const VU bl = hn::BitCast(du, hn::IfThenElseZero(hn::And(inX0, inY1), hn::GatherIndex(di, base, hn::Add(row1, cx0))));
        const VU br = hn::BitCast(du, hn::IfThenElseZero(hn::And(inX1, inY1), hn::GatherIndex(di, base, hn::Add(row1, cx1))));

        // pixman's 7-bit weights. Down the columns first, two channels per
        // 32-bit lane: top * (128 - wy) + bottom * wy = top * 128 + (bottom - top) * wy,
        // at most 255 * 128, exact in 16 bits even where the difference wraps.
        const VU mask7 = hn::Set(du, 127u);
        const VU wx = hn::And(hn::ShiftRight<9>(hn::BitCast(du, sx)), mask7);
        const VU wy = hn::And(hn::ShiftRight<9>(hn::BitCast(du, sy)), mask7);
        const V16 wy2 = hn::BitCast(d16, hn::Or(wy, hn::ShiftLeft<16>(wy)));
        const VU leftRB = Down(hn::And(tl, low8x2), hn::And(bl, low8x2), wy2);
        const VU leftAG = Down(hn::And(hn::ShiftRight<8>(tl), low8x2), hn::And(hn::ShiftRight<8>(bl), low8x2), wy2);
        const VU rightRB = Down(hn::And(tr, low8x2), hn::And(br, low8x2), wy2);
        const VU rightAG = Down(hn::And(hn::ShiftRight<8>(tr), low8x2), hn::And(hn::ShiftRight<8>(br), low8x2), wy2);
        // Then across, one channel per lane, and pixman's truncation of the total.
        const VI wxi = hn::BitCast(di, wx);
        const VU b = Across(hn::And(leftRB, low16), hn::And(rightRB, low16), wxi);
        const VU r = Across(hn::ShiftRight<16>(leftRB), hn::ShiftRight<16>(rightRB), wxi);
        const VU g = Across(hn::And(leftAG, low16), hn::And(rightAG, low16), wxi);
        const VU a = Across(hn::ShiftRight<16>(leftAG), hn::ShiftRight<16>(rightAG), wxi);
        return hn::Or(hn::Or(b, hn::ShiftLeft<16>(r)), hn::Or(hn::ShiftLeft<8>(g), hn::ShiftLeft<24>(a)));
    }

    HWY_INLINE VU Down(VU top, VU bottom, V16 wy2) const
    {
        const D16 d16;
        const DU du;
        const V16 t = hn::BitCast(d16, top);
        const V16 difference = hn::Sub(hn::BitCast(d16, bottom), t);
        return hn::BitCast(du, hn::Add(hn::ShiftLeft<7>(t), hn::Mul(difference, wy2)));
    }

    HWY_INLINE VU Across(VU left, VU right, VI wx) const
    {
        const DU du;
        const DI di;
        const VI l = hn::BitCast(di, left);
        const VI sum = hn::Add(hn::ShiftLeft<7>(l), hn::Mul(hn::Sub(hn::BitCast(di, right), l), wx));
        return hn::BitCast(du, hn::ShiftRight<14>(sum));
    }

    // The source pixel through the colour, channel by channel; alphaTimesColour
    // receives its alpha times each channel of the colour.
    HWY_INLINE VU Colourize(VU s, VU& alphaTimesColourRB, VU& alphaTimesColourAG) const
    {
        const D16 d16;
        const DU du;
        const VU alpha = hn::ShiftRight<24>(s);
        const V16 alpha2 = hn::BitCast(d16, hn::Or(alpha, hn::ShiftLeft<16>(alpha)));
        alphaTimesColourRB = hn::BitCast(du, Multiply(alpha2, colourRB));
        alphaTimesColourAG = hn::BitCast(du, Multiply(alpha2, colourAG));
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

    template <bool kColourize, bool kAdditive>
    HWY_INLINE VU Blend(VU d, VU fx, VU fy) const
    {
        const DU du;
        const D8 d8;
        VU s = Sample(fx, fy);
        VU coverageRB, coverageAG;
        if (kColourize) {
            s = Colourize(s, coverageRB, coverageAG);
        } else if (!kAdditive) {
            const VU alpha = hn::ShiftRight<24>(s);
            coverageRB = hn::Or(alpha, hn::ShiftLeft<16>(alpha));
            coverageAG = coverageRB;
        }
        if (!kAdditive)
            d = Fade(d, coverageRB, coverageAG);
        return hn::BitCast(du, hn::SaturatedAdd(hn::BitCast(d8, s), hn::BitCast(d8, d)));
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

    for (int y = box.mY; y < box.mY + box.mHeight; ++y) {
        const int64_t startX = RowStart(m[0], box.mX, y);
        const int64_t startY = RowStart(m[1], box.mX, y);
        int first = 0;
        int last = box.mWidth;
        Narrow(startX, m[0][0], -32768, reachX, first, last);
        Narrow(startY, m[1][0], -32768, reachY, first, last);
        if (first >= last)
            continue;
        VU fx = hn::Add(hn::Set(du, static_cast<uint32_t>(startX + int64_t(first) * m[0][0])), laneX);
        VU fy = hn::Add(hn::Set(du, static_cast<uint32_t>(startY + int64_t(first) * m[1][0])), laneY);
        uint32_t* out = dest.pixels + static_cast<ptrdiff_t>(y) * dest.stride + box.mX + first;
        size_t remaining = static_cast<size_t>(last - first);
        for (; remaining >= lanes; remaining -= lanes, out += lanes) {
            hn::StoreU(kernel.Blend<kColourize, kAdditive>(hn::LoadU(du, out), fx, fy), du, out);
            fx = hn::Add(fx, stepX);
            fy = hn::Add(fy, stepY);
        }
        if (remaining) {
            std::memcpy(tail, out, remaining * sizeof(uint32_t));
            hn::Store(kernel.Blend<kColourize, kAdditive>(hn::Load(du, tail), fx, fy), du, tail);
            std::memcpy(out, tail, remaining * sizeof(uint32_t));
        }
    }
}

void DrawTransformed(const TransformBlitTarget& dest, const Rect& box,
                     const TransformBlitSource& source, const TransformBlitParams& params)
{
    const bool colourize = params.colour != 0xFFFFFFFFu;
    if (params.additive) {
        if (colourize)
            DrawRows<true, true>(dest, box, source, params);
        else
            DrawRows<false, true>(dest, box, source, params);
    } else {
        if (colourize)
            DrawRows<true, false>(dest, box, source, params);
        else
            DrawRows<false, false>(dest, box, source, params);
    }
}

} // namespace Sexy::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Sexy {

HWY_EXPORT(DrawTransformed);

bool TransformBlitAccepts(const TransformBlitSource& source)
{
    // Source coordinates in 16.16 and the widest tap index both stay inside 31 bits.
    return source.pixels && source.width > 0 && source.height > 0 && source.width < 32767 &&
           source.height < 32767 && source.stride >= source.width &&
           int64_t(source.stride) * source.height < (int64_t(1) << 31);
}

void TransformBlit(const TransformBlitTarget& dest, const Rect& box,
                   const TransformBlitSource& source, const TransformBlitParams& params)
{
    const Rect clipped = box.Intersection(Rect(0, 0, dest.width, dest.height));
    if (!dest.pixels || clipped.IsEmpty() || !TransformBlitAccepts(source))
        return;
    HWY_DYNAMIC_DISPATCH(DrawTransformed)(dest, clipped, source, params);
}

} // namespace Sexy
#endif
