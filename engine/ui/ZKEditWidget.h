#pragma once
// The one-line text entry: at most twelve characters over a background texture in three text
// layers, edited with the keyboard and the mouse: a blinking caret, a selection made with
// Shift, by dragging or by double-clicking a word, clipboard copy, cut and paste, and one level
// of undo. Measuring, the caret and the character filter all use the normal layer's font.
#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKCandyWidget.h"
#include "engine/ui/ZKTextImage.h"
#include "engine/ui/ZKTextBuffer.h"
#include "engine/ui/ZKTextLayers.h"

#include <string>

class ZKImage;

class ZKEditWidget : public ZKCandyWidget {
public:
    static constexpr int32_t kMaxLength = 12;

    explicit ZKEditWidget(ZKCandyWidget* parent);
    ~ZKEditWidget() override;

    // Also redraws the text.
    void Invalidate() override;
    // Blinks the caret while the field has the focus.
    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    // A click gives the field the keyboard focus.
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(char32_t character) override;
    void KeyDown(int keyCode) override;
    void MouseDown(int x, int y, int button, int clicks) override;
    void MouseUp(int x, int y, int button, int clicks) override;
    void MouseDrag(int x, int y) override;
    // The field's own background textures, not the base's layers.
    void Activate() override;
    void Deactivate() override;

    // A key-down (character 0) or a typed character (key code 0).
    virtual void ProcessKey(int keyCode, char32_t character);
    // Selects the word around the caret.
    virtual void SelectWord();
    virtual void LoadFromXml(const Dom::Node& node);
    // Index 0 is the normal background, 1 the disabled one.
    virtual void SetStateImage(int32_t index, const ZKImage& image, const Sexy::Rect& source);
    virtual void SetImage(const ZKImage& image);
    virtual void SetTextAttr(int32_t layer, Sexy::Font* font, const Sexy::Color& color,
                             const Sexy::Color& highlightColor);
    // The whole new text selected, the caret at its end; undo starts from it.
    virtual void SetText(const std::u16string& text, bool resetScroll);
    // The text alone, as long as it is: the caret and the anchor are kept within it, the undo
    // step and the scroll position stay.
    virtual void ReplaceText(const std::u16string& text);
    virtual bool IsWordChar(char32_t character) const;
    // The caret index for a point of the field (only x counts).
    virtual int32_t GetCharIndexAt(int x, int y);
    // Scrolls until the caret shows, by ten characters at a time when fast.
    virtual void ScrollToCaret(bool fast);

    const std::u16string& GetText() const { return mBuffer.GetText(); }
    int32_t GetCaret() const { return mBuffer.GetCaret(); }
    int32_t GetAnchor() const { return mBuffer.GetAnchor(); }
    int32_t GetScrollPosition() const { return mScrollPosition; }
    bool IsCaretShown() const { return mCaretShown; }
    bool HasSelection() const { return mBuffer.HasSelection(); }
    const ZKTextLayers& GetTextLayers() const { return mLayers; }

    Sexy::Color mHighlightBackground = Sexy::Color::Black;

private:
    // What a key did beyond the text itself.
    struct KeyOutcome {
        bool mDropSelection = true;
        bool mNewUndoStep = false;
    };

    bool DispatchCharacter(char32_t character, KeyOutcome& outcome);
    bool DispatchKey(int keyCode, bool control, bool shift, KeyOutcome& outcome);
    void TypeCharacter(char32_t character, KeyOutcome& outcome);
    void Copy() const;
    void Paste(KeyOutcome& outcome);
    ZKTextBuffer::WordTest WordChars() const;
    void PassToGrandparent(int keyCode);
    bool IsKeyDown(int keyCode) const;
    // Width of the text's first count characters in the normal font; 0 without one.
    int32_t PrefixWidth(int32_t count) const;
    bool HasGlyph(char32_t character) const;
    void RenderText();
    void RenderPass(const Sexy::Rect& clip, bool highlight);

    ZKTextBuffer mBuffer;
    ZKTextLayers mLayers;
    ZKTexture mTextures[2];
    ZKTextImage mTextImage;
    bool mCaretShown = false;
    bool mDoubleClickPending = false;
    int32_t mBlinkCounter = 0;
    int32_t mBlinkPeriod = 40;
    int32_t mScrollPosition = 0;
};
