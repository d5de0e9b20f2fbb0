/*
 * Turns one SDL event at a time into zero or more InputEvents appended to the caller's list,
 * keeping no state between calls. Keys are named by Windows virtual-key codes: ToVirtualKey tries
 * letters and digits, then the keycode table, then the key's place on the board, and a key that
 * none of them knows produces nothing. Typed characters come from SDL's text events, except for a
 * few control characters that are made from the key-down itself.
 */
#include "platform/framework/SdlInputTranslator.h"

#include "platform/os/TextEncoding.h"
#include "platform/os/VirtualKeys.h"

#include <SDL.h>

#include <unordered_map>

namespace Sexy {

namespace {

using namespace zk::os;

// Built at the first call and shared afterwards. Left and right Shift, Control and Alt fold into
// one code each, and so do both Enter keys, so receivers cannot tell them apart.
const std::unordered_map<int, int>& KeycodeTable()
{
    static const std::unordered_map<int, int> table = {
        {SDLK_BACKSPACE, VK_BACK},      {SDLK_TAB, VK_TAB},           {SDLK_CLEAR, VK_CLEAR},
        {SDLK_RETURN, VK_RETURN},       {SDLK_KP_ENTER, VK_RETURN},   {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, VK_SHIFT},        {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},
        {SDLK_LALT, VK_MENU},           {SDLK_RALT, VK_MENU},         {SDLK_PAUSE, VK_PAUSE},
        {SDLK_CAPSLOCK, VK_CAPITAL},    {SDLK_ESCAPE, VK_ESCAPE},     {SDLK_SPACE, VK_SPACE},
        {SDLK_PAGEUP, VK_PRIOR},        {SDLK_PAGEDOWN, VK_NEXT},     {SDLK_END, VK_END},
        {SDLK_HOME, VK_HOME},           {SDLK_LEFT, VK_LEFT},         {SDLK_UP, VK_UP},
        {SDLK_RIGHT, VK_RIGHT},         {SDLK_DOWN, VK_DOWN},         {SDLK_SELECT, VK_SELECT},
        {SDLK_EXECUTE, VK_EXECUTE},     {SDLK_PRINTSCREEN, VK_SNAPSHOT},
        {SDLK_INSERT, VK_INSERT},       {SDLK_DELETE, VK_DELETE},     {SDLK_HELP, VK_HELP},
        {SDLK_LGUI, VK_LWIN},           {SDLK_RGUI, VK_RWIN},         {SDLK_APPLICATION, VK_APPS},
        {SDLK_KP_0, VK_NUMPAD0},        {SDLK_KP_1, VK_NUMPAD1},      {SDLK_KP_2, VK_NUMPAD2},
        {SDLK_KP_3, VK_NUMPAD3},        {SDLK_KP_4, VK_NUMPAD4},      {SDLK_KP_5, VK_NUMPAD5},
        {SDLK_KP_6, VK_NUMPAD6},        {SDLK_KP_7, VK_NUMPAD7},      {SDLK_KP_8, VK_NUMPAD8},
        {SDLK_KP_9, VK_NUMPAD9},        {SDLK_KP_MULTIPLY, VK_MULTIPLY},
        {SDLK_KP_PLUS, VK_ADD},         {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PERIOD, VK_DECIMAL},
        {SDLK_KP_DIVIDE, VK_DIVIDE},    {SDLK_F1, VK_F1},             {SDLK_F2, VK_F2},
        {SDLK_F3, VK_F3},               {SDLK_F4, VK_F4},             {SDLK_F5, VK_F5},
        {SDLK_F6, VK_F6},               {SDLK_F7, VK_F7},             {SDLK_F8, VK_F8},
        {SDLK_F9, VK_F9},               {SDLK_F10, VK_F10},           {SDLK_F11, VK_F11},
        {SDLK_F12, VK_F12},             {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDLK_SCROLLLOCK, VK_SCROLL},   {SDLK_SEMICOLON, VK_OEM_1},   {SDLK_EQUALS, VK_OEM_PLUS},
        {SDLK_COMMA, VK_OEM_COMMA},     {SDLK_MINUS, VK_OEM_MINUS},   {SDLK_PERIOD, VK_OEM_PERIOD},
        {SDLK_SLASH, VK_OEM_2},         {SDLK_BACKQUOTE, VK_OEM_3},   {SDLK_LEFTBRACKET, VK_OEM_4},
        {SDLK_BACKSLASH, VK_OEM_5},     {SDLK_RIGHTBRACKET, VK_OEM_6},
        {SDLK_QUOTE, VK_OEM_7},
    };
    return table;
}

// SDL names letter keys by their lower-case character and both ranges run without gaps, so an
// offset is enough: SDLK_c is 2 past SDLK_a and gives VK_A + 2.
int LetterOrDigit(int sdlKeycode)
{
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z)
        return VK_A + (sdlKeycode - SDLK_a);
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)
        return VK_0 + (sdlKeycode - SDLK_0);
    return 0;
}

// Layouts whose letters are not Latin still have keys in the places of A to Z and 0 to 9.
int FromScancode(int sdlScancode)
{
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return VK_A + (sdlScancode - SDL_SCANCODE_A);
    // SDL's scancodes run from 1 to 9 and then 0, so 0 needs its own case; SDL_SCANCODE_3 gives
    // VK_0 + 1 + 2.
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
        return VK_0 + 1 + (sdlScancode - SDL_SCANCODE_1);
    if (sdlScancode == SDL_SCANCODE_0)
        return VK_0;
    return 0;
}

// The control character Windows sends after a key-down, or 0.
char32_t ControlCharacter(int virtualKey, Uint16 modifiers)
{
    // SDL's text events do not carry these three, so they are made here, whatever modifiers are
    // held.
    switch (virtualKey) {
    case VK_BACK:
        return 8;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    // Alt rules the shortcut out, since Windows reports AltGr as Control with Alt, and AltGr types
    // ordinary characters.
    const bool control = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
    if (!control)
        return 0;
    // The codes are the letters' places in the alphabet: C is 3, V is 22. The cases rely on the
    // virtual-key codes of letters being upper-case ASCII.
    switch (virtualKey) {
    case 'C':
        return 3;
    case 'V':
        return 22;
    case 'X':
        return 24;
    case 'Z':
        return 26;
    default:
        return 0;
    }
}

} // namespace

void SdlInputTranslator::Translate(const SDL_Event& event, std::vector<InputEvent>& out) const
{
    switch (event.type) {
    case SDL_KEYDOWN:
        TranslateKeyDown(event, out);
        break;
    case SDL_KEYUP: {
        const int key = ToVirtualKey(event.key.keysym.sym, event.key.keysym.scancode);
        if (key != 0)
            out.push_back(InputEvent::KeyUp(key));
        break;
    }
    case SDL_TEXTINPUT:
        AppendText(event.text.text, out);
        break;
    case SDL_MOUSEMOTION:
        out.push_back(InputEvent::MouseMove(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = ToButton(event.button.button);
        if (button < 0)
            break;
        const int clicks = ToClicks(event.button.clicks);
        const int x = event.button.x;
        const int y = event.button.y;
        out.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(x, y, button, clicks)
                                                        : InputEvent::MouseUp(x, y, button, clicks));
        break;
    }
    case SDL_MOUSEWHEEL: {
        int delta = event.wheel.y;
        // A flipped wheel reports reversed values, so the sign is turned back.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            delta = -delta;
        // Purely sideways scrolling leaves y at 0 and sends nothing.
        if (delta != 0)
            out.push_back(InputEvent::MouseWheel(delta));
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            out.push_back(InputEvent::Simple(InputEvent::FOCUS_GAINED));
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            out.push_back(InputEvent::Simple(InputEvent::FOCUS_LOST));
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE)
            out.push_back(InputEvent::Simple(InputEvent::MOUSE_EXIT));
        break;
    case SDL_QUIT:
        // SDL turns a close of the (only) window and a termination signal into this one event,
        // so each request arrives once.
        out.push_back(InputEvent::Simple(InputEvent::CLOSE_REQUEST));
        break;
    default:
        break;
    }
}

int SdlInputTranslator::ToVirtualKey(int sdlKeycode, int sdlScancode)
{
    // The order matters: the layout's own letter wins over the key's place, so on a French
    // keyboard the key marked A gives VK_A though it sits where a US board has Q. A Cyrillic
    // letter matches neither of the first two steps and falls back to its place.
    if (int key = LetterOrDigit(sdlKeycode))
        return key;
    const auto& table = KeycodeTable();
    const auto found = table.find(sdlKeycode);
    if (found != table.end())
        return found->second;
    return FromScancode(sdlScancode);
}

// SDL counts left, middle and right as 1, 2 and 3; here right comes before middle. Other buttons,
// such as the side ones, give -1, and Translate drops them.
int SdlInputTranslator::ToButton(int sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// SDL keeps counting quick clicks, so they are paired: 1, 2, 3, 4 become 1, 2, 1, 2, which makes
// the fourth click a second double click. A count of 0 is taken as single.
int SdlInputTranslator::ToClicks(int sdlClicks)
{
    return sdlClicks > 0 && sdlClicks % 2 == 0 ? 2 : 1;
}

void SdlInputTranslator::TranslateKeyDown(const SDL_Event& event, std::vector<InputEvent>& out) const
{
    const int key = ToVirtualKey(event.key.keysym.sym, event.key.keysym.scancode);
    if (key == 0)
        return;
    // SDL's repeats of a held key are not filtered, so each one adds another KeyDown, followed by
    // its control character if it has one.
    out.push_back(InputEvent::KeyDown(key));
    if (char32_t control = ControlCharacter(key, event.key.keysym.mod))
        out.push_back(InputEvent::KeyChar(control));
}

void SdlInputTranslator::AppendText(const char* utf8, std::vector<InputEvent>& out)
{
    // Through UTF-16, which already turns broken sequences into U+FFFD; pairs become one
    // code point again.
    const std::u16string units = zk::os::Utf8ToUtf16(utf8);
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t codePoint = units[i];
        const bool pair = codePoint >= 0xD800 && codePoint < 0xDC00 && i + 1 < units.size() &&
                          units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        if (pair) {
            // Each half carries 10 bits of the value above 0x10000: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600. The extra step of i keeps the low half from being sent
            // again.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(InputEvent::KeyChar(codePoint));
    }
}

} // namespace Sexy
