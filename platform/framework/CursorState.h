#pragma once

#include <atomic>
#include <mutex>

namespace Sexy {

class Graphics;
class Image;

// The application's pointer: which cursor is selected, whether the game draws
// its own, and the images the framework draws for custom cursors. Setters are
// safe from any thread; the main thread reads the state when it draws a frame
// and when it tells the window whether to show the system pointer.
class CursorState {
public:
    enum CursorNumber { CURSOR_POINTER = 0, CURSOR_NONE = 11, CURSOR_CUSTOM = 12, NUM_CURSORS = 13 };

    void EnableCustomCursors(bool enabled) { mCustomEnabled = enabled; }
    bool CustomCursorsEnabled() const { return mCustomEnabled; }
    // Numbers outside 0..12 select the standard pointer.
    void SetCursor(int cursorNumber);
    int GetCursor() const { return mCursor; }
    // The image drawn for a cursor while custom cursors are on; null for none.
    // The image is not owned and must outlive its use here.
    void SetCursorImage(int cursorNumber, Image* image);
    Image* GetCursorImage(int cursorNumber) const;

    // The system pointer shows only while nobody draws one of their own and
    // the pointer is not switched off.
    bool SystemPointerVisible() const;
    // Draws the current cursor's image with its top-left corner at the mouse,
    // when custom cursors are on and that cursor has an image.
    void Draw(Graphics& g, int mouseX, int mouseY) const;

private:
    std::atomic<bool> mCustomEnabled{false};
    std::atomic<int> mCursor{CURSOR_POINTER};
    mutable std::mutex mImagesMutex;
    Image* mImages[NUM_CURSORS] = {};
};

} // namespace Sexy
