#pragma once

#include "platform/framework/Rect.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Sexy {

class Font;
class Graphics;

// Text in one font broken into lines to fit a width: at the last space that lets a line fit or
// at a line feed; a word wider than the line is broken between characters. With colour tags on,
// "^RRGGBB^" and "^oldclr^" take no width and "^^" is one caret. One layout serves measuring and
// writing, so a block's measured height is the height it draws. The text must outlive the layout.
class TextLayout {
public:
    struct Line {
        size_t start = 0;
        size_t end = 0; // one past the line's last code unit
        int width = 0;
    };

    // lineSpacing -1 is the font's own. Without a font there are no lines.
    TextLayout(Font* font, bool colourTags, int lineSpacing, int width, const std::u16string& text);

    const std::vector<Line>& GetLines() const { return mLines; }
    // From the first line's top to the last line's bottom; 0 without lines.
    int GetHeight() const { return mHeight; }
    int GetMaxWidth() const;
    int GetLastWidth() const;

    // Writes the lines into rect, the first line at its top, in g's colour (the colour tags
    // change it from there): justification 0 centred, 1 right, anything else left. maxChars -1
    // writes all characters.
    void Write(Graphics& g, const Rect& rect, int justification, int maxChars) const;

private:
    int LineAdvance() const;

    Font* mFont;
    bool mColourTags;
    int mLineSpacing;
    const std::u16string& mText;
    std::vector<Line> mLines;
    int mHeight = 0;
};

} // namespace Sexy
