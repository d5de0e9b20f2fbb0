#pragma once

#include "platform/framework/Rect.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Sexy {

// The engine's own compositor for the draws that fill a frame: premultiplied
// ARGB32 sources blended OVER or added onto a premultiplied ARGB32
// destination, through a colour (colourize), vectorised and picking the
// processor's widest instruction set at run time.
//
// Turned and sheared draws (TransformBlit) sample the source bilinearly
// through an affine transform. Their pixels are pixman's for the same draw
// within one step per channel (a bilinear a8r8g8b8 source with
// PIXMAN_REPEAT_NONE and the same 16.16 transform, through a solid mask of the
// colour, onto a8r8g8b8; a tint covers the ground by its alpha alone, as
// Graphics' other draws do): samples are taken at destination pixel centres,
// the source's pixel centres lie at half-pixel positions, and everything
// outside the source is transparent, so a sprite's edges fade over one source
// pixel. Weights are pixman's 7 bits; the sample is truncated after each
// direction where pixman truncates once, which is the one step.
//
// Placed draws (PlacedBlit) put the source's pixels on whole destination
// pixels and give pixman's pixels for the same draw to the bit. pixman's own
// code for them works four pixels at a time; this works a vector at a time.
//
// pixman keeps the rest: copies, scaled and fractional draws, fills, masks.

// Source pixels; stride in pixels.
struct TransformBlitSource {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    // From a caller that knows when the pixels change: a number two draws share only if the
    // pixels at the same place are the same. 0 when it is not known: they are compared then.
    uint64_t contentKey = 0;
};

// Destination pixels; stride in pixels.
struct TransformBlitTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Destination to source in 16.16 fixed point, pixman's pixman_transform_t
// without its last row (0, 0, 1): the destination point (x, y) samples the
// source at (m[0][0]x + m[0][1]y + m[0][2], m[1][0]x + m[1][1]y + m[1][2]).
struct FixedAffine {
    int32_t m[2][3] = {{65536, 0, 0}, {0, 65536, 0}};
};

struct TransformBlitParams {
    FixedAffine toSource;
    // Premultiplied colour each source channel is multiplied by (colourize);
    // 0xFFFFFFFF leaves the image as it is.
    uint32_t colour = 0xFFFFFFFFu;
    bool additive = false; // saturating add instead of OVER
};

// True when the compositor takes this draw: a source of at least two columns and
// at most 16384 pixels a side and kMaxTurnedSourcePixels in all (each draw reads
// a copy of it, eight bytes a pixel, kept by the thread for its next draw, which
// reuses it when its source holds the same pixels), and
// a transform that moves the sample by at most 256 source pixels per
// destination pixel. pixman draws the others.
inline constexpr long long kMaxTurnedSourcePixels = 2048LL * 2048;
bool TransformBlitAccepts(const TransformBlitSource& source, const FixedAffine& toSource);

// Draws source into the part of box (destination pixels) that lies inside the
// destination. Destination pixels the transformed source does not reach are
// left untouched. Does nothing for a draw TransformBlitAccepts refuses.
void TransformBlit(const TransformBlitTarget& dest, const Rect& box,
                   const TransformBlitSource& source, const TransformBlitParams& params);

// Draws box.mWidth x box.mHeight source pixels onto the destination at box,
// which must lie inside it; source.pixels is the pixel that lands on box's
// corner, and the source must hold box's size from there. colour and additive
// as in TransformBlitParams.
void PlacedBlit(const TransformBlitTarget& dest, const Rect& box, const TransformBlitSource& source,
                uint32_t colour, bool additive);

// For tests. The instruction sets the compositor was built for that this
// processor runs, best first, by Highway's names ("AVX3", "AVX2", "SSE4",
// "SSSE3", "SCALAR"); draws take the first.
std::vector<const char*> TransformBlitInstructionSets();
// Draws take the named one of those from now on, or the best again for an empty
// name. False, and nothing changes, for a name not among them.
bool UseTransformBlitInstructionSet(std::string_view name);

} // namespace Sexy
