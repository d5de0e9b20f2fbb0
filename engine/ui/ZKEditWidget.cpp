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
    ZKTextLayers::LoadFromXml(node, [this](int32_t layer, const ZKTextLayers::Layer& attr) {
        SetTextAttr(layer, attr.mFont, attr.mColor, attr.mHoverColor);
    });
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
    for (ZKTexture& texture : mTextures)
        texture.SetImage(image);
}

void ZKEditWidget::SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                               const Sexy::Color& highlightColor)
{
    if (mLayers.Set(layer, {font, color, highlightColor, color}))
        mTextImage.Invalidate();
}

void ZKEditWidget::ReplaceText(const std::u16string& text)
{
    mText = text;
    const int32_t length = int32_t(mText.size());
    mCaret = std::min(mCaret, length);
    mAnchor = std::min(mAnchor, length);
    mTextImage.Invalidate();
}

void ZKEditWidget::SetText(const std::u16string& text, bool resetScroll)
{
    mText = text;
    mCaret = int32_t(mText.size());
    mAnchor = 0;
    // Undo must not bring back what the field held before, such as another player's name.
    mUndoText = mText;
    mUndoCaret = mCaret;
    mUndoAnchor = mAnchor;
    mTypingPosition = -1;
    if (resetScroll)
        mScrollPosition = 0;
    else
        ScrollToCaret(true);
    mTextImage.Invalidate();
    Invalidate();
}

bool ZKEditWidget::IsWordChar(char32_t c) const
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') ||
           (c >= 0x410 && c <= 0x44F) || c == U'_';
}

// --- measuring -------------------------------------------------------------------------------

int32_t ZKEditWidget::PrefixWidth(int32_t count) const
{
    const Sexy::Font* font = mLayers.GetNormalFont();
    if (font == nullptr || count <= 0)
        return 0;
    return font->StringWidth(mText.substr(0, size_t(std::min(count, int32_t(mText.size())))));
}

bool ZKEditWidget::HasGlyph(char32_t c) const
{
    const Sexy::Font* font = mLayers.GetNormalFont();
    return font != nullptr && font->CharWidth(c) > 0;
}

int32_t ZKEditWidget::GetCharIndexAt(int x, int y)
{
    int32_t result = 0;
    const int32_t scrolled = PrefixWidth(mScrollPosition);
    for (int32_t i = mScrollPosition; i < int32_t(mText.size()); ++i) {
        const int32_t a = PrefixWidth(i) - scrolled;
        const int32_t b = PrefixWidth(i + 1) - scrolled;
        if (x >= (a + b) / 2 + 5)
            result = i + 1;
    }
    return result;
}

void ZKEditWidget::ScrollToCaret(bool fast)
{
    const int32_t step = fast ? 10 : 1;
    while (mCaret < mScrollPosition) {
        mScrollPosition = std::max(mScrollPosition - step, 0);
        Invalidate();
    }
    if (mLayers.GetNormalFont() == nullptr)
        return;
    const int32_t last = std::max(int32_t(mText.size()) - 1, 0);
    for (;;) {
        const int32_t visible = mWidth - 2 * kTextMargin;
        if (visible <= 0 || PrefixWidth(mCaret) - PrefixWidth(mScrollPosition) < visible ||
            mScrollPosition >= last)
            return;
        // Never past the caret: a caret scrolled out of the field would not show.
        mScrollPosition = std::min({mScrollPosition + step, last, std::max(mCaret, mScrollPosition + 1)});
        Invalidate();
    }
}

// --- keys ------------------------------------------------------------------------------------

bool ZKEditWidget::IsKeyDown(int keyCode) const
{
    return mWidgetManager != nullptr && mWidgetManager->IsKeyDown(keyCode);
}

// Within the text even while a caller's SetText left an end beyond it.
int32_t ZKEditWidget::SelectionStart() const
{
    return std::clamp(std::min(mCaret, mAnchor), 0, int32_t(mText.size()));
}

int32_t ZKEditWidget::SelectionEnd() const
{
    return std::clamp(std::max(mCaret, mAnchor), 0, int32_t(mText.size()));
}

void ZKEditWidget::KeyDown(int keyCode)
{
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
        PassToGrandparent(keyCode);
        if (life.expired())
            return;
    }
    const bool shift = IsKeyDown(kKeyShift);
    const bool control = IsKeyDown(kKeyControl);
    KeyOutcome outcome;
    outcome.mDropSelection = !shift;
    if (shift && mAnchor == -1)
        mAnchor = mCaret;
    const std::u16string oldText = mText;
    const int32_t oldCaret = mCaret;
    const int32_t oldAnchor = mAnchor;

    if (!DispatchCharacter(character, outcome) && !DispatchKey(keyCode, control, shift, outcome))
        TypeCharacter(character, outcome);

    const int32_t length = int32_t(mText.size());
    mCaret = std::clamp(mCaret, 0, length);
    if (mCaret != oldCaret) {
        mBlinkCounter = 0;
        mCaretShown = true;
    }
    ScrollToCaret(true);
    if (outcome.mDropSelection || mAnchor == mCaret)
        mAnchor = -1;
    if (length > kMaxLength) {
        mText.resize(kMaxLength);
        mCaret = std::min(mCaret, kMaxLength);
        if (mAnchor > kMaxLength)
            mAnchor = kMaxLength;
    }
    // A paste can scroll past what the cut leaves.
    mScrollPosition = std::min(mScrollPosition, std::max(int32_t(mText.size()) - 1, 0));
    if (outcome.mNewUndoStep) {
        mUndoText = oldText;
        mUndoCaret = oldCaret;
        mUndoAnchor = oldAnchor;
    }
    Invalidate();
}

bool ZKEditWidget::DispatchCharacter(char32_t character, KeyOutcome& outcome)
{
    switch (character) {
    case kCopy:
        if (HasSelection()) {
            Copy();
            outcome.mDropSelection = false;
        }
        return true;
    case kCut:
        if (HasSelection()) {
            Copy();
            RemoveSelection(outcome);
        }
        return true;
    case kPaste:
        Paste(outcome);
        return true;
    case kUndo:
        mTypingPosition = -1;
        std::swap(mText, mUndoText);
        std::swap(mCaret, mUndoCaret);
        std::swap(mAnchor, mUndoAnchor);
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
        if (control)
            WordLeft();
        else if (shift || mAnchor == -1)
            --mCaret;
        else
            mCaret = std::min(mCaret, mAnchor);
        return true;
    case kKeyRight:
        if (control)
            WordRight();
        if (shift || mAnchor == -1)
            ++mCaret;
        else
            mCaret = std::max(mCaret, mAnchor);
        return true;
    case kKeyBackspace:
        Backspace(outcome);
        return true;
    case kKeyDelete:
        Delete(outcome);
        return true;
    case kKeyHome:
        mCaret = 0;
        return true;
    case kKeyEnd:
        mCaret = int32_t(mText.size());
        return true;
    default:
        return false;
    }
}

void ZKEditWidget::WordLeft()
{
    while (mCaret > 0 && !IsWordChar(mText[size_t(mCaret - 1)]))
        --mCaret;
    while (mCaret > 0 && IsWordChar(mText[size_t(mCaret - 1)]))
        --mCaret;
}

void ZKEditWidget::WordRight()
{
    const int32_t last = int32_t(mText.size()) - 1;
    while (mCaret < last && IsWordChar(mText[size_t(mCaret + 1)]))
        ++mCaret;
    while (mCaret < last && !IsWordChar(mText[size_t(mCaret + 1)]))
        ++mCaret;
}

void ZKEditWidget::Copy() const
{
    if (ZKEngine* engine = GetEngine())
        engine->CopyToClipboard(zk::os::Utf16ToUtf8(
            mText.substr(size_t(SelectionStart()), size_t(SelectionEnd() - SelectionStart()))));
}

void ZKEditWidget::RemoveSelection(KeyOutcome& outcome)
{
    const int32_t start = SelectionStart();
    mText.erase(size_t(start), size_t(SelectionEnd() - start));
    mCaret = start;
    mAnchor = -1;
    outcome.mNewUndoStep = true;
}

void ZKEditWidget::Paste(KeyOutcome& outcome)
{
    ZKEngine* engine = GetEngine();
    const std::u16string clipboard = engine != nullptr ? zk::os::Utf8ToUtf16(engine->GetClipboard()) : u"";
    if (clipboard.empty())
        return;
    std::u16string kept;
    for (const char16_t c : clipboard) {
        if (c == u'\r' || c == u'\n')
            break;
        if (HasGlyph(c))
            kept += c;
    }
    if (mAnchor == -1) {
        if (int32_t(mText.size() + kept.size()) >= kMaxLength)
            return;
        mText.insert(size_t(mCaret), kept);
    } else {
        const int32_t start = SelectionStart();
        mText.replace(size_t(start), size_t(SelectionEnd() - start), kept);
        mCaret = start;
        mAnchor = -1;
    }
    mCaret += int32_t(kept.size());
    outcome.mNewUndoStep = true;
}

void ZKEditWidget::Backspace(KeyOutcome& outcome)
{
    if (mText.empty())
        return;
    if (HasSelection()) {
        RemoveSelection(outcome);
        return;
    }
    if (mCaret > 0)
        mText.erase(size_t(mCaret - 1), 1);
    --mCaret;
    mAnchor = -1;
    // A run of deletions is one undo step, and so is typing followed by deleting.
    if (mCaret != mTypingPosition)
        outcome.mNewUndoStep = true;
    mTypingPosition = mCaret - 1;
}

void ZKEditWidget::Delete(KeyOutcome& outcome)
{
    if (mText.empty())
        return;
    if (HasSelection()) {
        RemoveSelection(outcome);
        return;
    }
    if (mCaret < int32_t(mText.size()))
        mText.erase(size_t(mCaret), 1);
    if (mCaret != mTypingPosition)
        outcome.mNewUndoStep = true;
    mTypingPosition = mCaret;
}

void ZKEditWidget::TypeCharacter(char32_t c, KeyOutcome& outcome)
{
    // Every character of 16 bits may be typed; space never (see ProcessKey).
    const bool accepted = c >= 33 && c <= 0xFFFF && HasGlyph(c);
    if (!accepted) {
        outcome.mDropSelection = false;
        return;
    }
    if (HasSelection()) {
        const int32_t start = SelectionStart();
        mText.replace(size_t(start), size_t(SelectionEnd() - start), 1, char16_t(c));
        mCaret = start + 1;
        outcome.mNewUndoStep = true;
    } else if (int32_t(mText.size()) < kMaxLength) {
        if (mCaret != mTypingPosition + 1)
            outcome.mNewUndoStep = true;
        mTypingPosition = mCaret;
        mText.insert(size_t(mCaret), 1, char16_t(c));
        ++mCaret;
    }
    mAnchor = -1;
    ScrollToCaret(false);
}

void ZKEditWidget::SelectWord()
{
    const int32_t length = int32_t(mText.size());
    if (mCaret >= length)
        return;
    mAnchor = mCaret;
    while (mAnchor > 0 && IsWordChar(mText[size_t(mAnchor - 1)]))
        --mAnchor;
    while (mCaret < length - 1 && IsWordChar(mText[size_t(mCaret + 1)]))
        ++mCaret;
    if (mCaret < length)
        ++mCaret;
}

// --- mouse -----------------------------------------------------------------------------------

void ZKEditWidget::MouseDown(int x, int y, int button, int clicks)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseDown(x, y, button, clicks);
    if (life.expired())
        return;
    mAnchor = -1;
    mCaret = GetCharIndexAt(x, y);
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
    if (mAnchor == -1)
        mAnchor = mCaret;
    mCaret = GetCharIndexAt(x, y);
    Invalidate();
    ScrollToCaret(false);
}

void ZKEditWidget::MouseUp(int x, int y, int button, int clicks)
{
    const std::weak_ptr<const char> life = GetLifeToken();
    ZKCandyWidget::MouseUp(x, y, button, clicks);
    if (life.expired())
        return;
    if (mAnchor == mCaret)
        mAnchor = -1;
    if (mDoubleClickPending) {
        mAnchor = -1;
        mCaret = GetCharIndexAt(x, y);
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
    if (++mBlinkCounter > mBlinkPeriod) {
        Invalidate();
        mBlinkCounter = 0;
        mCaretShown = !mCaretShown;
    }
}

void ZKEditWidget::Invalidate()
{
    ZKCandyWidget::Invalidate();
    mTextImage.Invalidate();
}

void ZKEditWidget::Resize(int x, int y, int width, int height)
{
    ZKCandyWidget::Resize(x, y, width, height);
    mTextImage.Drop();
    ScrollToCaret(false);
}

void ZKEditWidget::Activate()
{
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
    Sexy::Graphics g(mTextImage.GetImage());
    g.SetClipRect(clip);
    if (highlight) {
        g.SetColor(mHighlightBackground);
        g.FillRect(clip);
    }
    const int32_t height = mTextImage.GetImage()->GetHeight();
    const std::u16string shown = mText.substr(size_t(std::min(mScrollPosition, int32_t(mText.size()))));
    for (int32_t layer = 0; layer < ZKTextLayers::kCount; ++layer) {
        const ZKTextLayers::Layer& attr = mLayers.Get(layer);
        if (attr.mFont == nullptr)
            continue;
        g.SetFont(attr.mFont);
        g.SetColor(highlight ? attr.mHoverColor : attr.mColor);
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
    const int32_t caretX = PrefixWidth(mCaret) - scrolled;
    int32_t x1 = caretX + (mCaretShown ? 0 : kCaretWidth);
    int32_t x2 = HasSelection() ? PrefixWidth(mAnchor) - scrolled : caretX + kCaretWidth;
    x1 = std::clamp(x1, 0, std::max(inner, 0));
    x2 = std::clamp(x2, 0, std::max(inner, 0));
    const Sexy::Rect box(kTextMargin + std::min(x1, x2), (height - font->GetHeight()) / 2, std::abs(x2 - x1),
                         font->GetHeight());
    RenderPass(box, true);
}

void ZKEditWidget::Draw(Sexy::Graphics* g)
{
    ApplyTreeAlpha(g);
    g->SetClipRect(GetClipRect());
    if (mDisabled && mTextures[1].GetFirstImage() != nullptr)
        mTextures[1].DrawStretched(g, Sexy::Rect(0, 0, mWidth, mHeight));
    else
        mTextures[0].DrawStretched(g, Sexy::Rect(-8, 0, mWidth - 8, mHeight));
    if (mTextImage.Prepare(mPosWidth, mPosHeight))
        RenderText();
    if (Sexy::MemoryImage* image = mTextImage.GetImage())
        g->DrawImageStretched(image, Sexy::Rect(0, 0, mWidth, mHeight),
                              Sexy::Rect(0, 0, image->GetWidth(), image->GetHeight()));
}
