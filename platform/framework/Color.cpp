/*
 * Packs a colour's int channels into 32-bit ARGB, clamping each to a byte first so none spills
 * into its neighbour.
 */
#include "platform/framework/Color.h"

#include <algorithm>

namespace Sexy {

const Color Color::White(255, 255, 255, 255);
const Color Color::Black(0, 0, 0, 255);

namespace {
uint32_t Clamp8(int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }
// Adding 127 rounds to nearest: c 3 at a 128 gives 511 / 255 = 2, not 1.
uint32_t Premul(uint32_t c, uint32_t a) { return (c * a + 127) / 255; }
} // namespace

uint32_t Color::ToInt() const
{
    return Clamp8(mAlpha) << 24 | Clamp8(mRed) << 16 | Clamp8(mGreen) << 8 | Clamp8(mBlue);
}

uint32_t Color::ToPremultiplied() const
{
    const uint32_t a = Clamp8(mAlpha);
    return a << 24 | Premul(Clamp8(mRed), a) << 16 | Premul(Clamp8(mGreen), a) << 8 |
           Premul(Clamp8(mBlue), a);
}

} // namespace Sexy
