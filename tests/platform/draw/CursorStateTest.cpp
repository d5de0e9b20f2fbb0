/*
 * Checks when the system pointer is visible and when a cursor image is drawn, both of which hang
 * on the custom cursor switch. One test walks a table of switch, cursor and expected visibility;
 * the other draws a one-pixel image into a small picture and reads single pixels back.
 */
#include "platform/framework/CursorState.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"

#include <gtest/gtest.h>

using Sexy::CursorState;

TEST(CursorStateTest, SystemPointerShowsOnlyForTheArrowWithoutCustomCursors)
{
    struct Case {
        bool custom;
        int cursor;
        bool visible;
    };
    for (const Case& c : {Case{false, CursorState::CURSOR_POINTER, true},
                          Case{false, CursorState::CURSOR_NONE, false},
                          Case{false, CursorState::CURSOR_CUSTOM, false},
                          Case{true, CursorState::CURSOR_POINTER, false},
                          Case{false, 99, true}}) {
        CursorState state;
        state.EnableCustomCursors(c.custom);
        state.SetCursor(c.cursor);
        EXPECT_EQ(state.SystemPointerVisible(), c.visible) << c.custom << " " << c.cursor;
    }
}

TEST(CursorStateTest, DrawsTheCurrentCursorsImageOnlyWithCustomCursors)
{
    Sexy::MemoryImage screen(8, 8);
    Sexy::MemoryImage arrow(1, 1);
    arrow.Clear(0xFFFFFFFF);
    Sexy::Graphics g(&screen);
    CursorState state;
    state.SetCursor(CursorState::CURSOR_CUSTOM);
    state.SetCursorImage(CursorState::CURSOR_CUSTOM, &arrow);
    state.Draw(g, 3, 4);
    EXPECT_EQ(screen.GetPixel(3, 4), 0u);
    state.EnableCustomCursors(true);
    state.Draw(g, 3, 4);
    EXPECT_EQ(screen.GetPixel(3, 4), 0xFFFFFFFFu);
    // Taking the image away with custom cursors still on must draw nothing; (5, 5) is read because
    // (3, 4) already holds the arrow's white.
    state.SetCursorImage(CursorState::CURSOR_CUSTOM, nullptr);
    state.Draw(g, 5, 5);
    EXPECT_EQ(screen.GetPixel(5, 5), 0u);
}
