/*
 * Turns keys and mouse events into changes of a text buffer and draws the result through a kept
 * off-screen picture. KeyDown and KeyChar meet in ProcessKey, which dispatches the input and then
 * settles caret, selection, length, scroll position and undo in one place. The mouse handlers set
 * the caret and the anchor directly, an anchor of -1 meaning no selection. Both paths change
 * mBuffer and mScrollPosition and then invalidate mTextImage, which Draw renders again when
 * needed. Code that calls out to other widgets holds a life token, since the field may be
 * destroyed during the call.
 */
#include "engine/ui/ZKEditWidget.h"

#include "engine/core/XmlAccess.h"
#include "engine/core/ZKEngine.h"
#include "platform/framework/Font.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WidgetManager.h"
#include "platform/os/TextEncoding.h"
#include "platform/xml/Node.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum Key {
    kKeyBackspace = 8,
    kKeyEnter = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyEscape = 27,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyRight = 39,
    kKeyDelete = 46,
};

// Control with a letter arrives as a character numbered by the letter's place in the alphabet: C
// is 3, V is 22, X is 24 and Z is 26.
enum TypedControl { kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26 };

constexpr char32_t kSpace = 32;
// Letter key-downs arrive again as typed characters.
constexpr int kFirstLetterKey = 65;
constexpr int kLastLetterKey = 89;
// The caret is a bar this many pixels wide.
constexpr int32_t kCaretWidth = 2;
// The text keeps this far from the field's left edge, and as far again from its right.
constexpr int32_t kTextMargin = 4;

} // namespace

ZKEditWidget::ZKEditWidget(ZKCandyWidget* parent) : ZKCandyWidget(parent) {}

ZKEditWidget::~ZKEditWidget() = default;

// --- XML and settings ------------------------------------------------------------------------

void ZKEditWidget::LoadFromXml(const Dom::Node& node)
{
    ZKCandyWidget::LoadFromXml(node);
    ZKTextLayers::XmlReadColor(node, "hilite_color", mHighlightBackground);
    // A layer's hover colour serves this field as the colour of highlighted text.
    ZKTextLayers::LoadFromXml(node, [this](int32_t layer, const ZKTextLayers::Layer& attr) {
        SetTextAttr(layer, attr.mFont, attr.mColor, attr.mHoverColor);
    });
    // The order matches mTextures: index 0 is the normal background and 1 the disabled one.
    const char* const backgrounds[] = {"texture[@id=\"normal\"]", "texture[@id=\"disabled\"]"};
    for (int32_t index = 0; index < 2; ++index) {
        if (const Dom::Node element = node.SelectSingleNode(backgrounds[index]))
            mTextures[index].LoadFromXml(element, mWidth, mHeight);
    }
}

void ZKEditWidget::SetStateImage(int32_t index, const ZKImage& image, const Sexy::Rect& source)
{
    if (index != 0 && index != 1)
        return;
    mTextures[index].SetImage(image);
    mTextures[index].SetRect(source);
}

void ZKEditWidget::SetImage(const ZKImage& image)
{
    // Both states share the image; their source rectangles are not touched here.
    for (ZKTexture& texture : mTextures)
        texture.SetImage(image);
}

void ZKEditWidget::SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                               const Sexy::Color& highlightColor)
{
    // The fields are font, normal, hover and disabled colour. The hover place takes the highlight
    // colour and the disabled place repeats the normal one.
    if (mLayers.Set(layer, {font, color, highlightColor, color}))
        mTextImage.Invalidate();
}

void ZKEditWidget::ReplaceText(const std::u16string& text)
{
    mBuffer.Replace(text);
    mTextImage.Invalidate();
}

void ZKEditWidget::SetText(const std::u16string& text, bool resetScroll)
{
    // Undo must not bring back what the field held before, such as another player's name.
    mBuffer.Set(text);
    // Starting at 0 shows the beginning of a long text; otherwise the field scrolls on to the
    // caret at its end.
    if (resetScroll)
        mScrollPosition = 0;
    else
        ScrollToCaret(true);
    mTextImage.Invalidate();
    Invalidate();
}

bool ZKEditWidget::IsWordChar(char32_t c) const
{
    // Besides Latin letters, digits and the underscore, the range 0x410 to 0x44F takes in the
    // Cyrillic letters from capital A to small ya.
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           (c >= 0x410 && c <= 0x44F) || c == U'_';
}

ZKTextBuffer::WordTest ZKEditWidget::WordChars() const
{
    // The test goes through the virtual IsWordChar, so a derived class can redefine a word. It
    // captures this and must not outlive the field.
    return [this](char32_t c) { return IsWordChar(c); };
}

// --- measuring -------------------------------------------------------------------------------

int32_t ZKEditWidget::PrefixWidth(int32_t count) const
{
    const Sexy::Font* font = mLayers.GetNormalFont();
    const std::u16string& text = mBuffer.GetText();
    if (font == nullptr || count <= 0)
        return 0;
    // A count beyond the end measures the whole text. Positions in the field are differences of
    // two prefixes: with glyphs 10 pixels wide, caret 5 and scroll position 2 give 50 - 20 = 30.
    return font->StringWidth(text.substr(0, size_t(std::min(count, int32_t(text.size())))));
}

bool ZKEditWidget::HasGlyph(char32_t c) const
{
    const Sexy::Font* font = mLayers.GetNormalFont();
    // A character of zero width counts as missing. Without a normal font nothing can be typed or
    // pasted.
    return font != nullptr && font->CharWidth(c) > 0;
}

int32_t ZKEditWidget::GetCharIndexAt(int x, int y)
{
    int32_t result = 0;
    const int32_t scrolled = PrefixWidth(mScrollPosition);
    for (int32_t i = mScrollPosition; i < int32_t(mBuffer.GetText().size()); ++i) {
        const int32_t a = PrefixWidth(i) - scrolled;
        const int32_t b = PrefixWidth(i + 1) - scrolled;
        // The index moves past a character 5 pixels after its middle. With unscrolled glyphs 10
        // pixels wide the limits are 10, 20 and 30, so x = 19 gives index 1 and x = 20 gives 2.
        // The limits do not fall from left to right, so the last one passed wins and the loop
        // needs no early exit.
        if (x >= (a + b) / 2 + 5)
            result = i + 1;
    }
    return result;
}

void ZKEditWidget::ScrollToCaret(bool fast)
{
    const int32_t step = fast ? 10 : 1;
    const int32_t caret = mBuffer.GetCaret();
    // The caret lies left of the view. The caret must not be negative: the position stops at 0 and
    // this loop would never end. A fast step may go further left than needed; caret 3 with
    // position 8 goes straight to 0.
    while (caret < mScrollPosition) {
        mScrollPosition = std::max(mScrollPosition - step, 0);
        Invalidate();
    }
    if (mLayers.GetNormalFont() == nullptr)
        return;
    const int32_t last = std::max(int32_t(mBuffer.GetText().size()) - 1, 0);
    for (;;) {
        // With a width of 58, 50 pixels are visible. For eight glyphs of 10 pixels and the caret
        // at 7, single steps stop at position 3, where the caret stands at 40; at position 2 it
        // would stand at 50, just outside. A fast step goes to 7 at once, limited by the caret.
        // The test against last ends the loop even when a single glyph is wider than the field.
        const int32_t visible = mWidth - 2 * kTextMargin;
        if (visible <= 0 || PrefixWidth(caret) - PrefixWidth(mScrollPosition) < visible ||
            mScrollPosition >= last)
            return;
        // Never past the caret: a caret scrolled out of the field would not show.
        mScrollPosition = std::min({mScrollPosition + step, last, std::max(caret, mScrollPosition + 1)});
        Invalidate();
    }
}

// --- keys ------------------------------------------------------------------------------------

bool ZKEditWidget::IsKeyDown(int keyCode) const
{
    // A field without a widget manager reads every key as released.
    return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(keyCode);
}

void ZKEditWidget::KeyDown(int keyCode)
{
    // ProcessKey may hand Enter or Escape to a screen that destroys this field, so the base is
    // called only while the token lives.
    const std::weak_ptr<const char> life = GetLifeToken();
    if (keyCode < kFirstLetterKey || keyCode > kLastLetterKey)
        ProcessKey(keyCode, 0);
    if (!life.expired())
        Widget::KeyDown(keyCode);
}

void ZKEditWidget::KeyChar(char32_t character)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ProcessKey(0, character);
    if (!life.expired())
        Widget::KeyChar(character);
}

void ZKEditWidget::PassToGrandparent(int keyCode)
{
    // The key skips the direct parent and goes to the widget above it. The cast gives null when
    // that container is no widget, and the key then goes no further.
    Sexy::WidgetContainer* parent = mParent;
    auto* grandparent = parent != nullptr ? dynamic_cast<Sexy::Widget*>(parent->mParent) : nullptr;
    if (grandparent != nullptr)
        grandparent->KeyDown(keyCode);
}

void ZKEditWidget::ProcessKey(int keyCode, char32_t character)
{
    mTextImage.Drop();
    if (keyCode == kKeyShift || keyCode == kKeyControl || character == kSpace)
        return;
    if (keyCode == kKeyEnter || keyCode == kKeyEscape) {
        // The screen may close on Enter or Escape, and this field with it.
        const std::weak_ptr<const char> life = GetLifeToken();
        // If the field survives, the key carries on below, matches no case there and leaves the
        // text and the selection alone.
        PassToGrandparent(keyCode);
        if (life.expired())
            return;
    }
    const bool shift = IsKeyDown(kKeyShift);
    const bool control = IsKeyDown(kKeyControl);
    KeyOutcome outcome;
    // Without Shift a key ends the selection unless its handler clears this flag.
    outcome.mDropSelection = !shift;
    // The anchor is set before the caret moves, so that Shift with a movement key selects from the
    // old caret position.
    if (shift && mBuffer.GetAnchor() == -1)
        mBuffer.SetAnchor(mBuffer.GetCaret());
    // Taken before the dispatch, this is the state an undo returns to. It is stored further down
    // only when the key made a new step, so moving the caret does not use up the single undo
    // level.
    const ZKTextBuffer::State before = mBuffer.GetState();

    // The first handler that accepts the input ends the chain. Left arrives as key 37 with
    // character 0, passes the first handler and is taken by the second; a typed "a" arrives with
    // key code 0 and falls through to TypeCharacter.
    if (!DispatchCharacter(character, outcome) && !DispatchKey(keyCode, control, shift, outcome))
        TypeCharacter(character, outcome);

    mBuffer.SetCaret(std::clamp(mBuffer.GetCaret(), 0, int32_t(mBuffer.GetText().size())));
    // A moved caret starts a fresh blink phase, so it stays visible while a movement key is held.
    if (mBuffer.GetCaret() != before.mCaret) {
        mBlinkCounter = 0;
        mCaretShown = true;
    }
    ScrollToCaret(true);
    // An anchor on the caret selects nothing and is stored as -1, for example after Shift with
    // Right and then Left.
    if (outcome.mDropSelection || mBuffer.GetAnchor() == mBuffer.GetCaret())
        mBuffer.SetAnchor(-1);
    mBuffer.CutTo(kMaxLength);
    // A paste can scroll past what the cut leaves.
    mScrollPosition = std::min(mScrollPosition, std::max(int32_t(mBuffer.GetText().size()) - 1, 0));
    if (outcome.mNewUndoStep)
        mBuffer.SetUndo(before);
    Invalidate();
}

// True means the character was taken, even when nothing was selected, so it goes no further as a
// key or as text.
bool ZKEditWidget::DispatchCharacter(char32_t character, KeyOutcome& outcome)
{
    switch (character) {
    case kCopy:
        if (HasSelection()) {
            Copy();
            // Copied text stays selected.
            outcome.mDropSelection = false;
        }
        return true;
    case kCut:
        if (HasSelection()) {
            // The copy has to come before the removal, which takes away the selected text.
            Copy();
            outcome.mNewUndoStep |= mBuffer.RemoveSelection();
        }
        return true;
    case kPaste:
        Paste(outcome);
        return true;
    case kUndo:
        // An anchor that Undo leaves set has to survive the final step of ProcessKey. The undo
        // itself is not recorded there as a new step.
        mBuffer.Undo();
        outcome.mDropSelection = false;
        return true;
    default:
        return false;
    }
}

bool ZKEditWidget::DispatchKey(int keyCode, bool control, bool shift, KeyOutcome& outcome)
{
    switch (keyCode) {
    case kKeyLeft:
        mBuffer.Left(control, shift, WordChars());
        return true;
    case kKeyRight:
        mBuffer.Right(control, shift, WordChars());
        return true;
    case kKeyBackspace:
        outcome.mNewUndoStep |= mBuffer.Backspace();
        return true;
    case kKeyDelete:
        outcome.mNewUndoStep |= mBuffer.Delete();
        return true;
    // Home and End need no Shift case: ProcessKey has already set the anchor when Shift is held,
    // and moving the caret extends the selection.
    case kKeyHome:
        mBuffer.SetCaret(0);
        return true;
    case kKeyEnd:
        mBuffer.SetCaret(int32_t(mBuffer.GetText().size()));
        return true;
    default:
        return false;
    }
}

void ZKEditWidget::Copy() const
{
    if (ZKEngine* engine = GetEngine())
        engine->CopyToClipboard(zk::os::Utf16ToUtf8(mBuffer.GetSelectedText()));
}

void ZKEditWidget::Paste(KeyOutcome& outcome)
{
    ZKEngine* engine = GetEngine();
    const std::u16string clipboard = engine != nullptr ? zk::os::Utf8ToUtf16(engine->GetClipboard()) : u"";
    if (clipboard.empty())
        return;
    std::u16string kept;
    // Only the first line is taken, and characters the font lacks are dropped: "ab", a line break
    // and "cd" paste as "ab".
    for (const char16_t c : clipboard) {
        if (c == u'\r' || c == u'\n')
            break;
        if (HasGlyph(c))
            kept += c;
    }
    outcome.mNewUndoStep |= mBuffer.Paste(kept, kMaxLength);
}

void ZKEditWidget::TypeCharacter(char32_t c, KeyOutcome& outcome)
{
    // Every character of 16 bits may be typed; space never (see ProcessKey).
    const bool accepted = c >= 33 && c <= 0xFFFF && HasGlyph(c);
    // Key-downs that no handler took also end up here, with character 0. They must not cost the
    // user the selection.
    if (!accepted) {
        outcome.mDropSelection = false;
        return;
    }
    outcome.mNewUndoStep |= mBuffer.Type(char16_t(c), kMaxLength);
    // Single steps move the text only as far as needed. The fast scroll that follows in ProcessKey
    // then finds the caret already in view.
    ScrollToCaret(false);
}

void ZKEditWidget::SelectWord()
{
    mBuffer.SelectWord(WordChars());
}

// --- mouse -----------------------------------------------------------------------------------

void ZKEditWidget::MouseDown(int x, int y, int button, int clicks)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseDown(x, y, button, clicks);
    if (life.expired())
        return;
    // A press starts without a selection; the first drag sets the anchor where this press puts the
    // caret.
    mBuffer.SetAnchor(-1);
    mBuffer.SetCaret(GetCharIndexAt(x, y));
    if (clicks > 1) {
        mDoubleClickPending = true;
        SelectWord();
    }
    Invalidate();
    ScrollToCaret(false);
}

void ZKEditWidget::MouseDrag(int x, int y)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseDrag(x, y);
    if (life.expired())
        return;
    // Only the first drag sets the anchor, later ones move the caret alone. A press at index 2
    // dragged to 5 selects three characters.
    if (mBuffer.GetAnchor() == -1)
        mBuffer.SetAnchor(mBuffer.GetCaret());
    mBuffer.SetCaret(GetCharIndexAt(x, y));
    Invalidate();
    ScrollToCaret(false);
}

void ZKEditWidget::MouseUp(int x, int y, int button, int clicks)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseUp(x, y, button, clicks);
    if (life.expired())
        return;
    if (mBuffer.GetAnchor() == mBuffer.GetCaret())
        mBuffer.SetAnchor(-1);
    // Drags between the second press and its release may have moved the caret, so the word is
    // selected afresh at the point of release.
    if (mDoubleClickPending) {
        mBuffer.SetAnchor(-1);
        mBuffer.SetCaret(GetCharIndexAt(x, y));
        mDoubleClickPending = false;
        SelectWord();
    }
    Invalidate();
}

// --- focus and caret -------------------------------------------------------------------------

void ZKEditWidget::GotFocus()
{
    Widget::GotFocus();
    // A tablet's system caret follows the field; this platform has neither.
    const ZKEngine* engine = GetEngine();
    if (engine != nullptr && engine->mTabletPC && mWidgetManager != nullptr)
        mWidgetManager->SetFocus(this);
    // The caret shows at once on focus instead of waiting for a blink.
    mCaretShown = true;
    mBlinkCounter = 0;
    Invalidate();
}

void ZKEditWidget::LostFocus()
{
    Widget::LostFocus();
    mCaretShown = false;
    Invalidate();
}

void ZKEditWidget::Update()
{
    ZKCandyWidget::Update();
    if (!mHasFocus)
        return;
    // With the period of 40 the caret changes at every 41st update.
    if (++mBlinkCounter > mBlinkPeriod) {
        Invalidate();
        mBlinkCounter = 0;
        mCaretShown = !mCaretShown;
    }
}

void ZKEditWidget::Invalidate()
{
    ZKCandyWidget::Invalidate();
    // The text is drawn from a kept picture, so redrawing the widget alone would show the old
    // text.
    mTextImage.Invalidate();
}

void ZKEditWidget::Resize(int x, int y, int width, int height)
{
    ZKCandyWidget::Resize(x, y, width, height);
    mTextImage.Drop();
    // A narrower field may have pushed the caret out of view.
    ScrollToCaret(false);
}

void ZKEditWidget::Activate()
{
    // Paired with the release in Deactivate, so the background images are held only while the
    // field is active.
    for (ZKTexture& texture : mTextures)
        texture.AcquireFrames();
}

void ZKEditWidget::Deactivate()
{
    for (ZKTexture& texture : mTextures)
        texture.ReleaseFrames();
    mTextImage.Drop();
}

// --- drawing ---------------------------------------------------------------------------------

void ZKEditWidget::RenderPass(const Sexy::Rect& clip, bool highlight)
{
    // Both passes draw the same text at the same place and differ in clip and colours. Highlighted
    // glyphs therefore fall exactly on the normal ones, even where the box cuts through a letter.
    Sexy::Graphics g(mTextImage.GetImage());
    g.SetClipRect(clip);
    if (highlight) {
        g.SetColor(mHighlightBackground);
        g.FillRect(clip);
    }
    const int32_t height = mTextImage.GetImage()->GetHeight();
    const std::u16string& text = mBuffer.GetText();
    // ReplaceText can leave the scroll position beyond a shorter text, and substr throws when its
    // start lies past the end.
    const std::u16string shown = text.substr(size_t(std::min(mScrollPosition, int32_t(text.size()))));
    for (int32_t layer = 0; layer < ZKTextLayers::kCount; ++layer) {
        const ZKTextLayers::Layer& attr = mLayers.Get(layer);
        if (attr.mFont == nullptr)
            continue;
        g.SetFont(attr.mFont);
        g.SetColor(highlight ? attr.mHoverColor : attr.mColor);
        // Each layer is centred by its own font height. In a picture 30 high, a font of height 20
        // and ascent 15 has its baseline at 5 + 15 = 20.
        g.DrawString(shown, kTextMargin, (height - attr.mFont->GetHeight()) / 2 + attr.mFont->GetAscent());
    }
}

void ZKEditWidget::RenderText()
{
    const Sexy::Font* font = mLayers.GetNormalFont();
    if (font == nullptr)
        return;
    const int32_t width = mTextImage.GetImage()->GetWidth();
    const int32_t height = mTextImage.GetImage()->GetHeight();
    const int32_t inner = width - 2 * kTextMargin;
    RenderPass(Sexy::Rect(kTextMargin, 0, inner, height), false);
    // Without the focus the field shows neither caret nor highlight.
    if (!mHasFocus)
        return;
    const int32_t scrolled = PrefixWidth(mScrollPosition);
    const int32_t caretX = PrefixWidth(mBuffer.GetCaret()) - scrolled;
    // One box serves as caret and as selection. Without a selection it is two pixels wide while
    // the caret shows and empty while it is hidden. With one, it runs from caret to anchor, and
    // only its caret end shifts by two pixels with the blink.
    int32_t x1 = caretX + (mCaretShown ? 0 : kCaretWidth);
    int32_t x2 = HasSelection() ? PrefixWidth(mBuffer.GetAnchor()) - scrolled : caretX + kCaretWidth;
    // Ends scrolled out of view are cut to the inner width. The inner max keeps the upper bound
    // from going below 0, since std::clamp needs its bounds in order.
    x1 = std::clamp(x1, 0, std::max(inner, 0));
    x2 = std::clamp(x2, 0, std::max(inner, 0));
    const Sexy::Rect box(kTextMargin + std::min(x1, x2), (height - font->GetHeight()) / 2, std::abs(x2 - x1),
                         font->GetHeight());
    // This pass has to come second, as it paints over part of the normal text.
    RenderPass(box, true);
}

void ZKEditWidget::Draw(Sexy::Graphics* g)
{
    ApplyTreeAlpha(g);
    g->SetClipRect(GetClipRect());
    // A disabled field without a disabled image keeps its normal background.
    if (mDisabled && mTextures[1].GetFirstImage() != nullptr)
        mTextures[1].DrawStretched(g, Sexy::Rect(0, 0, mWidth, mHeight));
    else
        mTextures[0].DrawStretched(g, Sexy::Rect(-8, 0, mWidth - 8, mHeight));
    // The picture is made in the size mPosWidth by mPosHeight and stretched below to the current
    // mWidth by mHeight.
    if (mTextImage.Prepare(mPosWidth, mPosHeight))
        RenderText();
    if (Sexy::MemoryImage* image = mTextImage.GetImage())
        g->DrawImageStretched(image, Sexy::Rect(0, 0, mWidth, mHeight),
                              Sexy::Rect(0, 0, image->GetWidth(), image->GetHeight()));
}
