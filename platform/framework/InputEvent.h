#pragma once

namespace Sexy {

// One piece of player input or window news, as the presenters hand it to the application:
// positions in screen coordinates, keys as virtual-key codes, typed text one code point at a time.
struct InputEvent {
    enum Type {
        MOUSE_MOVE,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_WHEEL,
        MOUSE_EXIT,
        KEY_DOWN,
        KEY_UP,
        KEY_CHAR,
        FOCUS_GAINED,
        FOCUS_LOST,
        CLOSE_REQUEST,
    };

    Type mType = MOUSE_MOVE;
    int mX = 0;
    int mY = 0;
    // 0 left, 1 right, 2 middle.
    int mButton = 0;
    // 1, or 2 for a double click.
    int mClicks = 1;
    // Wheel notches, positive away from the player.
    int mWheelDelta = 0;
    int mKeyCode = 0;
    char32_t mChar = 0;

    static InputEvent MouseMove(int x, int y);
    static InputEvent MouseDown(int x, int y, int button, int clicks);
    static InputEvent MouseUp(int x, int y, int button, int clicks);
    static InputEvent MouseWheel(int delta);
    static InputEvent KeyDown(int keyCode);
    static InputEvent KeyUp(int keyCode);
    static InputEvent KeyChar(char32_t codePoint);
    static InputEvent Simple(Type type);
};

} // namespace Sexy
