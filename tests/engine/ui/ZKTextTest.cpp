/*
 * Checks a text widget that turns a label with %key% placeholders into shown text, draws it into
 * an image of its own and can reveal it character by character. A label or key change does not
 * touch the shown text until the next Update, which also needs the widget and its parents to be
 * visible. Most tests therefore set something, call Update and then read the text or count drawn
 * boxes. The widgets are mostly top-level and outside the manager, so the tests call Update
 * themselves.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/effects/ZKControlEvent.h"
#include "engine/effects/ZKTimer.h"
#include "engine/effects/ZKWidgetMotionFunctions.h"
#include "engine/ui/ZKDialog.h"
#include "engine/ui/ZKText.h"
#include "platform/support/DebugOutputCapture.h"

#include <memory>

namespace {

class ZKTextTest : public WidgetTest {
protected:
    // A shown top-level label in the box font, black on nothing.
    std::unique_ptr<ZKText> Label(const std::u16string& label, int width = 200, int height = 100)
    {
        auto text = std::make_unique<ZKText>(nullptr, mEngine.get());
        text->Resize(0, 0, width, height);
        // Blue is the normal colour and red the one for a disabled widget.
        text->SetTextAttr(ZKTextLayers::kNormal, &mFont, Sexy::Color(0, 0, 255), Sexy::Color(255, 0, 0));
        text->SetLabel(label);
        text->SetVisible(true);
        return text;
    }

    // Boxes drawn on the first text line, one per shown character.
    int BoxesOnFirstLine(ZKText& text)
    {
        const Sexy::MemoryImage& screen = DrawAlone(text);
        int boxes = 0;
        // Characters step 10 pixels, so one sample at x + 4 in each step hits a character's box
        // and misses the gap after it. Row 10 is the middle of the first 20-pixel line.
        for (int x = 0; x < screen.GetWidth(); x += 10)
            boxes += screen.GetPixel(x + 4, 10) != 0 ? 1 : 0;
        return boxes;
    }
};

// A text widget sized from a file at 200000 x 200000 would need a 160 GB picture of its text.
TEST_F(ZKTextTest, ATextLargerThanAnyImageIsNotDrawnAndSaysSoOnce)
{
    // The capture has to exist before the first Update and draw, or the message would be missed.
    DebugOutputCapture capture;
    auto text = Label(u"ab", 200000, 200000);
    text->Update();
    DrawAlone(*text);
    DrawAlone(*text);
    const std::string said = capture.Text();
    EXPECT_NE(said.find("a text of 200000 x 200000 pixels is beyond the largest image"), std::string::npos) << said;
    // Searching again from just behind the first match proves that the second draw did not repeat
    // the message.
    EXPECT_EQ(said.find("is beyond", said.find("is beyond") + 1), std::string::npos) << said;

    // The refusal must not stick: once the size is reasonable, the same widget draws again.
    text->Resize(0, 0, 200, 100);
    text->Update();
    EXPECT_EQ(BoxesOnFirstLine(*text), 2);
}

TEST_F(ZKTextTest, PlaceholdersShowTheKeyValues)
{
    Keys().SetInt("gold", 15);
    // Keys are stored under UTF-8 names while labels are UTF-16, so the name has to be converted
    // before the lookup.
    Keys().SetText("caf\xc3\xa9", u"open");
    const struct {
        std::u16string label;
        std::u16string shown;
    } cases[] = {
        {u"Gold: %gold%", u"Gold: 15"},
        {u"100%", u"100"},        // a placeholder still open at the end is dropped
        {u"a%%b", u"ab"},         // the empty key has no value
        {u"%café% now", u"open now"},
        {u"%missing%!", u"!"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        auto text = Label(c.label);
        text->Update();
        EXPECT_EQ(text->GetText(), c.shown);
        EXPECT_EQ(text->GetVisibleChars(), int32_t(c.shown.size()));
    }
}

TEST_F(ZKTextTest, ChangedKeyValueRebuildsTheTextAtTheNextUpdateAndFiresOnchangeOnce)
{
    const Dom::Node node = Parse(R"(<element type="zktext" name="t" width="200" height="40"
                                    visible="true" effect="typein"/>)");
    ZKText text(nullptr, mEngine.get());
    text.LoadFromXml(node, mEngine.get());
    text.SetLabel(u"Gold: %gold%");
    Keys().SetInt("gold", 15);
    text.Update();
    ZKTimer* typing = text.GetEffect()->GetTimer(0);
    ASSERT_NE(typing, nullptr);
    for (int i = 0; i < 20; ++i)
        text.Update();
    EXPECT_EQ(text.GetText(), u"Gold: 15");
    // Each update moves the timer by 0.01, and 1 + 20 updates have run.
    EXPECT_NEAR(typing->GetPosition(), 0.21, 1e-4);

    Keys().SetInt("gold", 16);
    EXPECT_EQ(text.GetText(), u"Gold: 15");
    text.Update();
    EXPECT_EQ(text.GetText(), u"Gold: 16");
    // The rebuild restarts the timer, and the same update then moves it one step; without the
    // restart it would read 0.22.
    EXPECT_NEAR(typing->GetPosition(), 0.01, 1e-4); // typed in afresh
    text.Update();
    EXPECT_NEAR(typing->GetPosition(), 0.02, 1e-4); // and not again
}

TEST_F(ZKTextTest, HiddenLabelIsBuiltOnlyOnceVisibleInTheTree)
{
    ZKDialog screen(nullptr, mEngine.get());
    auto* text = new ZKText(&screen, mEngine.get());
    screen.AddChild("t", text);
    // The label itself is visible but its dialog is not, and that is enough to put off the
    // building.
    text->SetVisible(true);
    text->SetLabel(u"Hello");
    text->Update();
    EXPECT_EQ(text->GetText(), u"");
    screen.SetVisible(true);
    text->Update();
    EXPECT_EQ(text->GetText(), u"Hello");
}

TEST_F(ZKTextTest, TypeInRevealsTheTextCharacterByCharacter)
{
    const Dom::Node node = Parse(R"(<element width="200" height="40" visible="true" effect="typein"/>)");
    ZKText text(nullptr, mEngine.get());
    text.LoadFromXml(node, mEngine.get());
    text.SetLabel(u"0123456789");
    text.Update();
    const struct {
        float t;
        // The count is the share of ten characters with a fraction not cut off: 0.05 makes 0.5 and
        // shows one.
        int32_t shown;
    } cases[] = {{0.0f, 0}, {0.05f, 1}, {0.5f, 5}, {1.0f, 10}};
    for (const auto& c : cases) {
        ZKControlEvent event;
        event.type = 2;
        event.effect = text.GetEffect();
        event.t = c.t;
        // Starting from a transparent widget shows that the effect function itself sets the alpha
        // to 1.
        text.SetAlpha(0.0f);
        DlgTypeIn(&event);
        EXPECT_EQ(text.GetVisibleChars(), c.shown) << c.t;
        EXPECT_EQ(text.mAlpha, 1.0f);
    }
}

TEST_F(ZKTextTest, TypeInLeavesAWidgetThatIsNoTextAlone)
{
    const Dom::Node node = Parse(R"(<element width="20" height="20" effect="typein"/>)");
    ZKDialog dialog(nullptr, mEngine.get());
    dialog.LoadFromXml(node);
    ZKControlEvent event;
    event.effect = dialog.GetEffect();
    event.t = 0.5f;
    // The function finds its widget through the effect, so it has to check that it is a text
    // before it sets a character count. A dialog just gets the normal return value.
    EXPECT_EQ(DlgTypeIn(&event), 1);
}

TEST_F(ZKTextTest, VisibleCharsDrawThatManyUntilTheNextUpdate)
{
    auto text = Label(u"Hello");
    text->Update();
    EXPECT_EQ(BoxesOnFirstLine(*text), 5);
    text->SetVisibleChars(3);
    EXPECT_EQ(BoxesOnFirstLine(*text), 3);
    // Update puts the count back to the whole text, so an effect that limits it must set it again
    // after each update.
    text->Update();
    EXPECT_EQ(text->GetVisibleChars(), 5);
    EXPECT_EQ(BoxesOnFirstLine(*text), 5);
    // A negative count draws nothing, the same as 0.
    text->SetVisibleChars(-4);
    EXPECT_EQ(BoxesOnFirstLine(*text), 0);
}

TEST_F(ZKTextTest, EmptyLabelClearsTheShownTextAtTheNextUpdate)
{
    auto text = Label(u"Hello");
    text->Update();
    text->SetLabel(u"");
    EXPECT_EQ(text->GetText(), u"Hello");
    text->Update();
    EXPECT_EQ(text->GetText(), u"");
    EXPECT_EQ(BoxesOnFirstLine(*text), 0);
}

TEST_F(ZKTextTest, TextRectangleFollowsTheVerticalAlignment)
{
    ZKText text(nullptr, mEngine.get());
    text.mHOffset = 3;
    const struct {
        // With a 40-pixel text in 100 pixels, -1 gives the whole height, 0 centres at (100 - 40) /
        // 2 = 30 and 1 puts it at the bottom, 60. mHOffset then adds 3 to y, despite its name.
        // Another value gives an empty rectangle.
        int32_t valign;
        Sexy::Rect rect;
    } cases[] = {
        {-1, Sexy::Rect(0, 3, 200, 100)},
        {0, Sexy::Rect(0, 33, 200, 40)},
        {1, Sexy::Rect(0, 63, 200, 40)},
        {2, Sexy::Rect(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        text.mValign = c.valign;
        EXPECT_EQ(text.GetTextRect(200, 100, 40), c.rect) << c.valign;
    }
}

TEST_F(ZKTextTest, CentredTwoLineTextStandsInTheMiddle)
{
    // 18 + 1 + 3 characters need 220 pixels, more than the 200 there are.
    auto text = Label(u"aaaaaaaaaaaaaaaaaa bbb", 200, 100); // wraps after the first word
    text->mValign = 0;
    text->Update();
    const Sexy::MemoryImage& screen = DrawAlone(*text);
    // Two 20-pixel lines in 100 pixels: the block runs from 30 to 70.
    EXPECT_EQ(screen.GetPixel(4, 29), 0u);
    EXPECT_NE(screen.GetPixel(4, 30), 0u);
    EXPECT_NE(screen.GetPixel(4, 69), 0u);
    EXPECT_EQ(screen.GetPixel(4, 70), 0u);
}

TEST_F(ZKTextTest, DisablingRedrawsInTheDisabledColourOverTheDisabledBackground)
{
    const Dom::Node node = Parse(R"(<element width="100" height="40" visible="true">
        <texture id="normal" texture="green"/>
        <texture id="disabled" texture="yellow"/>
    </element>)");
    ZKText text(nullptr, mEngine.get());
    text.LoadFromXml(node, mEngine.get());
    text.SetTextAttr(ZKTextLayers::kNormal, &mFont, Sexy::Color(0, 0, 255), Sexy::Color(255, 0, 0));
    text.SetLabel(u"ab");
    text.Update();
    text.Update();
    EXPECT_EQ(DrawAlone(text).GetPixel(4, 10), kBlue);
    // x 9 lies in the gap between the two letters, where the background shows through. mScreen
    // still holds the picture that DrawAlone just made.
    EXPECT_EQ(mScreen.GetPixel(9, 5), kGreen);
    text.SetDisabled(true);
    text.Update();
    EXPECT_EQ(DrawAlone(text).GetPixel(4, 10), kRed);
    EXPECT_EQ(mScreen.GetPixel(9, 5), kYellow);
}

TEST_F(ZKTextTest, ResizingRemakesTheTextImageAtTheNextDraw)
{
    auto text = Label(u"Hello", 100, 40);
    text->Update();
    DrawAlone(*text);
    ASSERT_NE(text->GetTextImage(), nullptr);
    text->Resize(0, 0, 120, 30);
    // Resizing alone does not renew the image; the draw compares sizes and makes a new one.
    DrawAlone(*text);
    EXPECT_EQ(text->GetTextImage()->GetWidth(), 120);
    EXPECT_EQ(text->GetTextImage()->GetHeight(), 30);
    text->SetVisible(false);
    // Hiding the widget gives its text image up, so a pointer taken earlier must not be kept.
    EXPECT_EQ(text->GetTextImage(), nullptr);
}

TEST_F(ZKTextTest, ElementGivesLabelAlignmentAndLayers)
{
    // The label attribute is a key into the localized texts, not the text to show.
    Loc().SetText("title", u"Welcome");
    const Dom::Node node = Parse(R"(<element width="100" height="40" label="title" justify="1" valign="0"
                                    line_spacing="24" hoffset="-2">
        <textattr id="normal" color="ff112233" dcolor="80445566" font="nowhere"/>
        <textattr id="shadow" color="112233"/>
    </element>)");
    ZKText text(nullptr, mEngine.get());
    text.LoadFromXml(node, mEngine.get());
    EXPECT_EQ(text.GetLabel(), u"Welcome");
    EXPECT_EQ(text.mJustify, 1);
    EXPECT_EQ(text.mValign, 0);
    EXPECT_EQ(text.mLineSpacing, 24);
    EXPECT_EQ(text.mHOffset, -2);
    const ZKTextLayers& layers = text.GetTextLayers();
    EXPECT_EQ(layers.Get(2).mColor, Sexy::Color(0x11, 0x22, 0x33, 0xff));
    EXPECT_EQ(layers.Get(2).mDisabledColor, Sexy::Color(0x44, 0x55, 0x66, 0x80));
    // An unknown font name leaves the layer without a font and does not stop the loading of its
    // colours.
    EXPECT_EQ(layers.Get(2).mFont, nullptr);
    // Six digits carry no alpha: the colour is transparent.
    EXPECT_EQ(layers.Get(0).mColor.GetAlpha(), 0);
    // Without a dcolor the disabled colour is the plain one.
    EXPECT_EQ(layers.Get(0).mDisabledColor, layers.Get(0).mColor);
}

TEST(ZKTextLayersTest, ColoursReadLikeHexadecimalStrtoul)
{
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"ff00ff00", 0xff00ff00u}, {"  0xFF102030", 0xff102030u}, {"12zz", 0x12u},
        {"", 0u}, {"zz", 0u}, {"0x", 0u}, {"123456789", 0xffffffffu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZKTextLayers::ParseColor(c.text), c.value) << c.text;
}

} // namespace
