// The script list "ZKPyList3": its attribute table, its paging by the font's line height and
// the "update_pos" call after each new drawing of its lines.
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKFont.h"
#include "game/app/ZKList3.h"
#include "platform/framework/Font.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::Repr;
using widget_test::RunScript;

namespace {

// Every test starts from the same list "l": 120 by 100 pixels, no font, no lines. Its script
// object counts the "update_pos" calls, and mList is the native list behind the script name, for
// what scripts cannot read.
class ScriptList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font has to be registered before a test writes "l.font = 'body'", as an unknown name
        // leaves the layers without a font.
        ZKEngine::GetFontRegistry()->LoadFromXml(
            XmlRoot("<font name='body' type='System' face='DejaVu Sans' size='12'/>"));
        ASSERT_TRUE(RunScript("class Follower:\n"
                              "    def __init__(self):\n"
                              "        self.calls = 0\n"
                              "    def update_pos(self):\n"
                              "        self.calls += 1\n"
                              "follower = Follower()\n"
                              "l = engine.CreateListbox(follower, None)\n"
                              "l.width = 120\n"
                              "l.height = 100\n"));
        ASSERT_TRUE(widget_test::DefineAttributeError());
        mList = widget_test::NativeAs<ZKList3>("l");
        ASSERT_NE(mList, nullptr);
    }
    // TearDown runs before the fixture's members are destroyed, so the list is reset while mApp
    // still exists.
    void TearDown() override { RunScript("l.Reset()"); }

    // Calls the list's own Draw directly, so no update or input comes between two drawings and a
    // change in the call count is due to the list.
    void Draw()
    {
        mScreen.Create(200, 200);
        Sexy::Graphics g(&mScreen);
        mList->Draw(&g);
    }

    widget_test::GameApp mApp;
    ZKList3* mList = nullptr;
    Sexy::MemoryImage mScreen;
};

TEST_F(ScriptList, AttributeTable)
{
    EXPECT_EQ(Repr("type(l).__name__"), "'ZKPyList3'");
    EXPECT_EQ(Repr("(l.active_item, l.selected_item, l.page_pos, l.items_count)"), "(-1, 0, 0, 0)");
    // Without a line height no full line fits.
    EXPECT_EQ(Repr("l.page_max"), "0");
    // These names can be written but not read. A read raises the same AttributeError text as an
    // unknown name would.
    for (const char* name : {"font", "sel_color", "btn_up_norm", "img_check", "left_indent"})
        EXPECT_EQ(Repr("attribute_error('l." + std::string(name) + "')"),
                  "\"'ZKPyList3' object has no attribute '" + std::string(name) + "'\"");
    // The reverse case: the count can be read, but a write is refused.
    EXPECT_EQ(Repr("attribute_error('l.items_count = 3')"),
              "\"'ZKPyList3' object has no attribute 'items_count'\"");
    ASSERT_TRUE(RunScript("l.active_item = 2\nl.selected_item = 'x'\nl.page_pos = 3\n"
                          "l.btn_down_over = ('arrows', 16, 0, 16, 16)\n"
                          "l.btn_up_norm = 'not a description'\n"
                          "l.sel_color = [255, 1, 2, 3]\nl.left_indent = 4\n"));
    // A text given where a number belongs is stored as -10000 and raises no error.
    EXPECT_EQ(Repr("(l.active_item, l.selected_item, l.page_pos)"), "(2, -10000, 3)");
    // The button pictures share one array: "btn_up_norm" is entry 0 and "btn_down_over" entry 5. A
    // value that is no picture description leaves its entry without an image name.
    EXPECT_EQ(mList->mScrollTextures[5].mImageId, "arrows");
    EXPECT_EQ(mList->mScrollTextures[5].mU, 16);
    EXPECT_EQ(mList->mScrollTextures[0].mImageId, "");
    // Scripts give colours alpha first, Color takes alpha last: [255, 1, 2, 3] becomes Color(1, 2,
    // 3, 255).
    EXPECT_EQ(mList->mSelectionColor, Sexy::Color(1, 2, 3, 255));
    EXPECT_EQ(mList->mLeftIndent, 4);
}

TEST_F(ScriptList, PagingFollowsTheFontAndTheLineSpacing)
{
    ASSERT_TRUE(RunScript("l.font = 'body'\nl.text_color = [255, 200, 100, 50]\n"));
    const int height = GetFont("body")->GetHeight();
    ASSERT_GT(height, 0);
    // Only whole lines count, so the division drops the rest: a line height of 15 would give 100 /
    // 15 = 6 lines.
    EXPECT_EQ(Repr("l.page_max"), std::to_string(100 / height));
    EXPECT_EQ(mList->GetTextLayers().Get(1).mFont, GetFont("body"));
    EXPECT_EQ(mList->GetTextLayers().Get(1).mColor, Sexy::Color(200, 100, 50, 255));
    // The line spacing takes the place of the font's own height: 100 / 25 = 4 lines.
    ASSERT_TRUE(RunScript("l.line_spacing = 25\nl.text_color = [255, 0, 0, 0]\n"));
    EXPECT_EQ(Repr("l.page_max"), "4");
    // An unknown font takes the layers' font away but leaves the line height; a font name that
    // is no narrow text changes nothing.
    ASSERT_TRUE(RunScript("l.font = 'nope'"));
    EXPECT_EQ(mList->GetTextLayers().Get(2).mFont, nullptr);
    EXPECT_EQ(Repr("l.page_max"), "4");
    // The valid name comes first, so a font that is still there afterwards shows that the number 7
    // was ignored.
    ASSERT_TRUE(RunScript("l.font = 'body'\nl.font = 7\n"));
    EXPECT_NE(mList->GetTextLayers().Get(2).mFont, nullptr);
}

TEST_F(ScriptList, UpdatePosFollowsEachNewDrawingOfTheLines)
{
    ASSERT_TRUE(RunScript("l.font = 'body'\n"
                          "for line in ('tea', 'coffee', 'cake'):\n"
                          "    l.AddLine(line)\n"));
    EXPECT_EQ(Repr("(l.items_count, l.page_pos)"), "(3, 0)");
    // Three added lines and two drawings make one call: the lines are drawn anew once, and the
    // second Draw finds nothing changed.
    Draw();
    Draw();
    EXPECT_EQ(Repr("follower.calls"), "1");
    // A selection alone asks for no new drawing; the active line does.
    ASSERT_TRUE(RunScript("l.selected_item = 1"));
    Draw();
    EXPECT_EQ(Repr("follower.calls"), "1");
    ASSERT_TRUE(RunScript("l.active_item = 1"));
    Draw();
    EXPECT_EQ(Repr("follower.calls"), "2");
    // Clearing is a change to the lines too, so the next Draw makes the third call although no
    // line is left.
    ASSERT_TRUE(RunScript("l.Clear()"));
    Draw();
    EXPECT_EQ(Repr("(follower.calls, l.items_count)"), "(3, 0)");
}

TEST_F(ScriptList, AListWhoseScriptDoesNotFollowDrawsAsUsual)
{
    // Quiet has no "update_pos" method, and the list accepts it as its script object all the same.
    ASSERT_TRUE(RunScript("class Quiet:\n"
                          "    pass\n"
                          "q = engine.CreateListbox(Quiet(), None)\n"
                          "q.width = 50\nq.height = 50\nq.font = 'body'\nq.AddLine('tea')\n"));
    // A line that is not text is answered with None and not added, so the count stays 0.
    EXPECT_EQ(Repr("l.AddLine(5)"), "None");
    EXPECT_EQ(Repr("l.items_count"), "0");
    EXPECT_EQ(Repr("q.MakeScrollbar()"), "None");
    // TearDown resets only "l", so this second list is reset here.
    EXPECT_EQ(Repr("q.Reset()"), "None");
}

} // namespace
