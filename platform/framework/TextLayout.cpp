/*
 * Wraps text to a pixel width and draws it, with optional colour tags inside the text. The
 * constructor does the measuring once and keeps each line as a range of indexes into the text with
 * its width; Write later walks those ranges. Both read tags through ReadColourTag, so a colour tag
 * takes no width and is not drawn. Without a font or text there are no lines, and nothing is
 * drawn.
 */
#include "platform/framework/TextLayout.h"

#include "platform/framework/Font.h"
#include "platform/framework/Graphics.h"

#include <algorithm>
#include <cstdint>

namespace Sexy {

namespace {

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// What a caret at index starts: a colour tag, a restore tag, an escaped caret
// or a plain caret. length is how many code units it covers.
struct ColourTag {
    enum Kind { PLAIN_CARET, ESCAPED_CARET, SET_COLOUR, RESTORE } kind = PLAIN_CARET;
    size_t length = 1;
    uint32_t rgb = 0;
};

// text[index] must be the caret. The forms are ^^ for a literal caret, ^oldclr^ to restore and six
// hex digits between carets, so ^FF8000^ gives 0xFF8000 and covers 8 units. Anything else stays a
// plain caret of length 1, and what follows it is read as ordinary text.
ColourTag ReadColourTag(const std::u16string& text, size_t index)
{
    ColourTag tag;
    if (index + 1 < text.size() && text[index + 1] == u'^') {
        tag.kind = ColourTag::ESCAPED_CARET;
        tag.length = 2;
        return tag;
    }
    if (text.compare(index + 1, 7, u"oldclr^") == 0) {
        tag.kind = ColourTag::RESTORE;
        tag.length = 8;
        return tag;
    }
    if (index + 7 < text.size() && text[index + 7] == u'^') {
        uint32_t rgb = 0;
        for (size_t i = 1; i <= 6; ++i) {
            const int digit = HexDigit(text[index + i]);
            if (digit < 0)
                return tag;
            rgb = rgb << 4 | static_cast<uint32_t>(digit);
        }
        tag.kind = ColourTag::SET_COLOUR;
        tag.length = 8;
        tag.rgb = rgb;
    }
    return tag;
}

} // namespace

TextLayout::TextLayout(Font* font, bool colourTags, int lineSpacing, int width, const std::u16string& text)
    : mFont(font), mColourTags(colourTags), mLineSpacing(lineSpacing), mText(text)
{
    if (!mFont || text.empty())
        return;
    const int caretWidth = mFont->CharWidth(U'^');
    Line line;
    size_t lastSpace = std::u16string::npos;
    int widthAtSpace = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = i;
        if (text[i] == u'\n') {
            line.end = i;
            mLines.push_back(line);
            line = Line{i + 1, i + 1, 0};
            lastSpace = std::u16string::npos;
            ++i;
            continue;
        }
        int advance = 0;
        if (text[i] == u'^' && mColourTags) {
            const ColourTag tag = ReadColourTag(text, i);
            i += tag.length;
            if (tag.kind == ColourTag::ESCAPED_CARET || tag.kind == ColourTag::PLAIN_CARET)
                advance = caretWidth;
        } else {
            advance = mFont->CharWidth(Font::NextCodePoint(text, i));
        }
        if (text[at] == u' ') {
            lastSpace = at;
            widthAtSpace = line.width;
        }
        // With 10-pixel characters and a width of 50, the second b in "aaa bbb" would reach 60, so
        // the line ends before the space with width 30 and reading resumes at the first b. Spaces
        // do not trigger a break and may hang over the edge. The test against line.start keeps a
        // single character wider than the width from being broken off again and again.
        if (line.width + advance > width && at > line.start && text[at] != u' ') {
            if (lastSpace != std::u16string::npos) {
                // Break at the last space; the space itself belongs to no line.
                line.end = lastSpace;
                const size_t next = lastSpace + 1;
                mLines.push_back(Line{line.start, line.end, widthAtSpace});
                line = Line{next, next, 0};
                lastSpace = std::u16string::npos;
                i = next;
                continue;
            }
            // A word without a space before it is cut here; the current character opens the next
            // line, and its advance is added below.
            line.end = at;
            mLines.push_back(line);
            line = Line{at, at, 0};
        }
        line.width += advance;
    }
    line.end = text.size();
    mLines.push_back(line);
    const int count = static_cast<int>(mLines.size());
    // Three lines with a 20 pixel advance and an 18 pixel font make 2 * 20 + 18 = 58.
    mHeight = (count - 1) * LineAdvance() + mFont->GetHeight();
}

int TextLayout::LineAdvance() const
{
    if (mLineSpacing != -1)
        return mLineSpacing;
    return mFont ? mFont->GetLineSpacing() : 0;
}

int TextLayout::GetMaxWidth() const
{
    int widest = 0;
    for (const Line& line : mLines)
        widest = std::max(widest, line.width);
    return widest;
}

int TextLayout::GetLastWidth() const
{
    return mLines.empty() ? 0 : mLines.back().width;
}

void TextLayout::Write(Graphics& g, const Rect& rect, int justification, int maxChars) const
{
    if (!mFont)
        return;
    const std::u16string& text = mText;
    const Color startColour = g.GetColor();
    // Declared outside the loop, so a colour set on one line carries on into the next.
    Color colour = startColour;
    // The limit counts code units of the text, tags included. Centring still uses the full line
    // widths, so text shown bit by bit does not shift.
    const size_t limit = maxChars < 0 ? text.size() : std::min(text.size(), size_t(maxChars));
    const int advance = LineAdvance();
    int baseline = rect.mY + mFont->GetAscent();
    for (const Line& line : mLines) {
        int x = rect.mX;
        if (justification == Graphics::JUSTIFY_CENTER)
            x += (rect.mWidth - line.width) / 2;
        else if (justification == Graphics::JUSTIFY_RIGHT)
            x += rect.mWidth - line.width;
        // Runs of one colour are drawn whole; tags end a run.
        std::u16string run;
        // Has to run before the colour changes, since the run is drawn in the current colour; it
        // also moves x past the run.
        auto flush = [&]() {
            if (run.empty())
                return;
            mFont->DrawString(g, x, baseline, run, colour);
            x += mFont->StringWidth(run);
            run.clear();
        };
        for (size_t i = line.start; i < line.end && i < limit;) {
            if (text[i] == u'^' && mColourTags) {
                const ColourTag tag = ReadColourTag(text, i);
                i += tag.length;
                if (tag.kind == ColourTag::SET_COLOUR) {
                    flush();
                    colour = Color(static_cast<int>(tag.rgb >> 16), static_cast<int>(tag.rgb >> 8 & 0xFF),
                                   static_cast<int>(tag.rgb & 0xFF), startColour.mAlpha);
                } else if (tag.kind == ColourTag::RESTORE) {
                    flush();
                    colour = startColour;
                } else {
                    run += u'^';
                }
                continue;
            }
            run += text[i++];
        }
        flush();
        baseline += advance;
    }
}

} // namespace Sexy
