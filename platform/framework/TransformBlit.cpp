// Built once per instruction set that Highway targets (foreach_target re-includes
// this file); the entry points at the bottom pick the best one the processor runs.
#include "platform/framework/TransformBlit.h"

#include <cpuid.h>
#include <hwy/base.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#ifndef ZK_TRANSFORM_BLIT_SHARED
#define ZK_TRANSFORM_BLIT_SHARED
namespace Sexy::transform_blit {

// Transparent pixels around the copy of the source that the kernels read: a tap of a sample
// that reaches the source lies at most one pixel outside it.
constexpr int kBorder = 1;

// The copy of the source that the vector kernels read: entry (x, y) holds pixel (x, y) and
// the one below it byte by byte (blue, blue below, green, green below, and so on), each byte
// offset by 128 so that multiply-add instructions take it as signed. Around the source lies
// a border of kBorder transparent pixels; entries is the border's first, entry
// (-kBorder, -kBorder), so that every entry a kernel reads has an index of at least 0.
struct PairFrame {
    const uint64_t* entries = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int rows = 0;
};

constexpr uint64_t kTransparentPair = 0x8080808080808080u;

// The bytes of p at the even bytes of the result.
inline uint64_t SpreadBytes(uint32_t p)
{
    uint64_t x = p;
    x = (x | x << 16) & 0x0000FFFF0000FFFFu;
    return (x | x << 8) & 0x00FF00FF00FF00FFu;
}

inline uint64_t PairEntry(uint32_t top, uint32_t bottom)
{
    return (SpreadBytes(top) | SpreadBytes(bottom) << 8) ^ kTransparentPair;
}

// The octagon around a source's pixels that are not 0: the least and the greatest x, y,
// x + y and x - y among them. A sample none of whose taps lies in it is 0, and drawing it
// changes nothing, whatever the colour and the blend.
struct Occupied {
    static constexpr int kNone = std::numeric_limits<int>::max();
    int minX = kNone, maxX = -kNone, minY = kNone, maxY = -kNone;
    int minSum = kNone, maxSum = -kNone, minDifference = kNone, maxDifference = -kNone;

    bool Empty() const { return minY > maxY; }
};

inline Occupied FindOccupied(const TransformBlitSource& source)
{
    Occupied occupied;
    for (int y = 0; y < source.height; ++y) {
        const uint32_t* row = source.pixels + static_cast<ptrdiff_t>(y) * source.stride;
        int first = 0;
        while (first < source.width && row[first] == 0)
            ++first;
        if (first == source.width)
            continue;
        int last = source.width - 1;
        while (row[last] == 0)
            --last;
        occupied.minX = std::min(occupied.minX, first);
        occupied.maxX = std::max(occupied.maxX, last);
        occupied.minY = std::min(occupied.minY, y);
        occupied.maxY = y;
        occupied.minSum = std::min(occupied.minSum, first + y);
        occupied.maxSum = std::max(occupied.maxSum, last + y);
        occupied.minDifference = std::min(occupied.minDifference, first - y);
        occupied.maxDifference = std::max(occupied.maxDifference, last - y);
    }
    return occupied;
}

// Each thread's frame of the last source it drew, with a copy of that source's pixels when
// it is small enough to keep, so that a source drawn again unchanged is not framed again.
struct KeptFrame {
    std::vector<uint64_t> storage;
    PairFrame frame;
    Occupied occupied;
    std::vector<uint32_t> pixels; // the source's rows one after the other
    int width = 0;                // 0 while no source is kept
    int height = 0;
    TransformBlitSource framed;   // the source framed, with its content key
};

// Sources up to this many pixels are kept (a copy of four bytes a pixel).
constexpr int kMaxKeptPixels = 512 * 512;

inline KeptFrame& ThreadFrame()
{
    thread_local KeptFrame kept;
    return kept;
}

// Whether the frame is of source's pixels: the source framed with the same content key, or
// one that holds the kept pixels.
inline bool HoldsKeptPixels(const KeptFrame& kept, const TransformBlitSource& source)
{
    const TransformBlitSource& framed = kept.framed;
    if (source.contentKey != 0 && source.contentKey == framed.contentKey && source.pixels == framed.pixels &&
        source.width == framed.width && source.height == framed.height && source.stride == framed.stride)
        return true;
    if (kept.width != source.width || kept.height != source.height)
        return false;
    const size_t row = static_cast<size_t>(source.width) * sizeof(uint32_t);
    if (source.stride == source.width)
        return std::memcmp(kept.pixels.data(), source.pixels, row * source.height) == 0;
    for (int y = 0; y < source.height; ++y)
        if (std::memcmp(kept.pixels.data() + static_cast<size_t>(y) * source.width,
                        source.pixels + static_cast<ptrdiff_t>(y) * source.stride, row) != 0)
            return false;
    return true;
}

inline void KeepPixels(KeptFrame& kept, const TransformBlitSource& source)
{
    kept.width = kept.height = 0;
    if (int64_t(source.width) * source.height > kMaxKeptPixels)
        return;
    kept.pixels.resize(static_cast<size_t>(source.width) * source.height);
    for (int y = 0; y < source.height; ++y)
        std::memcpy(kept.pixels.data() + static_cast<size_t>(y) * source.width,
                    source.pixels + static_cast<ptrdiff_t>(y) * source.stride, source.width * sizeof(uint32_t));
    kept.width = source.width;
    kept.height = source.height;
}

// Fixed-point coordinates of the sample for destination pixel (x, y): its
// centre (x + 0.5, y + 0.5) through one row of the transform, rounded as
// pixman rounds it.
inline int64_t RowStart(const int32_t row[3], int x, int y)
{
    return int64_t(row[0]) * x + int64_t(row[1]) * y + row[2] +
           ((int64_t(row[0]) * 0x8000 + int64_t(row[1]) * 0x8000 + 0x8000) >> 16);
}

// floor(a / b) for b > 0.
inline int64_t FloorDivide(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return q - (a % b < 0 ? 1 : 0);
}

// floor((k - start(y)) / step) row after row, where start moves by a fixed amount per row:
// a quotient and its remainder, kept exact with additions. The walks are built inline: a call
// to build them would make the compiler keep a draw's row state in memory rather than in
// registers, which costs every row.
class FloorWalk {
public:
    FloorWalk() = default;
    HWY_INLINE FloorWalk(int64_t k, int64_t start, int64_t perRow, int64_t step) : mStep(step)
    {
        mQuotient = FloorDivide(k - start, step);
        mRemainder = k - start - mQuotient * step;
        mRowQuotient = FloorDivide(perRow, step);
        mRowRemainder = perRow - mRowQuotient * step;
    }
    int64_t Value() const { return mQuotient; }
    void NextRow()
    {
        mQuotient -= mRowQuotient;
        mRemainder -= mRowRemainder;
        // Whether the remainder went below zero changes from row to row without a pattern:
        // the borrow is taken without a branch.
        const int64_t borrow = mRemainder >> 63;
        mRemainder += borrow & mStep;
        mQuotient += borrow;
    }

private:
    int64_t mStep = 1, mQuotient = 0, mRemainder = 0, mRowQuotient = 0, mRowRemainder = 0;
};

// The steps i of each row where start(y) + i * step lies in [lo, hi], start(y) moving by
// perRow from one row to the next.
class SpanWalk {
public:
    HWY_INLINE SpanWalk(int64_t start, int64_t perRow, int64_t step, int64_t lo, int64_t hi)
        : mStart(start), mPerRow(perRow), mLo(lo), mHi(hi), mStill(step == 0)
    {
        if (mStill)
            return;
        if (step < 0) {
            // start + i * step in [lo, hi] is -start + i * -step in [-hi, -lo].
            start = -start;
            perRow = -perRow;
            step = -step;
            std::swap(lo, hi);
            lo = -lo;
            hi = -hi;
        }
        // The first i with start + i * step >= lo, and one past the last with <= hi.
        mFrom = FloorWalk(lo + step - 1, start, perRow, step);
        mTo = FloorWalk(hi, start, perRow, step);
    }

    // Narrows [first, last) to this row's steps.
    void Narrow(int64_t& first, int64_t& last) const
    {
        if (mStill) {
            if (mStart < mLo || mStart > mHi)
                last = first;
            return;
        }
        first = std::max(first, mFrom.Value());
        last = std::min(last, mTo.Value() + 1);
    }

    void NextRow()
    {
        mStart += mPerRow;
        mFrom.NextRow();
        mTo.NextRow();
    }

private:
    int64_t mStart, mPerRow, mLo, mHi;
    bool mStill;
    FloorWalk mFrom, mTo;
};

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

    template <bool kColourize, bool kAdditive, bool kSkipsClear = true>
    void Composite(uint32_t* out, VU s) const
    {
        *out = transform_blit::CompositePixel<kColourize, kAdditive>(hn::GetLane(s), colour, *out);
    }
};

struct Kernel {
    TransformBlitSource source;
    uint32_t colour;

    Kernel(const TransformBlitSource& s, uint32_t c) : source(s), colour(c) {}

    static constexpr uint32_t kPositionOffset = 0;

    static uint32_t PixelOfLane(size_t lane, size_t) { return static_cast<uint32_t>(lane); }

    // The plain pixel code finds its taps itself.
    template <bool kRagged>
    VU Index(VU, VU) const
    {
        return hn::Zero(DU());
    }

    template <bool kColourize, bool kAdditive>
    void BlendInto(uint32_t* out, VU fx, VU fy, const uint32_t*) const
    {
        *out = transform_blit::BlendPixel<kColourize, kAdditive>(source, colour, *out,
                                                                 hn::GetLane(fx), hn::GetLane(fy));
    }

    // A vector of one lane has no ragged end.
    template <bool kColourize, bool kAdditive>
    void BlendIntoFirst(uint32_t*, VU, VU, const uint32_t*, size_t) const {}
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
    // Byte tables: each lane's alpha twice over, and its green and alpha, each in a 16-bit half.
    VU alphaTwice, greenAlpha;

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
        // Byte 0x80 and above pick nothing: the byte becomes 0.
        HWY_ALIGN uint32_t alpha[HWY_MAX_BYTES / sizeof(uint32_t)];
        HWY_ALIGN uint32_t green[HWY_MAX_BYTES / sizeof(uint32_t)];
        for (size_t i = 0; i < hn::Lanes(du); ++i) {
            const uint32_t at = 4 * static_cast<uint32_t>(i % (16 / sizeof(uint32_t)));
            alpha[i] = 0x80008000u | (at + 3) << 16 | (at + 3);
            green[i] = 0x80008000u | (at + 3) << 16 | (at + 1);
        }
        alphaTwice = hn::Load(du, alpha);
        greenAlpha = hn::Load(du, green);
    }

    // The bytes of v that table picks within each 16-byte block.
    static HWY_INLINE VU PickBytes(VU v, VU table)
    {
        const D8 d8;
        return hn::BitCast(DU(), hn::TableLookupBytesOr0(hn::BitCast(d8, v), hn::BitCast(d8, table)));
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
        const VU ag = hn::BitCast(du, Multiply(hn::BitCast(d16, PickBytes(d, greenAlpha)), keepAG));
        return hn::Or(rb, hn::ShiftLeft<8>(ag));
    }

    // Blends source pixels s into the pixels at out. Where all of them are
    // transparent nothing changes (kSkipsClear: tested for first, for callers whose
    // vectors are often clear); where all are opaque and drawn plainly they replace
    // what is there, as the blend would.
    template <bool kColourize, bool kAdditive, bool kSkipsClear = true>
    HWY_INLINE void Composite(uint32_t* out, VU s) const
    {
        const DU du;
        Blend<kColourize, kAdditive, kSkipsClear>(
            s, [&] { return hn::LoadU(du, out); }, [&](VU v) { hn::StoreU(v, du, out); });
    }

#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX2
    // The same for the pixels of the lanes in first; the others are neither read nor written.
    template <bool kColourize, bool kAdditive, bool kSkipsClear = true>
    HWY_INLINE void Composite(uint32_t* out, VU s, hn::Mask<DU> first) const
    {
        const DU du;
        Blend<kColourize, kAdditive, kSkipsClear>(
            s, [&] { return hn::MaskedLoad(first, du, out); },
            [&](VU v) { hn::BlendedStore(v, first, du, out); });
    }
#endif

    // Blends s into the destination pixels that load reads and store writes.
    template <bool kColourize, bool kAdditive, bool kSkipsClear, class Load, class Store>
    HWY_INLINE void Blend(VU s, Load load, Store store) const
    {
        const DU du;
        const D8 d8;
        if (kSkipsClear && hn::AllTrue(du, hn::Eq(s, hn::Zero(du))))
            return;
        VU coverageRB, coverageAG;
        if (kColourize)
            s = Colourize(s);
        // A tinted pixel covers what lies beneath by its (tinted) alpha alone.
        if (!kAdditive) {
            coverageRB = PickBytes(s, alphaTwice);
            coverageAG = coverageRB;
            if (hn::AllTrue(du, hn::Eq(coverageRB, low8x2))) {
                store(s);
                return;
            }
        }
        VU d = load();
        if (!kAdditive)
            d = Fade(d, coverageRB, coverageAG);
        store(hn::BitCast(du, hn::SaturatedAdd(hn::BitCast(d8, s), hn::BitCast(d8, d))));
    }
};

using DI16 = hn::RebindToSigned<D16>;
using DI8 = hn::RebindToSigned<D8>;
using D64 = hn::Repartition<uint64_t, DU>;
using VI16 = hn::Vec<DI16>;
using V64 = hn::Vec<D64>;

// Highway's x86 vectors of more than one 128-bit block pack 16-bit lanes into bytes block by
// block; elsewhere the halves follow each other.
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX2
constexpr bool kPackByBlock = true;
#else
constexpr bool kPackByBlock = false;
#endif
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX2
constexpr bool kLoadPairs = true;
#else
constexpr bool kLoadPairs = false;
#endif

// Everything one turned draw holds fixed, as vectors.
struct Kernel : Blender {
    const uint64_t* pairs; // the first entry of the border
    // The frame's stride in the high 16-bit half of each lane, and 1 there: multiplied with a
    // position's high half (its whole part) and the low half (its fraction) left out.
    VI strideHigh, oneHigh, lastIndex;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    // For each 16-bit half of the lower and the upper column vectors, the low half of the
    // lane whose taps it holds.
    V16 lowerWords, upperWords;
#else
    // Each pixel's lane twice over, for the lower and the upper column vectors' entries.
    decltype(hn::SetTableIndices(DU(), static_cast<const uint32_t*>(nullptr))) lowerTwice, upperTwice;
#endif

    explicit Kernel(const transform_blit::PairFrame& frame, uint32_t colour) : Blender(colour)
    {
        const DU du;
        const DI di;
        pairs = frame.entries;
        strideHigh = hn::Set(di, frame.stride << 16);
        oneHigh = hn::Set(di, 1 << 16);
        lastIndex = hn::Set(di, frame.stride * frame.rows - 2);
        const size_t lanes = hn::Lanes(du);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        const D16 d16;
        HWY_ALIGN uint16_t lower[HWY_MAX_BYTES / sizeof(uint16_t)];
        HWY_ALIGN uint16_t upper[HWY_MAX_BYTES / sizeof(uint16_t)];
        for (size_t i = 0; i < 2 * lanes; ++i) {
            lower[i] = static_cast<uint16_t>(2 * LaneOfEntry(i / 4, false, lanes));
            upper[i] = static_cast<uint16_t>(2 * LaneOfEntry(i / 4, true, lanes));
        }
        lowerWords = hn::Load(d16, lower);
        upperWords = hn::Load(d16, upper);
#else
        HWY_ALIGN uint32_t lower[HWY_MAX_BYTES / sizeof(uint32_t)];
        HWY_ALIGN uint32_t upper[HWY_MAX_BYTES / sizeof(uint32_t)];
        for (size_t i = 0; i < lanes; ++i) {
            lower[i] = LaneOfEntry(i / 2, false, lanes);
            upper[i] = LaneOfEntry(i / 2, true, lanes);
        }
        lowerTwice = hn::SetTableIndices(du, lower);
        upperTwice = hn::SetTableIndices(du, upper);
#endif
    }

    // Which lane's taps entry j of the lower or upper column vectors holds. Where each lane's
    // taps are read as one 128-bit entry pair, the reads of a quarter of the lanes go into
    // the blocks of a vector, and two such vectors are taken apart into left and right columns
    // block by block.
    static uint32_t LaneOfEntry(size_t j, bool upper, size_t lanes)
    {
        if (kLoadPairs)
            return static_cast<uint32_t>((upper ? lanes / 2 : 0) + (j % 2) * (lanes / 4) + j / 2);
        return static_cast<uint32_t>((upper ? lanes / 2 : 0) + j);
    }

    // Which pixel of a run each lane samples, so that the samples come out of the final pack
    // (of the lower and upper column vectors' results, block by block on x86) in the run's
    // order.
    static uint32_t PixelOfLane(size_t lane, size_t lanes)
    {
        if (kLoadPairs) {
            const size_t blocks = lanes / 4, inHalf = lane % (lanes / 2);
            return static_cast<uint32_t>(4 * (inHalf % blocks) + 2 * (lane / (lanes / 2)) + inHalf / blocks);
        }
        if (!kPackByBlock)
            return static_cast<uint32_t>(lane);
        const size_t half = lane / (lanes / 2), inHalf = lane % (lanes / 2);
        return static_cast<uint32_t>(4 * (inHalf / 2) + 2 * half + inHalf % 2);
    }

    // Added to pixman's fixed-point sample positions, they give the top left tap's, counted
    // from the border's first pixel.
    static constexpr uint32_t kPositionOffset = uint32_t{transform_blit::kBorder} * 65536u - 0x8000u;

    // The rows are narrowed to the samples that may reach the source's pixels that are not 0:
    // a vector of clear samples is rare, and the blend does not test for one first.
    static constexpr bool kSkipsClear = false;

    // The entries of the top left taps at fixed-point positions (fx, fy), each of which reaches
    // the source (one of its taps lies inside it), so that all four taps lie inside the frame.
    // A ragged vector's lanes past its row's end may lie anywhere: their indices are kept
    // inside the frame, and their samples are thrown away.
    template <bool kRagged>
    HWY_INLINE VU Index(VU fx, VU fy) const
    {
        const DI di;
        const VI sx = hn::BitCast(di, fx);
        const VI sy = hn::BitCast(di, fy);
        VI index = hn::Add(MulAddWords(sy, strideHigh), MulAddWords(sx, oneHigh));
        if (kRagged)
            index = hn::Min(hn::Max(index, hn::Zero(di)), lastIndex);
        return hn::BitCast(DU(), index);
    }

    // The bilinear samples at (fx, fy), whose tap entries Index gave and at holds.
    HWY_INLINE VU Sample(VU fx, VU fy, const uint32_t* at) const
    {
        const DU du;
        const D8 d8;
        // Each entry holds a pixel and the one below: the left and the right column of taps.
        V64 leftLow, rightLow, leftHigh, rightHigh;
        Columns(at, leftLow, rightLow, leftHigh, rightHigh);

        // pixman's 7-bit weights. Down the columns: top * (128 - wy) + bottom * wy, each
        // channel offset by -128, which takes 16384 off the sum and keeps it in 16 bits;
        // then across on the columns' top 8 bits: the one truncation more keeps every
        // channel within one step of pixman's single one.
        VU downLow, downHigh;
        VI16 acrossLow, acrossHigh;
        Weights(fx, fy, downLow, downHigh, acrossLow, acrossHigh);
        const auto columnsLow = [&](V64 column, VU weights) {
            return hn::ShiftRight<7>(MulAddPairs(weights, column));
        };
        const VI16 low = Across(columnsLow(leftLow, downLow), columnsLow(rightLow, downLow), acrossLow);
        const VI16 high = Across(columnsLow(leftHigh, downHigh), columnsLow(rightHigh, downHigh), acrossHigh);
        return hn::BitCast(du, hn::Xor(PackSigned(low, high), hn::Set(d8, uint8_t{0x80})));
    }

    // Each lane's weights, where the column vectors hold its taps: down, the bytes 128 - wy
    // and wy for each channel's pair of taps; across, wx for each channel.
    HWY_INLINE void Weights(VU fx, VU fy, VU& downLow, VU& downHigh, VI16& acrossLow, VI16& acrossHigh) const
    {
        const DU du;
        const D16 d16;
        const DI16 di16;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        // Computed in the low 16-bit half of each lane, the fraction's (the high half's result
        // is never picked), and spread over the lane's four channels by a 16-bit permute.
        const V16 wy = hn::ShiftRight<9>(hn::BitCast(d16, fy));
        const V16 down = hn::Add(hn::Mul(wy, full), hn::Set(d16, uint16_t{128}));
        const V16 across = hn::ShiftRight<9>(hn::BitCast(d16, fx));
        const auto spread = [](V16 v, V16 table) { return V16{_mm512_permutexvar_epi16(table.raw, v.raw)}; };
        downLow = hn::BitCast(du, spread(down, lowerWords));
        downHigh = hn::BitCast(du, spread(down, upperWords));
        acrossLow = hn::BitCast(di16, spread(across, lowerWords));
        acrossHigh = hn::BitCast(di16, spread(across, upperWords));
#else
        (void)d16;
        const VU mask7 = hn::Set(du, 127u);
        const VU wy = hn::And(hn::ShiftRight<9>(fy), mask7);
        const VU wx = hn::And(hn::ShiftRight<9>(fx), mask7);
        // Bytes 128 - wy, wy twice over; 16-bit halves wx twice over.
        const VU down = hn::Add(hn::Mul(wy, hn::Set(du, 0x00FF00FFu)), hn::Set(du, 0x00800080u));
        const VU across = hn::Mul(wx, hn::Set(du, 0x00010001u));
        downLow = hn::TableLookupLanes(down, lowerTwice);
        downHigh = hn::TableLookupLanes(down, upperTwice);
        acrossLow = hn::BitCast(di16, hn::TableLookupLanes(across, lowerTwice));
        acrossHigh = hn::BitCast(di16, hn::TableLookupLanes(across, upperTwice));
#endif
    }

    // The entry at each lane's index in at and its right neighbour: the left and the right
    // column of a lane's taps, in the two halves of the lanes as LaneOfEntry orders them.
    HWY_INLINE void Columns(const uint32_t* at, V64& leftLow, V64& rightLow, V64& leftHigh, V64& rightHigh) const
    {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX2
        // Each lane's two entries side by side, read as one: these reads cost less than
        // gathers of the entries.
        const auto pair = [&](int i) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + at[i]));
        };
        // The reads of a quarter of the lanes, one to a block.
        const auto quarter = [&](int j) {
#if HWY_TARGET == HWY_AVX2
            return V64{_mm256_inserti128_si256(_mm256_castsi128_si256(pair(2 * j)), pair(2 * j + 1), 1)};
#else
            __m512i v = _mm512_castsi128_si512(pair(4 * j));
            v = _mm512_inserti32x4(v, pair(4 * j + 1), 1);
            v = _mm512_inserti32x4(v, pair(4 * j + 2), 2);
            return V64{_mm512_inserti32x4(v, pair(4 * j + 3), 3)};
#endif
        };
        const D64 d64;
        const V64 v0 = quarter(0), v1 = quarter(1), v2 = quarter(2), v3 = quarter(3);
        leftLow = hn::InterleaveLower(d64, v0, v1);
        rightLow = hn::InterleaveUpper(d64, v0, v1);
        leftHigh = hn::InterleaveLower(d64, v2, v3);
        rightHigh = hn::InterleaveUpper(d64, v2, v3);
#else
        const VI index = hn::BitCast(DI(), hn::Load(DU(), at));
        const hn::Half<DI> dh;
        const D64 d64;
        const hn::RebindToSigned<D64> di64;
        const auto lowerIndex = hn::PromoteTo(di64, hn::LowerHalf(dh, index));
        const auto upperIndex = hn::PromoteTo(di64, hn::UpperHalf(dh, index));
        leftLow = hn::GatherIndex(d64, pairs, lowerIndex);
        rightLow = hn::GatherIndex(d64, pairs + 1, lowerIndex);
        leftHigh = hn::GatherIndex(d64, pairs, upperIndex);
        rightHigh = hn::GatherIndex(d64, pairs + 1, upperIndex);
#endif
    }

    // The low 16-bit halves of a and b multiplied, and the high ones, the two products summed:
    // the signed multiply-add of 16-bit pairs.
    HWY_INLINE VI MulAddWords(VI a, VI b) const
    {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        return VI{_mm512_madd_epi16(a.raw, b.raw)};
#elif HWY_TARGET == HWY_AVX2
        return VI{_mm256_madd_epi16(a.raw, b.raw)};
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
        return VI{_mm_madd_epi16(a.raw, b.raw)};
#else
        const auto high = [](VI v) { return hn::ShiftRight<16>(v); };
        const auto low = [](VI v) { return hn::ShiftRight<16>(hn::ShiftLeft<16>(v)); };
        return hn::Add(hn::Mul(low(a), low(b)), hn::Mul(high(a), high(b)));
#endif
    }

    // Unsigned byte weights times signed byte channels, each pair of products summed into
    // 16 bits (the processor's multiply-add where it has one; no sum here saturates).
    HWY_INLINE VI16 MulAddPairs(VU weights, V64 channels) const
    {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        return VI16{_mm512_maddubs_epi16(weights.raw, channels.raw)};
#elif HWY_TARGET == HWY_AVX2
        return VI16{_mm256_maddubs_epi16(weights.raw, channels.raw)};
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
        return VI16{_mm_maddubs_epi16(weights.raw, channels.raw)};
#else
        const DI16 di16;
        const D16 d16;
        const VI16 c = hn::BitCast(di16, channels);
        const V16 w = hn::BitCast(d16, weights);
        const VI16 evenWeight = hn::BitCast(di16, hn::And(w, hn::Set(d16, uint16_t{0xFF})));
        const VI16 oddWeight = hn::BitCast(di16, hn::ShiftRight<8>(w));
        return hn::Add(hn::Mul(hn::ShiftRight<8>(hn::ShiftLeft<8>(c)), evenWeight),
                       hn::Mul(hn::ShiftRight<8>(c), oddWeight));
#endif
    }

    // (left * (128 - w) + right * w) / 128 rounded down, on channels offset by -128:
    // left + (right - left) * w / 128, whose product stays in 16 bits.
    HWY_INLINE VI16 Across(VI16 left, VI16 right, VI16 w) const
    {
        return hn::Add(left, hn::ShiftRight<7>(hn::Mul(hn::Sub(right, left), w)));
    }

    // Two vectors of 16-bit channels, each within a signed byte, as one of bytes: the lower
    // one's first (block by block where the processor packs so).
    HWY_INLINE hn::Vec<D8> PackSigned(VI16 low, VI16 high) const
    {
        const D8 d8;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
        return hn::Vec<D8>{_mm512_packs_epi16(low.raw, high.raw)};
#elif HWY_TARGET == HWY_AVX2
        return hn::Vec<D8>{_mm256_packs_epi16(low.raw, high.raw)};
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
        return hn::Vec<D8>{_mm_packs_epi16(low.raw, high.raw)};
#else
        return hn::ConcatEven(d8, hn::BitCast(d8, high), hn::BitCast(d8, low));
#endif
    }

    // Blends the samples at (fx, fy), whose tap entries at holds, into the pixels at out.
    template <bool kColourize, bool kAdditive>
    HWY_INLINE void BlendInto(uint32_t* out, VU fx, VU fy, const uint32_t* at) const
    {
        this->template Composite<kColourize, kAdditive, kSkipsClear>(out, Sample(fx, fy, at));
    }

    // The same into the first count pixels at out, fewer than a vector's worth.
    template <bool kColourize, bool kAdditive>
    HWY_INLINE void BlendIntoFirst(uint32_t* out, VU fx, VU fy, const uint32_t* at, size_t count) const;
};
#endif

// A row's ragged end, count pixels fewer than a vector's worth: where the processor masks
// loads and stores the pixels after them are neither read nor written; elsewhere they go
// through a vector of our own.
HWY_INLINE VU LoadFirst(const uint32_t* from, size_t count)
{
    const DU du;
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX2
    return hn::MaskedLoad(hn::FirstN(du, count), du, from);
#else
    HWY_ALIGN uint32_t pixels[HWY_MAX_BYTES / sizeof(uint32_t)] = {};
    std::memcpy(pixels, from, count * sizeof(uint32_t));
    return hn::Load(du, pixels);
#endif
}

template <bool kColourize, bool kAdditive, bool kSkipsClear = true>
HWY_INLINE void CompositeFirst(const Blender& blender, uint32_t* out, VU s, size_t count)
{
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL || HWY_TARGET == HWY_AVX2
    blender.template Composite<kColourize, kAdditive, kSkipsClear>(out, s, hn::FirstN(DU(), count));
#else
    HWY_ALIGN uint32_t pixels[HWY_MAX_BYTES / sizeof(uint32_t)];
    std::memcpy(pixels, out, count * sizeof(uint32_t));
    blender.template Composite<kColourize, kAdditive, kSkipsClear>(pixels, s);
    std::memcpy(out, pixels, count * sizeof(uint32_t));
#endif
}

#if HWY_TARGET != HWY_SCALAR
template <bool kColourize, bool kAdditive>
HWY_INLINE void Kernel::BlendIntoFirst(uint32_t* out, VU fx, VU fy, const uint32_t* at, size_t count) const
{
    CompositeFirst<kColourize, kAdditive, kSkipsClear>(*this, out, Sample(fx, fy, at), count);
}
#endif

template <bool kColourize, bool kAdditive>
void DrawRows(const TransformBlitTarget& dest, const Rect& box, const Kernel& drawn,
              const transform_blit::Occupied& occupied, const TransformBlitParams& params)
{
    using namespace transform_blit;
    const DU du;
    // Copies of their own, which the stores into the destination cannot touch, stay in
    // registers: the kernel and what every row reads.
    const Kernel kernel = drawn;
    const auto& m = params.toSource.m;
    const int64_t perPixelX = m[0][0], perPixelY = m[1][0], perRowX = m[0][1], perRowY = m[1][1];
    const ptrdiff_t destStride = dest.stride;
    const int64_t boxWidth = box.mWidth;
    const int bottom = box.mY + box.mHeight;
    const size_t lanes = hn::Lanes(du);
    // Per pixel the sample moves by the transform's first column, as pixman steps it.
    const uint32_t ux = static_cast<uint32_t>(perPixelX);
    const uint32_t uy = static_cast<uint32_t>(perPixelY);
    HWY_ALIGN uint32_t order[HWY_MAX_BYTES / sizeof(uint32_t)];
    for (size_t i = 0; i < lanes; ++i)
        order[i] = Kernel::PixelOfLane(i, lanes);
    const VU laneX = hn::Add(hn::Mul(hn::Load(du, order), hn::Set(du, ux)), hn::Set(du, Kernel::kPositionOffset));
    const VU laneY = hn::Add(hn::Mul(hn::Load(du, order), hn::Set(du, uy)), hn::Set(du, Kernel::kPositionOffset));
    const VU vectorStepX = hn::Set(du, ux * static_cast<uint32_t>(lanes));
    const VU vectorStepY = hn::Set(du, uy * static_cast<uint32_t>(lanes));
    // Each row's first sample; the next row's lies the transform's second column further on.
    int64_t startX = RowStart(m[0], box.mX, box.mY);
    int64_t startY = RowStart(m[1], box.mX, box.mY);
    // A sample is drawn where one of its taps may lie in the source's occupied octagon. Its top
    // left tap is (x0, y0) = ((x - 0x8000) >> 16, (y - 0x8000) >> 16) for the sample at (x, y);
    // x0 in [minX - 1, maxX] gives x a range, and so for y. x0 + y0 is floor((x + y) / 65536) - 1
    // or one less, x0 - y0 floor((x - y) / 65536) or one more, and the taps' sums and
    // differences lie up to two and one further: a few samples more than the octagon needs.
    constexpr int64_t kOne = 65536;
    const auto whole = [](int64_t v) { return v * kOne; };
    SpanWalk reachX(startX, perRowX, perPixelX, whole(occupied.minX) - kOne / 2,
                    whole(occupied.maxX) + kOne + kOne / 2 - 1);
    SpanWalk reachY(startY, perRowY, perPixelY, whole(occupied.minY) - kOne / 2,
                    whole(occupied.maxY) + kOne + kOne / 2 - 1);
    SpanWalk reachSum(startX + startY, perRowX + perRowY, perPixelX + perPixelY, whole(occupied.minSum - 1),
                      whole(occupied.maxSum + 3) - 1);
    SpanWalk reachDifference(startX - startY, perRowX - perRowY, perPixelX - perPixelY,
                             whole(occupied.minDifference - 2), whole(occupied.maxDifference + 2) - 1);
    constexpr int kRowsAhead = 4;
    constexpr int kPixelsPerLine = 16;
    constexpr size_t kChunkVectors = 8;
    HWY_ALIGN uint32_t indices[kChunkVectors * HWY_MAX_BYTES / sizeof(uint32_t)];

    uint32_t* row = dest.pixels + static_cast<ptrdiff_t>(box.mY) * destStride + box.mX;
    for (int y = box.mY; y < bottom;
         ++y, row += destStride, startX += perRowX, startY += perRowY, reachX.NextRow(), reachY.NextRow(),
         reachSum.NextRow(), reachDifference.NextRow()) {
        int64_t first = 0;
        int64_t last = boxWidth;
        reachX.Narrow(first, last);
        reachY.Narrow(first, last);
        reachSum.Narrow(first, last);
        reachDifference.Narrow(first, last);
        if (first >= last)
            continue;
        VU fx = hn::Add(hn::Set(du, static_cast<uint32_t>(startX + first * perPixelX)), laneX);
        VU fy = hn::Add(hn::Set(du, static_cast<uint32_t>(startY + first * perPixelY)), laneY);
        uint32_t* out = row + first;
        // The rows below will need about the same pixels: ask for them now, as the rows of a
        // turned sprite start at a different place each, which the processor does not foresee.
        // Each whole vector asks for its own pixels kRowsAhead rows below (a loop over the
        // row's lines here would end after a different count in each row, and the processor
        // would mispredict its end); the row asks for a line more on either side, for the
        // span's drift from row to row.
        const ptrdiff_t ahead = y + kRowsAhead < bottom ? kRowsAhead * destStride : 0;
        hwy::Prefetch(row + ahead + std::max<int64_t>(first - kPixelsPerLine, 0));
        hwy::Prefetch(row + ahead + std::min<int64_t>(last + kPixelsPerLine, boxWidth) - 1);
        // The row goes in chunks of vectors: first the tap indices of the whole chunk are
        // written, then each vector reads its own back. A vector's tap reads thus wait on no
        // index just computed, and the processor starts those of several vectors at once;
        // indices computed right before the reads would hold each vector up by their latency.
        size_t remaining = static_cast<size_t>(last - first);
        while (remaining) {
            const size_t full = std::min(remaining / lanes, kChunkVectors);
            const bool ragged = full < kChunkVectors && remaining % lanes != 0;
            VU ix = fx, iy = fy;
            for (size_t v = 0; v < full; ++v) {
                hn::Store(kernel.template Index<false>(ix, iy), du, indices + v * lanes);
                ix = hn::Add(ix, vectorStepX);
                iy = hn::Add(iy, vectorStepY);
            }
            if (ragged)
                hn::Store(kernel.template Index<true>(ix, iy), du, indices + full * lanes);
            for (size_t v = 0; v < full; ++v, out += lanes) {
                hwy::Prefetch(out + ahead);
                hwy::Prefetch(out + ahead + lanes - 1);
                kernel.template BlendInto<kColourize, kAdditive>(out, fx, fy, indices + v * lanes);
                fx = hn::Add(fx, vectorStepX);
                fy = hn::Add(fy, vectorStepY);
            }
            remaining -= full * lanes;
            // The row's ragged end.
            if (ragged) {
                kernel.template BlendIntoFirst<kColourize, kAdditive>(out, fx, fy, indices + full * lanes,
                                                                      remaining);
                remaining = 0;
            }
        }
    }
}

#if HWY_TARGET == HWY_SCALAR
// The plain pixel code reads the source as it is.
Kernel MakeKernel(const TransformBlitSource& source, uint32_t colour, transform_blit::Occupied& occupied)
{
    occupied = transform_blit::FindOccupied(source);
    return Kernel(source, colour);
}
#else
// Writes the pair entries of rows [-kBorder, height - 1] into storage (the last holds the
// source's last row over the border below it).
transform_blit::PairFrame FramePairs(const TransformBlitSource& source, std::vector<uint64_t>& storage)
{
    using namespace transform_blit;
    const D8 d8;
    const DU du;
    const size_t lanes = hn::Lanes(du);
    const int stride = source.width + 2 * kBorder;
    const int rows = source.height + kBorder;
    const size_t size = static_cast<size_t>(stride) * rows;
    if (storage.size() < size)
        storage.resize(size);
    const auto offset = hn::Set(d8, uint8_t{0x80});
    const auto sourceRow = [&](int y) -> const uint32_t* {
        return y >= 0 && y < source.height ? source.pixels + static_cast<ptrdiff_t>(y) * source.stride
                                           : nullptr;
    };
    for (int y = -kBorder; y < source.height; ++y) {
        uint64_t* out = storage.data() + static_cast<size_t>(y + kBorder) * stride;
        const uint32_t* top = sourceRow(y);
        const uint32_t* bottom = sourceRow(y + 1);
        if (!top && !bottom) {
            std::fill(out, out + stride, kTransparentPair);
            continue;
        }
        std::fill(out, out + kBorder, kTransparentPair);
        out += kBorder;
        const auto load = [&](const uint32_t* row, size_t x) {
            return row ? hn::BitCast(d8, hn::LoadU(du, row + x)) : hn::Zero(d8);
        };
        size_t x = 0;
        for (; x + lanes <= static_cast<size_t>(source.width); x += lanes)
            hn::StoreInterleaved2(hn::Xor(load(top, x), offset), hn::Xor(load(bottom, x), offset), d8,
                                  reinterpret_cast<uint8_t*>(out + x));
        for (; x < static_cast<size_t>(source.width); ++x)
            out[x] = PairEntry(top ? top[x] : 0, bottom ? bottom[x] : 0);
        std::fill(out + source.width, out + source.width + kBorder, kTransparentPair);
    }
    return PairFrame{storage.data(), source.width, source.height, stride, rows};
}

// The frame is the same on every instruction set, so a source kept by one serves another.
Kernel MakeKernel(const TransformBlitSource& source, uint32_t colour, transform_blit::Occupied& occupied)
{
    using namespace transform_blit;
    KeptFrame& kept = ThreadFrame();
    if (!HoldsKeptPixels(kept, source)) {
        kept.frame = FramePairs(source, kept.storage);
        kept.occupied = FindOccupied(source);
        KeepPixels(kept, source);
    }
    kept.framed = source;
    occupied = kept.occupied;
    return Kernel(kept.frame, colour);
}
#endif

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
    transform_blit::Occupied occupied;
    const Kernel kernel = MakeKernel(source, params.colour, occupied);
    // A source whose pixels are all 0 leaves every pixel as it is.
    if (occupied.Empty())
        return;
    ForCase(params.colour != 0xFFFFFFFFu, params.additive, [&](auto colourize, auto additive) {
        DrawRows<decltype(colourize)::value, decltype(additive)::value>(dest, box, kernel, occupied, params);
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
    for (int y = 0; y < box.mHeight; ++y) {
        const uint32_t* in = source.pixels + static_cast<ptrdiff_t>(y) * source.stride;
        uint32_t* out = dest.pixels + static_cast<ptrdiff_t>(box.mY + y) * dest.stride + box.mX;
        size_t x = 0;
        for (; x + lanes <= width; x += lanes)
            blender.template Composite<kColourize, kAdditive>(out + x, hn::LoadU(du, in + x));
        if (x < width)
            CompositeFirst<kColourize, kAdditive>(blender, out + x, LoadFirst(in + x, width - x), width - x);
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
#if HWY_IS_DEBUG_BUILD
// In debug and sanitizer builds Highway's operations check their arguments and report a
// failed check through hwy::Abort, which lives in libhwy.so: the program does not link that,
// so the report is made here.
namespace hwy {
void Abort(const char* file, int line, const char* format, ...)
{
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fprintf(stderr, "Turned draws: Highway's check failed at %s:%d: %s\n", file, line, message);
    std::abort();
}
} // namespace hwy
#endif

namespace Sexy {
namespace {

// The kernels are chosen here rather than by Highway's own dispatch, which lives in
// libhwy.so: loading that library alone costs every start of the program a timer
// calibration of several milliseconds.
struct InstructionSet {
    const char* name; // Highway's name for the target
    bool (*runs)();   // whether this processor and its OS run it
    void (*drawTransformed)(const TransformBlitTarget&, const Rect&, const TransformBlitSource&,
                            const TransformBlitParams&);
    void (*drawPlaced)(const TransformBlitTarget&, const Rect&, const TransformBlitSource&, uint32_t,
                       bool);
};

// The features each target is compiled for, as Highway's target attributes list them.
// libgcc reports AVX, FMA, F16C, AVX2 and the AVX-512 features only where the OS saves
// the wider registers (it reads XCR0 through XGETBV), so nothing here checks that again.
bool RunsSSSE3()
{
    return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
}

bool RunsSSE4()
{
    return RunsSSSE3() && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("sse4.2") &&
           __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("aes");
}

// clang's __builtin_cpu_supports does not know "f16c": its CPUID bit is read here, and counts
// only where AVX is reported, which stands for the OS saving the registers F16C works in.
bool RunsF16C()
{
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C) && __builtin_cpu_supports("avx");
}

bool RunsAVX2()
{
    return RunsSSE4() && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("fma") && RunsF16C();
}

bool RunsAVX3()
{
    return RunsAVX2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
}

// The target the whole file is compiled for runs wherever the program does.
template <int64_t kTarget, bool (*kCheck)()>
bool Runs()
{
    return kTarget == HWY_STATIC_TARGET || kCheck();
}

bool RunsAlways()
{
    return true;
}

#define ZK_INSTRUCTION_SET(target, check) \
    {#target, &Runs<HWY_##target, check>, &N_##target::DrawTransformed, &N_##target::DrawPlaced}

// Every target foreach_target built, best first.
constexpr InstructionSet kInstructionSets[] = {
#if HWY_TARGETS & HWY_AVX3
    ZK_INSTRUCTION_SET(AVX3, RunsAVX3),
#endif
#if HWY_TARGETS & HWY_AVX2
    ZK_INSTRUCTION_SET(AVX2, RunsAVX2),
#endif
#if HWY_TARGETS & HWY_SSE4
    ZK_INSTRUCTION_SET(SSE4, RunsSSE4),
#endif
#if HWY_TARGETS & HWY_SSSE3
    ZK_INSTRUCTION_SET(SSSE3, RunsSSSE3),
#endif
#if HWY_TARGETS & HWY_EMU128
    ZK_INSTRUCTION_SET(EMU128, RunsAlways),
#endif
#if HWY_TARGETS & HWY_SCALAR
    ZK_INSTRUCTION_SET(SCALAR, RunsAlways),
#endif
};
#undef ZK_INSTRUCTION_SET

// A newer Highway that builds a target not listed above must not leave it out unnoticed.
static_assert((HWY_TARGETS & ~int64_t(HWY_AVX3 | HWY_AVX2 | HWY_SSE4 | HWY_SSSE3 | HWY_EMU128 |
                                      HWY_SCALAR)) == 0,
              "Highway builds an instruction set the compositor does not choose between");

// The instruction sets this processor runs, best first, found on first use. Never empty:
// the target the file is compiled for runs.
const std::vector<const InstructionSet*>& RunnableInstructionSets()
{
    static const std::vector<const InstructionSet*> runnable = [] {
        __builtin_cpu_init();
        std::vector<const InstructionSet*> sets;
        for (const InstructionSet& set : kInstructionSets)
            if (set.runs())
                sets.push_back(&set);
        return sets;
    }();
    return runnable;
}

// Set by tests to draw through another instruction set than the best; null for the best.
std::atomic<const InstructionSet*> gForcedInstructionSet{nullptr};

const InstructionSet& ChosenInstructionSet()
{
    const InstructionSet* forced = gForcedInstructionSet.load(std::memory_order_acquire);
    return forced ? *forced : *RunnableInstructionSets().front();
}

} // namespace

std::vector<const char*> TransformBlitInstructionSets()
{
    std::vector<const char*> names;
    for (const InstructionSet* set : RunnableInstructionSets())
        names.push_back(set->name);
    return names;
}

bool UseTransformBlitInstructionSet(std::string_view name)
{
    if (name.empty()) {
        gForcedInstructionSet.store(nullptr, std::memory_order_release);
        return true;
    }
    for (const InstructionSet* set : RunnableInstructionSets())
        if (name == set->name) {
            gForcedInstructionSet.store(set, std::memory_order_release);
            return true;
        }
    return false;
}

bool TransformBlitAccepts(const TransformBlitSource& source, const FixedAffine& toSource)
{
    // Source coordinates, with the few steps a row's span runs past the source,
    // stay inside 31 bits; so does the widest tap index.
    constexpr int32_t kLargestStep = 1 << 24;
    auto small = [](int32_t step) { return step >= -kLargestStep && step <= kLargestStep; };
    return source.pixels && source.width > 1 && source.height > 0 && source.width <= 16384 &&
           source.height <= 16384 && source.stride >= source.width &&
           int64_t(source.stride) * source.height < (int64_t(1) << 31) &&
           int64_t(source.width) * source.height <= kMaxTurnedSourcePixels &&
           small(toSource.m[0][0]) && small(toSource.m[1][0]);
}

void TransformBlit(const TransformBlitTarget& dest, const Rect& box,
                   const TransformBlitSource& source, const TransformBlitParams& params)
{
    const Rect clipped = box.Intersection(Rect(0, 0, dest.width, dest.height));
    if (!dest.pixels || clipped.IsEmpty() || !TransformBlitAccepts(source, params.toSource))
        return;
    ChosenInstructionSet().drawTransformed(dest, clipped, source, params);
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
    ChosenInstructionSet().drawPlaced(dest, clipped, from, colour, additive);
}

} // namespace Sexy
#endif
