/*
 * Builds input events by value, each factory filling in just the fields its type uses and leaving
 * the rest at the struct's defaults, so a reader must check mType before trusting any other field.
 */
#include "platform/framework/InputEvent.h"

namespace Sexy {

namespace {

InputEvent MouseEvent(InputEvent::Type type, int x, int y, int button, int clicks)
{
    InputEvent event;
    event.mType = type;
    event.mX = x;
    event.mY = y;
    event.mButton = button;
    event.mClicks = clicks;
    return event;
}

InputEvent KeyEvent(InputEvent::Type type, int keyCode)
{
    InputEvent event = InputEvent::Simple(type);
    event.mKeyCode = keyCode;
    return event;
}

} // namespace

InputEvent InputEvent::MouseMove(int x, int y)
{
    // A move carries 0 clicks, not the default 1, and its button 0 does not mean the left one.
    return MouseEvent(MOUSE_MOVE, x, y, 0, 0);
}

InputEvent InputEvent::MouseDown(int x, int y, int button, int clicks)
{
    return MouseEvent(MOUSE_DOWN, x, y, button, clicks);
}

InputEvent InputEvent::MouseUp(int x, int y, int button, int clicks)
{
    return MouseEvent(MOUSE_UP, x, y, button, clicks);
}

InputEvent InputEvent::MouseWheel(int delta)
{
    // No position is taken, so mX and mY stay 0 in a wheel event.
    InputEvent event = Simple(MOUSE_WHEEL);
    event.mWheelDelta = delta;
    return event;
}

InputEvent InputEvent::KeyDown(int keyCode)
{
    return KeyEvent(KEY_DOWN, keyCode);
}

InputEvent InputEvent::KeyUp(int keyCode)
{
    return KeyEvent(KEY_UP, keyCode);
}

InputEvent InputEvent::KeyChar(char32_t codePoint)
{
    InputEvent event = Simple(KEY_CHAR);
    event.mChar = codePoint;
    return event;
}

InputEvent InputEvent::Simple(Type type)
{
    InputEvent event;
    event.mType = type;
    return event;
}

} // namespace Sexy
