/*
 * Declares cursors and fonts in XML and checks which declaration a name ends up with, and what a
 * name gives when nothing usable stands behind it. The cursor tests share a fixture that fills an
 * image registry first and then a cursor manager reading from it; they draw on small in-memory
 * screens and read pixels or image references back. The font test stands alone and shows the
 * opposite rule for repeated names.
 */
#include "MediaTestSupport.h"
#include "engine/media/ZKCursorManager.h"
#include "engine/media/ZKFont.h"
#include "engine/media/ZKImageRegistry.h"
#include "platform/framework/Font.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/os/DebugOutput.h"

#include <gtest/gtest.h>

namespace {

class CursorManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The images come first because a cursor is tied to its image when it is declared: a
        // cursor whose image id is unknown at that moment makes no mode.
        mRegistry.LoadFromXml(XmlRoot("<texture id='arrow' file='" + DrawFixture("sprite.png") + "'/>"
                                      "<texture id='hand' file='" + DrawFixture("anim.gif") + "'/>"
                                      "<texture id='broken' file='" + DrawFixture("notimage.png") + "'/>"));
        mPrevious = zk::os::SetDebugOutputSink([](std::string_view) {});
        mCursors.LoadFromXml(XmlRoot("<cursors mode='normal' image='arrow' hot_spot_x='-2' hot_spot_y='-3'/>"
                                     "<cursors mode='normal' image='hand'/>"
                                     "<cursors mode='broken' image='broken'/>"
                                     "<cursors mode='ghost' image='undeclared'/>"
                                     "<cursors image='hand'/>"));
    }
    // The sink is shared by the whole process, so the one found in SetUp goes back after each
    // test.
    void TearDown() override { zk::os::SetDebugOutputSink(mPrevious); }

    ZKImageRegistry mRegistry{nullptr};
    // Declared after the registry it points to, so it is also destroyed before it.
    ZKCursorManager mCursors{nullptr, &mRegistry};
    zk::os::DebugOutputSink mPrevious;
};

} // namespace

TEST_F(CursorManagerTest, FirstDeclarationOfAModeIsDrawnAtTheHotSpot)
{
    Sexy::MemoryImage screen(8, 8);
    Sexy::Graphics g(&screen);
    mCursors.SetCursor("normal");
    EXPECT_EQ(mCursors.GetCurrentMode(), "normal");
    mCursors.Draw(&g);
    // The hot spot is subtracted, so (-2, -3) moves the image's top left pixel from (0, 0) to (2,
    // 3).
    EXPECT_EQ(screen.GetPixel(2, 3), 0xFFFF0000u); // the arrow's red pixel, not the hand
}

TEST_F(CursorManagerTest, NoneAndUndeclaredModesLeaveNothingToDraw)
{
    mCursors.SetCursor("normal");
    mCursors.SetCursor("none");
    EXPECT_EQ(mCursors.GetCurrentMode(), "");
    // Makes a mode current again, so the empty name below can only come from asking for "ghost".
    mCursors.SetCursor("normal");
    mCursors.SetCursor("ghost"); // its image was never declared: no such mode
    EXPECT_EQ(mCursors.GetCurrentMode(), "");
}

TEST_F(CursorManagerTest, ModeWithAFailedImageIsCurrentButDrawsNothing)
{
    Sexy::MemoryImage screen(8, 8);
    Sexy::Graphics g(&screen);
    // Unlike "ghost", the image id here is declared and only its file fails to load, so the mode
    // exists and can become current.
    mCursors.SetCursor("broken");
    EXPECT_EQ(mCursors.GetCurrentMode(), "broken");
    mCursors.Draw(&g);
    EXPECT_EQ(screen.GetPixel(0, 0), 0u);
}

TEST_F(CursorManagerTest, DrawingOffKeepsTheModeAndOnDrawsAgain)
{
    Sexy::MemoryImage screen(8, 8);
    Sexy::Graphics g(&screen);
    mCursors.DisableDrawing();
    mCursors.SetCursor("normal");
    mCursors.Draw(&g);
    EXPECT_EQ(screen.GetPixel(2, 3), 0u);
    mCursors.EnableDrawing();
    mCursors.Draw(&g);
    EXPECT_EQ(screen.GetPixel(2, 3), 0xFFFF0000u);
}

TEST_F(CursorManagerTest, ClearReleasesTheImagesAndForgetsTheMode)
{
    // Looking the image up takes no reference, so the 1 below is the cursor manager's own.
    ZKImage arrow = mRegistry.Find("arrow", false);
    EXPECT_EQ(arrow.GetDesc()->GetReferences(), 1); // held from its declaration on
    mCursors.SetCursor("normal");
    mCursors.Clear();
    EXPECT_EQ(arrow.GetDesc()->GetReferences(), 0);
    EXPECT_EQ(mCursors.GetCurrentMode(), "");
    mCursors.SetCursor("normal"); // the entry stays, without an image: nothing changes
    EXPECT_EQ(mCursors.GetCurrentMode(), "");
}

TEST(FontRegistryTest, LaterDeclarationAnswersAndUnknownNamesGiveNull)
{
    ZKFont fonts;
    zk::os::DebugOutputSink previous = zk::os::SetDebugOutputSink([](std::string_view) {});
    // The repeated "title" is answered by its last declaration. The type is matched with its case,
    // so "system" makes no font where "System" would.
    fonts.LoadFromXml(XmlRoot("<font name='title' type='System' face='DejaVu Sans' size='10'/>"
                              "<font name='title' type='Image' face='" + DrawFixture("font.fnt") + "'/>"
                              "<font name='big' type='Image' face='" + DrawFixture("font.fnt") + "' scale='2'/>"
                              "<font name='odd' type='system' face='DejaVu Sans'/>"
                              "<font name='bad' type='Image' face='" + DrawFixture("bad_outside.fnt") + "'/>"));
    // Put back before the assertions, because a failing ASSERT leaves the test at once.
    zk::os::SetDebugOutputSink(previous);
    ASSERT_NE(fonts.GetFont("title"), nullptr);
    EXPECT_EQ(fonts.GetFont("title")->CharWidth(U'A'), 9); // the image font, scale 1
    ASSERT_NE(fonts.GetFont("big"), nullptr);
    // Scale 2 doubles the width of 9 measured above.
    EXPECT_EQ(fonts.GetFont("big")->CharWidth(U'A'), 18);
    EXPECT_EQ(fonts.GetFont("odd"), nullptr);
    EXPECT_EQ(fonts.GetFont("bad"), nullptr);
    EXPECT_EQ(fonts.GetFont("never"), nullptr);
}
