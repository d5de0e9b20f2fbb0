#pragma once

#include "platform/framework/InputEvent.h"

#include <vector>

union SDL_Event;

namespace Sexy {

// Turns SDL's events into the engine's input: keys become virtual-key codes, typed text one
// KeyChar per code point, and the control characters a Windows program would have been sent
// (Backspace 8, Enter 13, Escape 27, Ctrl+C 3, Ctrl+V 22, Ctrl+X 24, Ctrl+Z 26) are made from
// key-downs, since SDL's text input leaves them out.
class SdlInputTranslator {
public:
    // Appends what the event means to the engine; events it does not care about add nothing.
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out) const;

    // The virtual-key code of an SDL key (keycode first, the key's position when the layout
    // gives a symbol without a code); 0 when the key has none.
    static int ToVirtualKey(int sdlKeycode, int sdlScancode);
    // 0 left, 1 right, 2 middle; -1 for the other buttons.
    static int ToButton(int sdlButton);
    // SDL counts the clicks of a series; Windows reports every second one as a double click.
    static int ToClicks(int sdlClicks);

private:
    void TranslateKeyDown(const SDL_Event& event, std::vector<InputEvent>& out) const;
    static void AppendText(const char* utf8, std::vector<InputEvent>& out);
};

} // namespace Sexy
