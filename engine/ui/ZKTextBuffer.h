#pragma once
// The text of a one-line entry field with its caret, its selection anchor and one step of undo.
// It knows nothing of fonts or the screen: the field decides which characters may be typed and
// where the mouse puts the caret. The caret and the anchor are indices between characters; an
// anchor of -1 means no selection.
#include <cstdint>
#include <functional>
#include <string>

class ZKTextBuffer {
public:
    struct State {
        std::u16string mText;
        int32_t mCaret = 0;
        int32_t mAnchor = -1;
    };
    using WordTest = std::function<bool(char32_t)>;

    const std::u16string& GetText() const { return mNow.mText; }
    int32_t GetCaret() const { return mNow.mCaret; }
    int32_t GetAnchor() const { return mNow.mAnchor; }
    const State& GetState() const { return mNow; }
    bool HasSelection() const { return mNow.mAnchor != -1 && mNow.mAnchor != mNow.mCaret; }
    // The selection's ends, kept within the text even while the anchor lies beyond it.
    int32_t SelectionStart() const;
    int32_t SelectionEnd() const;
    std::u16string GetSelectedText() const;

    // As given: the caller keeps them within the text.
    void SetCaret(int32_t caret) { mNow.mCaret = caret; }
    void SetAnchor(int32_t anchor) { mNow.mAnchor = anchor; }

    // The whole new text selected, the caret at its end; undo starts from it, so it never brings
    // back what the field held before.
    void Set(const std::u16string& text);
    // The text alone: the caret and the anchor are kept within it, the undo step stays.
    void Replace(const std::u16string& text);
    // Cuts the text to the length, the caret and the anchor with it.
    void CutTo(int32_t length);

    // The edits. Each returns true when it starts a new undo step: a run of typing, or of
    // deleting, or typing followed by deleting, is one step.
    bool RemoveSelection();
    bool Backspace();
    bool Delete();
    // Replaces the selection with the character, or inserts it at the caret while the text is
    // shorter than maxLength.
    bool Type(char16_t character, int32_t maxLength);
    // Replaces the selection with the text, or inserts it at the caret when the result stays
    // shorter than maxLength; false when nothing changed.
    bool Paste(const std::u16string& text, int32_t maxLength);
    // What the text was before the edit that starts the next undo step.
    void SetUndo(const State& before) { mUndo = before; }
    // Swaps the text with its undo step, so a second undo brings the edit back.
    void Undo();

    // Caret moves; with extend the anchor stays where the selection began.
    void Left(bool byWord, bool extend, const WordTest& isWord);
    void Right(bool byWord, bool extend, const WordTest& isWord);
    // Selects the word around the caret.
    void SelectWord(const WordTest& isWord);

private:
    void WordLeft(const WordTest& isWord);
    void WordRight(const WordTest& isWord);

    State mNow;
    State mUndo{std::u16string(), 0, 0};
    // Where the last typed character went (or the last deletion happened), -1 for none.
    int32_t mTypingPosition = 0;
};
