/*
 * Drives a text entry field through simulated input: keys, characters and mouse presses go into
 * the widget manager, and the tests read back text, caret, anchor, scroll position, clipboard or
 * drawn pixels. Field() comes before Type, Key or Control, because these act on whichever widget
 * holds the focus. Pixel positions rest on the box font, whose characters step 10 pixels, and on
 * text that starts at x 4. Character n therefore starts at 4 + 10 * n as long as the field is not
 * scrolled.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/ui/ZKDialog.h"
#include "engine/ui/ZKEditWidget.h"

#include <string>
#include <vector>

namespace {

// Codes for KeyDown and KeyUp. Characters take another route, KeyChar, so Type() sends none of
// these.
enum { kShift = 16, kControl = 17, kLeft = 37, kRight = 39, kBackspace = 8, kHome = 36, kEnd = 35 };

// A kit widget that writes down the key-downs it hears.
class KeyRecorder : public Sexy::Widget {
public:
    // A kit widget leaves its children alone; the engine deletes only the manager's own.
    ~KeyRecorder() override { RemoveAllWidgets(true); }
    void KeyDown(int keyCode) override { mKeys.push_back(keyCode); }
    std::vector<int> mKeys;
};

class ZKEditWidgetTest : public WidgetTest {
protected:
    // A shown field at (0, 0), 200 x 30 unless told, in the box font, holding the focus.
    ZKEditWidget* Field(int width = 200)
    {
        auto* field = new ZKEditWidget(nullptr);
        field->LoadFromXml(Parse("<element width=\"" + std::to_string(width) +
                                 R"(" height="30" visible="true" hilite_color="ffff0000"/>)"));
        field->SetTextAttr(2, &mFont, Sexy::Color(0, 0, 0), Sexy::Color(255, 255, 255));
        mManager->AddWidget(field);
        mManager->SetFocus(field);
        return field;
    }

    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
            mManager->KeyChar(c);
    }
    void Key(int code)
    {
        mManager->KeyDown(code);
        mManager->KeyUp(code);
    }
    // The modifier is held around the whole press and release of the other key, since the field
    // must see it down when the key arrives.
    void WithKey(int modifier, int code)
    {
        mManager->KeyDown(modifier);
        Key(code);
        mManager->KeyUp(modifier);
    }
    // Takes the control character, not the letter: in the tests below 3 copies, 22 pastes, 24 cuts
    // and 26 undoes.
    void Control(char32_t character)
    {
        mManager->KeyDown(kControl);
        mManager->KeyChar(character);
        mManager->KeyUp(kControl);
    }
    // Caret at `from`, then Shift+Right up to `to`.
    void Select(int from, int to)
    {
        // Home gives a known start, so the number of Right presses equals a character index.
        // Select(2, 4) presses Right twice and Shift+Right twice, which leaves the anchor at 2 and
        // the caret at 4.
        Key(kHome);
        for (int i = 0; i < from; ++i)
            Key(kRight);
        for (int i = from; i < to; ++i)
            WithKey(kShift, kRight);
    }
    void DoubleClick(int x)
    {
        mManager->MouseMove(x, 10);
        // The last argument is 2 here and 1 in the single presses below; it is what makes this a
        // double click.
        mManager->MouseDown(x, 10, 0, 2);
        mManager->MouseUp(x, 10, 0, 2);
    }
    // The clipboard holds UTF-8 bytes while the field holds UTF-16, so expected values differ in
    // form for anything beyond ASCII.
    void SetClipboard(const std::string& text) { mEngine->CopyToClipboard(text); }
    std::string Clipboard() const { return mEngine->GetClipboard(); }
};

TEST_F(ZKEditWidgetTest, FieldHoldsTwelveCharactersAtMost)
{
    ZKEditWidget* field = Field();
    Type(u"abcdefghijklm");
    EXPECT_EQ(field->GetText(), u"abcdefghijkl");
    EXPECT_EQ(field->GetCaret(), 12);
}

TEST_F(ZKEditWidgetTest, SpaceAndCharactersWithoutGlyphAreNeverTyped)
{
    ZKEditWidget* field = Field();
    Type(u"a b~c");
    EXPECT_EQ(field->GetText(), u"abc");
    // SetText with true leaves the new text selected, and an accepted character would replace it
    // all. The space has to be refused before the selection is deleted, or "xyz" would be lost.
    field->SetText(u"xyz", true);
    ASSERT_TRUE(field->HasSelection());
    Type(u" ");
    EXPECT_EQ(field->GetText(), u"xyz");
}

TEST_F(ZKEditWidgetTest, PasteThatWouldReachTwelveIsDroppedWhileTypingGoesOn)
{
    ZKEditWidget* field = Field();
    Type(u"0123456789");
    // 10 + 2 only just reaches twelve, yet such a paste is dropped whole. Typing two characters
    // from the same state is accepted, so the two paths have different limits.
    SetClipboard("xy");
    Control(22);
    EXPECT_EQ(field->GetText(), u"0123456789");
    Type(u"ab");
    EXPECT_EQ(field->GetText(), u"0123456789ab");
}

TEST_F(ZKEditWidgetTest, PasteKeepsTheFirstLineAndOnlyCharactersWithGlyphs)
{
    ZKEditWidget* field = Field();
    Type(u"ab");
    // The character without a glyph goes and the line break ends the paste, so "x~y" shrinks to
    // "xy".
    SetClipboard("x~y\nzz");
    Control(22);
    EXPECT_EQ(field->GetText(), u"abxy");
    EXPECT_EQ(field->GetCaret(), 4);
}

TEST_F(ZKEditWidgetTest, PasteOverTheLastOfTwelveIsCutToTwelve)
{
    ZKEditWidget* field = Field(60); // narrow: the field scrolls
    Type(u"abcdefghijkl");
    WithKey(kShift, kLeft);
    ASSERT_TRUE(field->HasSelection());
    // Replacing the selected 'l' leaves 11 characters, and five more would make 16, so only '1'
    // fits. The caret and the scroll position must be held back with the text, because the draw at
    // the end works from them.
    SetClipboard("12345");
    Control(22);
    EXPECT_EQ(field->GetText(), u"abcdefghijk1");
    EXPECT_LE(field->GetCaret(), 12);
    EXPECT_LE(field->GetScrollPosition(), 11);
    DrawAlone(*field);
}

TEST_F(ZKEditWidgetTest, ShiftArrowsSelectAndAPlainArrowDropsTheSelection)
{
    ZKEditWidget* field = Field();
    Type(u"abc");
    Key(kHome);
    WithKey(kShift, kRight);
    WithKey(kShift, kRight);
    EXPECT_EQ(field->GetAnchor(), 0);
    EXPECT_EQ(field->GetCaret(), 2);
    // A plain Left lands on the left end of the selection, 0, and not one character left of the
    // caret, which would be 1.
    Key(kLeft);
    EXPECT_EQ(field->GetCaret(), 0);
    EXPECT_FALSE(field->HasSelection());
}

TEST_F(ZKEditWidgetTest, ControlArrowsJumpByWords)
{
    // Words start at 0 and 4 and the text ends at 7. Going right from 3, which is the space, runs
    // on to 7 and does not stop at 4.
    const struct {
        int key;
        int from;
        int to;
    } cases[] = {{kRight, 0, 4}, {kRight, 4, 7}, {kRight, 3, 7}, {kLeft, 7, 4}, {kLeft, 4, 0}};
    ZKEditWidget* field = Field();
    field->SetText(u"abc def", true); // a space can only be set, never typed
    for (const auto& c : cases) {
        Key(kHome);
        for (int i = 0; i < c.from; ++i)
            Key(kRight);
        WithKey(kControl, c.key);
        EXPECT_EQ(field->GetCaret(), c.to) << c.key << " from " << c.from;
    }
}

TEST_F(ZKEditWidgetTest, DoubleClickSelectsTheWordAroundTheCaret)
{
    ZKEditWidget* field = Field();
    field->SetText(u"abc def", true);
    // (55 - 4) / 10 is 5.1, so the caret falls at 5, inside the word that spans 4 to 7.
    DoubleClick(55); // on 'e'
    EXPECT_EQ(field->GetAnchor(), 4);
    EXPECT_EQ(field->GetCaret(), 7);
    // (30 - 4) / 10 is 2.6, and the nearest gap between characters is 3.
    DoubleClick(30); // just after "abc": the test skips the space at the caret
    EXPECT_EQ(field->GetAnchor(), 0);
    EXPECT_EQ(field->GetCaret(), 7);
}

TEST_F(ZKEditWidgetTest, DraggingSelectsFromWhereThePressWas)
{
    ZKEditWidget* field = Field();
    Type(u"abcdef");
    // Presses snap to the nearest gap: x 20 is 1.6 characters in and gives 2, x 40 is 3.6 and
    // gives 4.
    mManager->MouseMove(20, 10);
    mManager->MouseDown(20, 10, 0, 1);
    mManager->MouseMove(40, 10);
    mManager->MouseUp(40, 10, 0, 1);
    EXPECT_EQ(field->GetAnchor(), 2);
    EXPECT_EQ(field->GetCaret(), 4);
}

TEST_F(ZKEditWidgetTest, TypingRunIsOneUndoStepAndUndoingTwiceRedoes)
{
    ZKEditWidget* field = Field();
    Type(u"hello");
    Control(26);
    EXPECT_EQ(field->GetText(), u"");
    Control(26);
    EXPECT_EQ(field->GetText(), u"hello");

    ZKEditWidget* other = Field();
    Type(u"hello");
    // Backspaces join the typing run before them, so one undo goes past "hello" straight to the
    // empty field.
    for (int i = 0; i < 3; ++i)
        Key(kBackspace);
    EXPECT_EQ(other->GetText(), u"he");
    Control(26);
    EXPECT_EQ(other->GetText(), u"");
}

TEST_F(ZKEditWidgetTest, UndoDoesNotBringBackWhatTheFieldHeldBeforeSetText)
{
    ZKEditWidget* field = Field();
    Type(u"secret");
    field->SetText(u"Ann", true);
    // End drops the selection that SetText made; without it the 'a' would replace "Ann" instead of
    // following it.
    Key(kEnd);
    Type(u"a");
    Control(26);
    EXPECT_EQ(field->GetText(), u"Ann");
}

TEST_F(ZKEditWidgetTest, CopyKeepsTheSelectionAndCutRemovesIt)
{
    ZKEditWidget* field = Field();
    Type(u"abcdef");
    Select(2, 4);
    Control(3);
    EXPECT_EQ(Clipboard(), "cd");
    EXPECT_EQ(field->GetAnchor(), 2);
    EXPECT_EQ(field->GetCaret(), 4);
    // Emptying the clipboard shows that the next "cd" comes from the cut and not from the earlier
    // copy.
    SetClipboard("");
    Control(24);
    EXPECT_EQ(Clipboard(), "cd");
    EXPECT_EQ(field->GetText(), u"abef");
    EXPECT_EQ(field->GetCaret(), 2);
    Control(26);
    EXPECT_EQ(field->GetText(), u"abcdef");
}

TEST_F(ZKEditWidgetTest, ClipboardCarriesTextBeyondAsciiBothWays)
{
    ZKEditWidget* field = Field();
    Type(u"café");
    Select(0, 4);
    Control(3);
    EXPECT_EQ(Clipboard(), "caf\xc3\xa9");
    field->SetText(u"", true);
    Control(22);
    EXPECT_EQ(field->GetText(), u"café");
}

TEST_F(ZKEditWidgetTest, EnterAndEscapeReachTheWidgetTwoLevelsUp)
{
    auto* recorder = new KeyRecorder();
    mManager->AddWidget(recorder);
    auto* dialog = new ZKDialog(nullptr, mEngine.get());
    dialog->SetVisible(true);
    recorder->AddWidget(dialog);
    auto* field = new ZKEditWidget(dialog);
    field->SetTextAttr(2, &mFont, Sexy::Color(0, 0, 0), Sexy::Color(0, 0, 0));
    field->SetVisible(true);
    dialog->AddChild("name", field);
    mManager->SetFocus(field);
    // These go in as characters without key-downs, so the recorder hears only the two keys that
    // follow.
    Type(u"abc");
    Key(13);
    Key(27);
    EXPECT_EQ(recorder->mKeys, (std::vector<int>{13, 27}));
    EXPECT_EQ(field->GetText(), u"abc");
}

TEST_F(ZKEditWidgetTest, CaretBlinksEveryFortyOneUpdatesAndShowsAtOnceWhenMoved)
{
    ZKEditWidget* field = Field();
    Type(u"ab");
    EXPECT_TRUE(field->IsCaretShown());
    for (int i = 0; i < 40; ++i)
        field->Update();
    EXPECT_TRUE(field->IsCaretShown());
    // The 41st update flips the caret. The next flip would again take 41, so after 40 more it is
    // still hidden when Left has to bring it back at once.
    field->Update();
    EXPECT_FALSE(field->IsCaretShown());
    for (int i = 0; i < 40; ++i)
        field->Update();
    EXPECT_FALSE(field->IsCaretShown());
    Key(kLeft);
    EXPECT_TRUE(field->IsCaretShown());
    mManager->SetFocus(nullptr);
    EXPECT_FALSE(field->IsCaretShown());
}

TEST_F(ZKEditWidgetTest, CaretIsATwoPixelBarInTheHighlightColour)
{
    ZKEditWidget* field = Field();
    Type(u"ab");
    const Sexy::MemoryImage& screen = DrawAlone(*field);
    // Text from x 4, centred in 30 pixels: rows 5 to 25; the caret right after 'b'.
    EXPECT_EQ(screen.GetPixel(24, 15), kRed);
    EXPECT_EQ(screen.GetPixel(25, 15), kRed);
    EXPECT_EQ(screen.GetPixel(26, 15), 0u);
    EXPECT_EQ(screen.GetPixel(24, 4), 0u);
    EXPECT_EQ(screen.GetPixel(5, 15), 0xFF000000u); // 'a'
    for (int i = 0; i < 41; ++i)
        field->Update();
    EXPECT_EQ(DrawAlone(*field).GetPixel(24, 15), 0u);
}

TEST_F(ZKEditWidgetTest, ClickLeftOfTheFirstShownCharacterGoesBackToTheStart)
{
    // Four pixels on either side leave 50 of the 58, and twelve characters need 120.
    ZKEditWidget* field = Field(58); // room for five characters
    Type(u"abcdefghijkl");
    ASSERT_GT(field->GetScrollPosition(), 0);
    // x 2 lies before the text start at 4. The click must go to the start of the whole text, not
    // to the first character in view.
    mManager->MouseMove(2, 10);
    mManager->MouseDown(2, 10, 0, 1);
    mManager->MouseUp(2, 10, 0, 1);
    EXPECT_EQ(field->GetCaret(), 0);
    EXPECT_EQ(field->GetScrollPosition(), 0);
}

TEST_F(ZKEditWidgetTest, ScrollingKeepsTheCaretInView)
{
    ZKEditWidget* field = Field(58);
    Type(u"abcdefghijkl");
    const int32_t scroll = field->GetScrollPosition();
    EXPECT_LE(scroll, field->GetCaret());
    // With the caret at 12 this holds only from a scroll position of 8 upwards, where the caret is
    // at most 40 pixels into the 50.
    EXPECT_LT((field->GetCaret() - scroll) * 10, 50);
    Key(kHome);
    EXPECT_EQ(field->GetScrollPosition(), 0);
}

TEST_F(ZKEditWidgetTest, FieldWithoutFontTakesNoInputAndDrawsSafely)
{
    auto* field = new ZKEditWidget(nullptr);
    field->LoadFromXml(Parse(R"(<element width="100" height="30" visible="true"/>)"));
    mManager->AddWidget(field);
    mManager->SetFocus(field);
    // Without a font no character has a glyph or a width, so typing, pasting and placing the caret
    // by mouse all have nothing to work with and must leave the field empty.
    Type(u"abc");
    SetClipboard("xyz");
    Control(22);
    mManager->MouseDown(50, 10, 0, 2);
    mManager->MouseUp(50, 10, 0, 2);
    DrawAlone(*field);
    EXPECT_EQ(field->GetText(), u"");
    EXPECT_EQ(field->GetCaret(), 0);
}

TEST_F(ZKEditWidgetTest, ElementGivesHighlightLayersAndBackgrounds)
{
    ZKEditWidget field(nullptr);
    field.LoadFromXml(Parse(R"(<element width="100" height="30" hilite_color="ff102030">
        <textattr id="normal" color="ff000000" hcolor="ffffffff"/>
        <textattr id="shadow" color="80000000"/>
        <texture id="normal" texture="green"/>
    </element>)"));
    EXPECT_EQ(field.mHighlightBackground, Sexy::Color(0x10, 0x20, 0x30));
    // Layer 2 is "normal" and layer 0 is "shadow". The shadow gives no hcolor, so its hover colour
    // falls back to its plain colour, alpha included.
    EXPECT_EQ(field.GetTextLayers().Get(2).mHoverColor, Sexy::Color(255, 255, 255));
    EXPECT_EQ(field.GetTextLayers().Get(0).mHoverColor, Sexy::Color(0, 0, 0, 0x80));
}

} // namespace
