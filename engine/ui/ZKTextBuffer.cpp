/*
 * Edits one State of text, caret and anchor in place, with positions counted in UTF-16 units. The
 * edits do not save undo themselves: the caller copies GetState before an edit and hands the copy
 * to SetUndo when the edit returns true. mTypingPosition links neighbouring keystrokes into one
 * step, and Undo exchanges the whole State, caret and anchor included.
 */
#include "engine/ui/ZKTextBuffer.h"

#include <algorithm>
#include <utility>

// Meaningful only while HasSelection is true: with caret 4 and anchor -1 the two ends come out as
// 0 and 4.
int32_t ZKTextBuffer::SelectionStart() const
{
    return std::clamp(std::min(mNow.mCaret, mNow.mAnchor), 0, int32_t(mNow.mText.size()));
}

int32_t ZKTextBuffer::SelectionEnd() const
{
    return std::clamp(std::max(mNow.mCaret, mNow.mAnchor), 0, int32_t(mNow.mText.size()));
}

std::u16string ZKTextBuffer::GetSelectedText() const
{
    return mNow.mText.substr(size_t(SelectionStart()), size_t(SelectionEnd() - SelectionStart()));
}

void ZKTextBuffer::Set(const std::u16string& text)
{
    mNow.mText = text;
    mNow.mCaret = int32_t(text.size());
    mNow.mAnchor = 0;
    mUndo = mNow;
    // After an empty text the first character typed at 0 starts no step (0 equals -1 + 1), and
    // Undo still returns to the empty state stored above.
    mTypingPosition = -1;
}

void ZKTextBuffer::Replace(const std::u16string& text)
{
    mNow.mText = text;
    const int32_t length = int32_t(text.size());
    mNow.mCaret = std::min(mNow.mCaret, length);
    mNow.mAnchor = std::min(mNow.mAnchor, length);
}

void ZKTextBuffer::CutTo(int32_t length)
{
    if (int32_t(mNow.mText.size()) <= length)
        return;
    mNow.mText.resize(size_t(length));
    mNow.mCaret = std::min(mNow.mCaret, length);
    if (mNow.mAnchor > length)
        mNow.mAnchor = length;
}

// Needs a selection, which Backspace and Delete check first: an anchor of -1 would count as 0 and
// the text before the caret would go.
bool ZKTextBuffer::RemoveSelection()
{
    const int32_t start = SelectionStart();
    mNow.mText.erase(size_t(start), size_t(SelectionEnd() - start));
    mNow.mCaret = start;
    mNow.mAnchor = -1;
    return true;
}

bool ZKTextBuffer::Backspace()
{
    if (mNow.mText.empty())
        return false;
    if (HasSelection())
        return RemoveSelection();
    if (mNow.mCaret > 0)
        mNow.mText.erase(size_t(mNow.mCaret - 1), 1);
    --mNow.mCaret;
    mNow.mAnchor = -1;
    const bool newStep = mNow.mCaret != mTypingPosition;
    // The place the next Backspace will reach. After typing at 5 the caret is 6; Backspace brings
    // it to 5, which matches, and 4 is kept for the one after.
    mTypingPosition = mNow.mCaret - 1;
    return newStep;
}

bool ZKTextBuffer::Delete()
{
    if (mNow.mText.empty())
        return false;
    if (HasSelection())
        return RemoveSelection();
    if (mNow.mCaret < int32_t(mNow.mText.size()))
        mNow.mText.erase(size_t(mNow.mCaret), 1);
    const bool newStep = mNow.mCaret != mTypingPosition;
    mTypingPosition = mNow.mCaret;
    return newStep;
}

bool ZKTextBuffer::Type(char16_t character, int32_t maxLength)
{
    bool newStep = false;
    if (HasSelection()) {
        const int32_t start = SelectionStart();
        mNow.mText.replace(size_t(start), size_t(SelectionEnd() - start), 1, character);
        mNow.mCaret = start + 1;
        newStep = true;
    } else if (int32_t(mNow.mText.size()) < maxLength) {
        // A character typed at 5 leaves the caret at 6, which is 5 + 1, so the next one joins its
        // step.
        newStep = mNow.mCaret != mTypingPosition + 1;
        mTypingPosition = mNow.mCaret;
        mNow.mText.insert(size_t(mNow.mCaret), 1, character);
        ++mNow.mCaret;
    }
    mNow.mAnchor = -1;
    return newStep;
}

bool ZKTextBuffer::Paste(const std::u16string& text, int32_t maxLength)
{
    if (mNow.mAnchor == -1) {
        // With maxLength 10 and 6 characters held, 3 more go in and 4 are refused. Replacing a
        // selection is not held to this limit.
        if (int32_t(mNow.mText.size() + text.size()) >= maxLength)
            return false;
        mNow.mText.insert(size_t(mNow.mCaret), text);
    } else {
        const int32_t start = SelectionStart();
        mNow.mText.replace(size_t(start), size_t(SelectionEnd() - start), text);
        mNow.mCaret = start;
        mNow.mAnchor = -1;
    }
    mNow.mCaret += int32_t(text.size());
    return true;
}

void ZKTextBuffer::Undo()
{
    mTypingPosition = -1;
    std::swap(mNow, mUndo);
}

void ZKTextBuffer::Left(bool byWord, bool extend, const WordTest& isWord)
{
    if (byWord)
        WordLeft(isWord);
    else if (extend || mNow.mAnchor == -1)
        --mNow.mCaret;
    else
        mNow.mCaret = std::min(mNow.mCaret, mNow.mAnchor);
}

void ZKTextBuffer::Right(bool byWord, bool extend, const WordTest& isWord)
{
    // After a word move the caret steps on as a plain move does.
    if (byWord)
        WordRight(isWord);
    if (extend || mNow.mAnchor == -1)
        ++mNow.mCaret;
    else
        mNow.mCaret = std::max(mNow.mCaret, mNow.mAnchor);
}

void ZKTextBuffer::WordLeft(const WordTest& isWord)
{
    int32_t& caret = mNow.mCaret;
    while (caret > 0 && !isWord(mNow.mText[size_t(caret - 1)]))
        --caret;
    while (caret > 0 && isWord(mNow.mText[size_t(caret - 1)]))
        --caret;
}

// Stops one short of the next word, and the plain step in Right completes the move: in "ab cd"
// from 0 it stops at 2, then Right gives 3.
void ZKTextBuffer::WordRight(const WordTest& isWord)
{
    int32_t& caret = mNow.mCaret;
    const int32_t last = int32_t(mNow.mText.size()) - 1;
    while (caret < last && isWord(mNow.mText[size_t(caret + 1)]))
        ++caret;
    while (caret < last && !isWord(mNow.mText[size_t(caret + 1)]))
        ++caret;
}

void ZKTextBuffer::SelectWord(const WordTest& isWord)
{
    const std::u16string& text = mNow.mText;
    const int32_t length = int32_t(text.size());
    int32_t& caret = mNow.mCaret;
    int32_t& anchor = mNow.mAnchor;
    if (caret >= length)
        return;
    anchor = caret;
    while (anchor > 0 && isWord(text[size_t(anchor - 1)]))
        --anchor;
    while (caret < length - 1 && isWord(text[size_t(caret + 1)]))
        ++caret;
    // The caret is still on the word's last character and must end behind it: in "ab cd" from 1
    // the anchor goes to 0, the caret to 2.
    if (caret < length)
        ++caret;
}
