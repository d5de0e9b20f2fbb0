/*
 * Holds the selected cursor and the custom images, and decides from them whether the system
 * pointer shows or an image is drawn.
 */
#include "platform/framework/CursorState.h"

#include "platform/framework/Graphics.h"

namespace Sexy {

void CursorState::SetCursor(int cursorNumber)
{
    // Replacing a bad number here keeps mCursor a valid index, which Draw relies on.
    mCursor = (cursorNumber >= 0 && cursorNumber < NUM_CURSORS) ? cursorNumber : CURSOR_POINTER;
}

void CursorState::SetCursorImage(int cursorNumber, Image* image)
{
    if (cursorNumber < 0 || cursorNumber >= NUM_CURSORS)
        return;
    std::lock_guard<std::mutex> lock(mImagesMutex);
    mImages[cursorNumber] = image;
}

Image* CursorState::GetCursorImage(int cursorNumber) const
{
    if (cursorNumber < 0 || cursorNumber >= NUM_CURSORS)
        return nullptr;
    std::lock_guard<std::mutex> lock(mImagesMutex);
    return mImages[cursorNumber];
}

bool CursorState::SystemPointerVisible() const
{
    // One read, so both comparisons see the same cursor.
    const int cursor = mCursor;
    return !mCustomEnabled && cursor != CURSOR_NONE && cursor != CURSOR_CUSTOM;
}

void CursorState::Draw(Graphics& g, int mouseX, int mouseY) const
{
    if (!mCustomEnabled)
        return;
    // Held through the draw, so SetCursorImage cannot return while the old image is being drawn.
    std::lock_guard<std::mutex> lock(mImagesMutex);
    if (Image* image = mImages[mCursor])
        g.DrawImage(image, mouseX, mouseY);
}

} // namespace Sexy
