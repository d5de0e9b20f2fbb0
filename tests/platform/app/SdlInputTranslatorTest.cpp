/*
 * Feeds hand-built SDL events to SdlInputTranslator and checks the InputEvents that come out, with
 * no window or event queue involved. The key code table calls the static ToVirtualKey directly;
 * the other tests fill an SDL_Event and pass it through the local Translate helper. Keyboard and
 * text results are then flattened by Describe into one string, so a single comparison checks the
 * kind, value, number and order of the events. Mouse and window results are compared field by
 * field.
 */
#include "platform/framework/SdlInputTranslator.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sexy;

namespace {

// A new translator and an empty list serve each call, so nothing a test sees can be left over from
// an earlier event.
std::vector<InputEvent> Translate(const SDL_Event& event)
{
    std::vector<InputEvent> out;
    SdlInputTranslator().Translate(event, out);
    return out;
}

// The event is zeroed first, so fields a test does not set, such as the repeat count, read as 0.
// With the default scancode the key has to be recognised from its keycode alone.
SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    return event;
}

// "K65" for a key-down, "U65" for a key-up, "C3" for a typed character.
std::string Describe(const std::vector<InputEvent>& events)
{
    // Each event adds a trailing space, which the expected strings must include; no events give an
    // empty string.
    std::string text;
    for (const InputEvent& event : events) {
        if (event.mType == InputEvent::KEY_DOWN)
            text += "K" + std::to_string(event.mKeyCode) + " ";
        else if (event.mType == InputEvent::KEY_UP)
            text += "U" + std::to_string(event.mKeyCode) + " ";
        else if (event.mType == InputEvent::KEY_CHAR)
            text += "C" + std::to_string(int(event.mChar)) + " ";
        else
            text += "? ";
    }
    return text;
}

TEST(SdlInputTranslator, KeysBecomeVirtualKeyCodes)
{
    const struct {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int expected;
    } cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65},           {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_0, SDL_SCANCODE_0, 48},           {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16}, {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},   {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},     {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},     {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_F1, SDL_SCANCODE_F1, 0x70},       {SDLK_F6, SDL_SCANCODE_F6, 0x75},
        {SDLK_F8, SDL_SCANCODE_F8, 0x77},       {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},     {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46}, {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 145},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0xDE},
        // A Cyrillic layout's letter on the key where A sits.
        {0x0444, SDL_SCANCODE_A, 65},
        {SDLK_F13, SDL_SCANCODE_F13, 0},
    };
    // Left and right modifiers share one code, and so do both Enter keys. A key without a code
    // gives 0, as F13 does here; in the next test its key-down yields no event at all.
    for (const auto& c : cases) {
        SCOPED_TRACE("SDL key " + std::to_string(c.sym));
        EXPECT_EQ(SdlInputTranslator::ToVirtualKey(c.sym, c.scancode), c.expected);
    }
}

TEST(SdlInputTranslator, KeyDownsMakeTheControlCharactersWindowsWouldSend)
{
    // A Ctrl character is the key code less 64: C is 67 and gives 3, V is 86 and gives 22. Ctrl+A
    // sends its key-down alone, so the rule does not cover every letter.
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        const char* expected;
    } cases[] = {
        {SDLK_BACKSPACE, KMOD_NONE, "K8 C8 "},
        {SDLK_RETURN, KMOD_NONE, "K13 C13 "},
        {SDLK_ESCAPE, KMOD_NONE, "K27 C27 "},
        {SDLK_c, KMOD_LCTRL, "K67 C3 "},
        {SDLK_v, KMOD_RCTRL, "K86 C22 "},
        {SDLK_x, KMOD_LCTRL, "K88 C24 "},
        {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, "K90 C26 "},
        // Plain letters come as text input; AltGr combinations are characters, not commands.
        {SDLK_c, KMOD_NONE, "K67 "},
        {SDLK_c, KMOD_LCTRL | KMOD_RALT, "K67 "},
        {SDLK_a, KMOD_LCTRL, "K65 "},
        {SDLK_F13, KMOD_NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Describe(Translate(Key(SDL_KEYDOWN, c.sym, SDL_SCANCODE_UNKNOWN, c.mod))), c.expected);
    }
    // The character belongs to the press; a release gives just the key-up.
    EXPECT_EQ(Describe(Translate(Key(SDL_KEYUP, SDLK_BACKSPACE))), "U8 ");
}

TEST(SdlInputTranslator, TypedTextGivesOneCharacterPerCodePoint)
{
    // Bytes C3 A9 decode to 0xE9, 233, and E2 82 AC to 0x20AC, 8364. Four bytes give one value
    // above 0xFFFF, not a surrogate pair. In the broken case the bracket, 40, must survive: the
    // bad lead byte may not swallow it.
    const struct {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"a", "C97 "},
        {"\xC3\xA9\xE2\x82\xAC", "C233 C8364 "},
        {"\xF0\x9F\x98\x80", "C128512 "},
        // A broken sequence shows as U+FFFD and the text goes on.
        {"\xC3(", "C65533 C40 "},
        {"\xFF", "C65533 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, c.utf8, sizeof event.text.text);
        EXPECT_EQ(Describe(Translate(event)), c.expected);
    }
}

TEST(SdlInputTranslator, MouseButtonsAndClicksFollowTheWindowsCodes)
{
    // SDL counts left, middle, right as 1, 2, 3, while the expected codes are 0, 2, 1. Clicks
    // alternate between single and double, so a third quick click counts as 1 and a fourth as 2.
    const struct {
        Uint8 button;
        Uint8 clicks;
        int expectedButton;
        int expectedClicks;
    } cases[] = {
        {SDL_BUTTON_LEFT, 1, 0, 1},  {SDL_BUTTON_LEFT, 2, 0, 2},   {SDL_BUTTON_LEFT, 3, 0, 1},
        {SDL_BUTTON_LEFT, 4, 0, 2},  {SDL_BUTTON_RIGHT, 1, 1, 1},  {SDL_BUTTON_MIDDLE, 2, 2, 2},
    };
    for (const auto& c : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = c.button;
        event.button.clicks = c.clicks;
        event.button.x = 300;
        event.button.y = 200;
        const auto out = Translate(event);
        // Ends the test here if the count is wrong, since the lines below index the first element.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].mType, InputEvent::MOUSE_DOWN);
        EXPECT_EQ(out[0].mButton, c.expectedButton);
        EXPECT_EQ(out[0].mClicks, c.expectedClicks);
        EXPECT_EQ(out[0].mX, 300);
        EXPECT_EQ(out[0].mY, 200);
    }
    // A side button has no code of its own and is dropped rather than reported as another button.
    SDL_Event side{};
    side.type = SDL_MOUSEBUTTONUP;
    side.button.button = SDL_BUTTON_X1;
    EXPECT_TRUE(Translate(side).empty());
}

TEST(SdlInputTranslator, WindowNewsBecomesFocusExitWheelAndClose)
{
    // Results are read with at(0), which throws when no event came out instead of reading past an
    // empty vector.
    auto windowEvent = [](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    };
    EXPECT_EQ(Translate(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)).at(0).mType, InputEvent::FOCUS_GAINED);
    EXPECT_EQ(Translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)).at(0).mType, InputEvent::FOCUS_LOST);
    EXPECT_EQ(Translate(windowEvent(SDL_WINDOWEVENT_LEAVE)).at(0).mType, InputEvent::MOUSE_EXIT);
    // The window's own close comes back as SDL_QUIT; taking both would ask twice.
    EXPECT_TRUE(Translate(windowEvent(SDL_WINDOWEVENT_CLOSE)).empty());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Translate(quit).at(0).mType, InputEvent::CLOSE_REQUEST);

    // A flipped wheel reports its sign reversed, so 2 has to come out as -2.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(Translate(wheel).at(0).mWheelDelta, -2);
}

} // namespace
