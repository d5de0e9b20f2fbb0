#pragma once
#include <cstdint>

namespace Sexy {

// An unpremultiplied colour with 8-bit channels. The packed form is 0xAARRGGBB
// taken literally: a packed value without alpha bits is fully transparent.
class Color {
public:
    Color() = default;
    Color(int red, int green, int blue, int alpha = 255)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    explicit Color(uint32_t argb)
        : mRed((argb >> 16) & 0xFF), mGreen((argb >> 8) & 0xFF), mBlue(argb & 0xFF),
          mAlpha((argb >> 24) & 0xFF) {}

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }
    uint32_t ToInt() const;           // packed 0xAARRGGBB, channels clamped to 0..255
    uint32_t ToPremultiplied() const; // packed premultiplied ARGB, as images store it

    bool operator==(const Color& other) const = default;

    static const Color White;
    static const Color Black;

    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;
};

} // namespace Sexy
