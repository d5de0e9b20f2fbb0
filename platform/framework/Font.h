#pragma once

#include <string>

namespace Sexy {

class Color;
class Graphics;

// A font: metrics and drawing of UTF-16 text. Widths are in pixels; a
// character the font has no glyph for is 0 wide and draws nothing.
class Font {
public:
    virtual ~Font() = default;

    // Pixels from the top of a line to its baseline.
    int GetAscent() const { return mAscent; }
    // Pixels from the top of a line to the bottom of its lowest glyph.
    int GetHeight() const { return mHeight; }
    // Distance between the baselines of two lines.
    int GetLineSpacing() const { return mLineSpacing; }

    virtual int CharWidth(char32_t codePoint) const = 0;
    virtual int StringWidth(const std::u16string& text) const;

    // Draws the text with its baseline at y, tinted by colour, with the
    // Graphics' translation, clip, draw mode and mask.
    virtual void DrawString(Graphics& g, int x, int y, const std::u16string& text,
                            const Color& colour) const = 0;

    // Reads the code point at index and moves index past it (a surrogate pair
    // is one code point; a lone surrogate reads as itself).
    static char32_t NextCodePoint(const std::u16string& text, size_t& index);

protected:
    int mAscent = 0;
    int mHeight = 0;
    int mLineSpacing = 0;
};

} // namespace Sexy
