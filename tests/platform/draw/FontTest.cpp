/*
 * Checks text measuring and drawing with a block font from a fixture, whose whole-pixel glyphs
 * give exact numbers, and with a system face, whose metrics are tested by how they relate. Text is
 * drawn into a small transparent MemoryImage, then read back as single pixels, as the first drawn
 * column of a row or as the lowest drawn row. Word wrapping is both measured and written with the
 * same text, because callers that reserve room first need the two to agree.
 */
#include "platform/framework/Graphics.h"
#include "platform/framework/ImageFont.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/SysFont.h"
#include "platform/os/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using Sexy::Color;
using Sexy::Graphics;
using Sexy::ImageFont;
using Sexy::MemoryImage;
using Sexy::Rect;
using Sexy::SysFont;

namespace {

std::string Fixture(const char* name) { return std::string(ZK_TEST_FIXTURES "/draw/") + name; }

// The block font: 'A' is 8 px of white advancing 9, 'B' 4 px advancing 5,
// '^' 2 px advancing 3, space advancing 3; lines 10 px apart, baseline at 8.
std::unique_ptr<ImageFont> BlockFont()
{
    // Create hands over a raw pointer, owned by the unique_ptr from here on; it is null when the
    // description cannot be used.
    return std::unique_ptr<ImageFont>(ImageFont::Create(Fixture("font.fnt")));
}

// The lowest row with any drawn pixel, plus one; 0 for an empty image.
int DrawnBottom(const MemoryImage& image)
{
    // Searching upwards lets the first hit end the scan: a lowest drawn pixel in row 29 gives 30,
    // which compares directly with a baseline or a text height.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetPixel(x, y) != 0)
                return y + 1;
    return 0;
}

// Gives -1 for a row with nothing drawn, which cannot be mistaken for column 0.
int FirstDrawnColumn(const MemoryImage& image, int row)
{
    for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetPixel(x, row) != 0)
            return x;
    return -1;
}

// Collects debug output while it lives and puts the earlier sink back when destroyed. The sink
// holds this object's address, so the object must not be moved or copied.
class Capture {
public:
    Capture() { mPrevious = zk::os::SetDebugOutputSink([this](std::string_view t) { mText += t; }); }
    ~Capture() { zk::os::SetDebugOutputSink(mPrevious); }
    // Counts line feeds, so a message without a closing one would not show up.
    int Lines() const { return static_cast<int>(std::count(mText.begin(), mText.end(), '\n')); }

private:
    std::string mText;
    zk::os::DebugOutputSink mPrevious;
};

} // namespace

TEST(ImageFontTest, MetricsAndWidthsComeFromTheDescription)
{
    auto font = BlockFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetAscent(), 8);
    EXPECT_EQ(font->GetHeight(), 10);
    EXPECT_EQ(font->GetLineSpacing(), 10);
    EXPECT_EQ(font->CharWidth(U'A'), 9);
    EXPECT_EQ(font->StringWidth(u"AB A"), 9 + 5 + 3 + 9);
    EXPECT_EQ(font->CharWidth(U'z'), 0); // no glyph
}

TEST(ImageFontTest, ScaleAppliesAfterPrepare)
{
    auto font = BlockFont();
    ASSERT_TRUE(font);
    font->SetScale(2.0f);
    // SetScale alone leaves the old width; the new scale counts once Prepare has run.
    EXPECT_EQ(font->CharWidth(U'A'), 9);
    font->Prepare();
    EXPECT_EQ(font->CharWidth(U'A'), 18);
    EXPECT_EQ(font->GetHeight(), 20);
    MemoryImage dest(40, 20);
    Graphics g(&dest);
    g.SetFont(font.get());
    g.DrawString(u"A", 0, font->GetAscent());
    // At scale 2 the letter is 16 pixels wide, so column 14 is drawn, while 17 lies in the gap
    // before the advance of 18.
    EXPECT_NE(dest.GetPixel(14, 14), 0u);
    EXPECT_EQ(dest.GetPixel(17, 10), 0u);
}

TEST(ImageFontTest, BadDescriptionsGiveNoFontAndOneDiagnostic)
{
    for (const char* name : {"bad_outside.fnt", "bad_nocommon.fnt", "bad_page.fnt",
                             "bad_nopage.fnt", "missing.fnt", "sprite.png"}) {
        // A new capture for each name, so that the single line belongs to that file.
        Capture capture;
        EXPECT_EQ(ImageFont::Create(Fixture(name)), nullptr) << name;
        EXPECT_EQ(capture.Lines(), 1) << name;
    }
}

TEST(SysFontTest, KnownFaceHasMetricsAndMissingGlyphsAreZeroWide)
{
    SysFont font("DejaVu Sans", 12);
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_GT(font.GetAscent(), 0);
    EXPECT_GT(font.GetHeight(), font.GetAscent());
    EXPECT_GE(font.GetLineSpacing(), font.GetHeight());
    EXPECT_GT(font.CharWidth(U'W'), font.CharWidth(U'i'));
    // The last private use code point, which ordinary fonts leave without a glyph.
    EXPECT_EQ(font.CharWidth(0x10FFFD), 0);
    EXPECT_EQ(font.StringWidth(u"Wi"), font.CharWidth(U'W') + font.CharWidth(U'i'));
}

TEST(SysFontTest, UnknownFaceFallsBackToDejaVu)
{
    SysFont font("No Such Face Anywhere", 12);
    ASSERT_TRUE(font.IsLoaded());
    EXPECT_NE(font.GetFilePath().find("DejaVu"), std::string::npos) << font.GetFilePath();
}

TEST(SysFontTest, DrawsInTheColourAtTheBaseline)
{
    SysFont font("DejaVu Sans", 20, true);
    MemoryImage dest(60, 40);
    Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color(0, 0, 255));
    g.DrawString(u"H", 2, 30);
    // Partly covered pixels have a lower alpha and so are smaller numbers; the maximum is a fully
    // covered pixel, which must show the set colour unchanged.
    uint32_t strongest = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            strongest = std::max(strongest, dest.GetPixel(x, y));
    EXPECT_EQ(strongest, 0xFF0000FFu);
    EXPECT_EQ(DrawnBottom(dest), 30); // nothing of an H below the baseline
}

TEST(WordWrapTest, BreaksAtTheLastSpaceThatFits)
{
    auto font = BlockFont();
    MemoryImage dest(30, 40);
    Graphics g(&dest);
    g.SetFont(font.get());
    int widest = 0;
    // AA is 18 wide and AA AA is 39, so a width of 30 holds one word per line. The space at a
    // break is not counted: the widest line is 18, not 21.
    const int height = g.GetWordWrappedHeight(30, u"AA AA AA", -1, &widest);
    EXPECT_EQ(height, 2 * 10 + 10); // three lines
    EXPECT_EQ(widest, 18);
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, 30, 40), u"AA AA AA"), height);
    // A space carried over from the break would push the first letter to column 3.
    EXPECT_EQ(FirstDrawnColumn(dest, 22), 0); // third line starts at the left edge
    EXPECT_LE(DrawnBottom(dest), height);
}

// One text to lay out; a lineSpacing of -1 asks for the font's own, and expected is the total
// height in pixels.
struct HeightCase {
    const char16_t* text;
    int width;
    int lineSpacing;
    int expected;
};

class WordWrapHeight : public ::testing::TestWithParam<HeightCase> {};

TEST_P(WordWrapHeight, MeasuredHeightIsTheWrittenHeight)
{
    const HeightCase& c = GetParam();
    auto font = BlockFont();
    // At 100 rows the picture is far taller than the highest expected text, 30, so rows drawn
    // below the measured height would be seen and not cut off.
    MemoryImage dest(c.width, 100);
    Graphics g(&dest);
    g.SetFont(font.get());
    const int measured = g.GetWordWrappedHeight(c.width, c.text, c.lineSpacing);
    EXPECT_EQ(measured, c.expected);
    EXPECT_EQ(g.WriteWordWrapped(Rect(0, 0, c.width, 100), c.text, c.lineSpacing), measured);
    EXPECT_LE(DrawnBottom(dest), measured);
}

// AAAA at width 20 splits into two lines of 18. A A needs 21, so at width 12 it breaks and gives
// one step of 15 plus the last line's 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordWrapHeight,
    ::testing::Values(HeightCase{u"A", 50, -1, 10},            // one line: the font's height
                      HeightCase{u"A\nA", 50, -1, 20},         // a line feed always breaks
                      HeightCase{u"A\n\nA", 50, -1, 30},       // an empty line still counts
                      HeightCase{u"AAAA", 20, -1, 20},         // a word too wide breaks between letters
                      HeightCase{u"A A", 50, 15, 10},          // fits: the spacing is not used
                      HeightCase{u"A A", 12, 15, 25},          // given spacing between baselines
                      HeightCase{u"^FF0000^AA AA", 20, -1, 20}, // tags take no room
                      HeightCase{u"", 50, -1, 0}));

TEST(WordWrapTest, JustificationPlacesEachLine)
{
    auto font = BlockFont();
    // The letter advances 9 in a width of 21 and leaves 12: none of it goes to the left for -1,
    // half for 0 and the whole for 1.
    for (auto [justify, column] : {std::pair{-1, 0}, std::pair{0, 6}, std::pair{1, 12}}) {
        MemoryImage dest(21, 10);
        Graphics g(&dest);
        g.SetFont(font.get());
        g.WriteWordWrapped(Rect(0, 0, 21, 10), u"A", -1, justify);
        EXPECT_EQ(FirstDrawnColumn(dest, 4), column) << justify;
    }
}

TEST(WordWrapTest, ColourTagsSetAndRestoreTheColour)
{
    auto font = BlockFont();
    MemoryImage dest(60, 10);
    Graphics g(&dest);
    g.SetFont(font.get());
    g.SetColor(Color(0, 0, 255));
    // Advances of 9 put the three letters A at columns 0, 9 and 18. The doubled caret is written
    // as one caret at 27, advancing 3, so B starts at 30.
    g.WriteWordWrapped(Rect(0, 0, 60, 10), u"A^FF0000^A^oldclr^A^^B");
    EXPECT_EQ(dest.GetPixel(1, 4), 0xFF0000FFu);
    EXPECT_EQ(dest.GetPixel(10, 4), 0xFFFF0000u);
    EXPECT_EQ(dest.GetPixel(19, 4), 0xFF0000FFu);
    EXPECT_EQ(dest.GetPixel(27, 4), 0xFF0000FFu); // the caret
    EXPECT_EQ(dest.GetPixel(31, 4), 0xFF0000FFu); // then B
}

TEST(WordWrapTest, TagsAreTextWhenTheFlagIsOff)
{
    auto font = BlockFont();
    MemoryImage dest(60, 10);
    Graphics g(&dest);
    g.SetFont(font.get());
    g.SetWriteColoredString(false);
    int widest = 0;
    g.GetWordWrappedHeight(60, u"^^", -1, &widest);
    // Two carets of 3 each; read as a tag, the pair would be one caret of 3.
    EXPECT_EQ(widest, 6);
}

TEST(WordWrapTest, MaxCharsWritesOnlyTheFirstCharacters)
{
    auto font = BlockFont();
    MemoryImage dest(60, 10);
    Graphics g(&dest);
    g.SetFont(font.get());
    // The closing 2 is the number of characters: the second letter covers column 10, and the third
    // would have started at 18.
    g.WriteWordWrapped(Rect(0, 0, 60, 10), u"AAA", -1, -1, nullptr, 2);
    EXPECT_NE(dest.GetPixel(10, 4), 0u);
    EXPECT_EQ(dest.GetPixel(19, 4), 0u);
}
