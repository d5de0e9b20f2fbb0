// The script edit field "ZKPyEditWidget3": its text, styles and the "on_key_enter" call after
// every key-down it handles.
#include "engine/core/ZKEngine.h"
#include "engine/media/ZKFont.h"
#include "game/app/ZKBoard_Game3.h"
#include "game/app/ZKEditWidget3.h"
#include "game/app/ZKEngine3.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"
#include "platform/framework/WidgetManager.h"

#include <gtest/gtest.h>

using widget_test::Repr;
using widget_test::RunScript;

namespace {

class ScriptEditField : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the font that the style test names as 'body'.
        ZKEngine::GetFontRegistry()->LoadFromXml(
            XmlRoot("<font name='body' type='System' face='DejaVu Sans' size='12'/>"));
        // The listener records the name before it raises for 'ESCAPE', so a failing call still
        // leaves its entry in keys.
        ASSERT_TRUE(RunScript("class Listener:\n"
                              "    def __init__(self):\n"
                              "        self.keys = []\n"
                              "    def on_key_enter(self, name):\n"
                              "        self.keys.append(name)\n"
                              "        if name == 'ESCAPE':\n"
                              "            raise RuntimeError('escape')\n"
                              "listener = Listener()\n"
                              "e = engine.CreateEdit(listener, None)\n"
                              "e.width = 200\n"
                              "e.height = 30\n"));
        ASSERT_TRUE(widget_test::DefineAttributeError());
        mField = FieldOf("e");
        ASSERT_NE(mField, nullptr);
    }
    void TearDown() override { RunScript("e.Reset()"); }

    static ZKEditWidget3* FieldOf(const std::string& expression)
    {
        return widget_test::NativeAs<ZKEditWidget3>(expression);
    }

    // As a member, the application is made before SetUp and destroyed after TearDown, so e.Reset()
    // runs while it is still alive.
    widget_test::GameApp mApp;
    ZKEditWidget3* mField = nullptr;
};

TEST_F(ScriptEditField, AttributeTable)
{
    EXPECT_EQ(Repr("type(e).__name__"), "'ZKPyEditWidget3'");
    EXPECT_EQ(Repr("e.text"), "''");
    // Both attributes are write-only from the script; their effect is checked on the native field.
    for (const char* name : {"hilight_background", "styles"})
        EXPECT_EQ(Repr("attribute_error('e." + std::string(name) + "')"),
                  "\"'ZKPyEditWidget3' object has no attribute '" + std::string(name) + "'\"");
    EXPECT_EQ(Repr("attribute_error('e.foo = 1')"), "\"'ZKPyEditWidget3' object has no attribute 'foo'\"");
    // The script's list puts alpha first: [255, 10, 20, 30] becomes red 10, green 20, blue 30,
    // alpha 255.
    ASSERT_TRUE(RunScript("e.hilight_background = [255, 10, 20, 30]"));
    EXPECT_EQ(mField->mHighlightBackground, Sexy::Color(10, 20, 30, 255));
}

TEST_F(ScriptEditField, TextIsWrittenWholeUpToAZeroAndKeepsTheCaretInside)
{
    ASSERT_TRUE(RunScript("e.text = 'hello world abc'"));
    EXPECT_EQ(Repr("e.text"), "'hello world abc'");
    // The doubled backslash leaves the escape to Python, so the string really holds a zero
    // character, and the text ends before it.
    ASSERT_TRUE(RunScript("e.text = 'ab\\x00cd'"));
    EXPECT_EQ(Repr("e.text"), "'ab'");
    // Values that are not str are ignored without an exception: the script runs to its end and the
    // text stays 'ab'.
    ASSERT_TRUE(RunScript("e.text = b'bytes'\ne.text = 5\n"));
    EXPECT_EQ(Repr("e.text"), "'ab'");
    // Puts the caret at 9, past the end of the next text. That text is 5 characters but 8 bytes in
    // UTF-8, so the caret must be pulled back to 5, counted in characters.
    mField->SetText(u"abcdefghi", true);
    ASSERT_EQ(mField->GetCaret(), 9);
    ASSERT_TRUE(RunScript("e.text = 'Zoë ☕'"));
    EXPECT_EQ(mField->GetCaret(), 5);
    EXPECT_LE(mField->GetAnchor(), 5);
    EXPECT_EQ(Repr("e.text"), "'Zoë ☕'");
}

TEST_F(ScriptEditField, EveryKeyDownReachesOnKeyEnterAfterTheField)
{
    ASSERT_TRUE(RunScript("e.text = 'tea'"));
    // The codes are 13 for RETURN, 16 for SHIFT, 35 for END and 8 for BACK. The 'A' key-down
    // reports its name but inserts nothing, and END moves the caret behind the last letter, so
    // BACK turns 'tea' into 'te'.
    mField->KeyDown(13);
    mField->KeyDown(16);
    mField->KeyDown('A');
    mField->KeyDown(35);
    mField->KeyDown(8);
    EXPECT_EQ(Repr("listener.keys"), "['RETURN', 'SHIFT', 'A', 'END', 'BACK']");
    // The key was handled before the script heard of it.
    EXPECT_EQ(Repr("e.text"), "'te'");

    // A script error is printed and the field goes on; a brother without the method is skipped.
    mField->KeyDown(27);
    ASSERT_TRUE(RunScript("class Quiet:\n"
                          "    pass\n"
                          "q = engine.CreateEdit(Quiet(), None)\n"));
    ZKEditWidget3* quiet = FieldOf("q");
    ASSERT_NE(quiet, nullptr);
    quiet->KeyDown(13);
    // The last entry shows two things: ESCAPE was recorded although its call raised, and the
    // RETURN sent to the quiet field did not end up with this listener.
    EXPECT_EQ(Repr("listener.keys[-1]"), "'ESCAPE'");
    ASSERT_TRUE(RunScript("q.Reset()"));
}

TEST_F(ScriptEditField, ANormalStyleSetsTheNormalAndStrokeLayers)
{
    ASSERT_TRUE(RunScript("e.styles = {'normal': {'font': 'body'}}"));
    // A reference to the field's own layers, so the checks after the second styles write see the
    // new values through it.
    const ZKTextLayers& layers = mField->GetTextLayers();
    // One 'normal' entry fills both layers 1 and 2. Without a 'color' the plain and the hover
    // colour are opaque white, and layer 0 stays empty until a 'shadow' entry sets it.
    for (int32_t layer : {1, 2}) {
        EXPECT_NE(layers.Get(layer).mFont, nullptr) << layer;
        EXPECT_EQ(layers.Get(layer).mColor, Sexy::Color(255, 255, 255, 255)) << layer;
        EXPECT_EQ(layers.Get(layer).mHoverColor, Sexy::Color(255, 255, 255, 255)) << layer;
    }
    EXPECT_EQ(layers.Get(0).mFont, nullptr);
    // Alpha comes first here too, so [128, 0, 0, 0] is black at alpha 128. The 'normal' value of
    // the wrong type is skipped, which leaves the font set earlier on layer 2.
    ASSERT_TRUE(RunScript("e.styles = {'shadow': {'font': 'body', 'color': [128, 0, 0, 0]},\n"
                          "            'normal': 'not a dictionary'}\n"));
    EXPECT_NE(layers.Get(0).mFont, nullptr);
    EXPECT_EQ(layers.Get(0).mColor, Sexy::Color(0, 0, 0, 128));
    EXPECT_NE(layers.Get(2).mFont, nullptr);
}

TEST_F(ScriptEditField, MethodsAnswerNoneAndRefuseBadArguments)
{
    EXPECT_EQ(Repr("e.SetTexture('img', 0, 0, 10, 10, 0, 0, 0, 0)"), "None");
    // Five arguments instead of nine still give None; an exception would show as "<raised>".
    EXPECT_EQ(Repr("e.SetTexture('img', 0, 0, 10, 10)"), "None");
    EXPECT_EQ(Repr("e.GotFocus()"), "None");
    EXPECT_EQ(Repr("e.LostFocus()"), "None");
}

} // namespace

namespace {

TEST(ScriptEditFieldOnBoard, KeysReachTheScriptWhileTheFieldHasTheFocus)
{
    // Declared before the board so that the board is destroyed first.
    widget_test::GameApp app;
    auto board = std::make_unique<ZKBoard_Game3>();
    board->Resize(0, 0, 1024, 768);
    board->SetVisible(true);
    Sexy::WidgetManager* manager = app.Get().mWidgetManager;
    manager->AddWidget(board.get());
    // The first LostFocus() comes while the field is on no board and must not raise. GotFocus()
    // has to follow AddWidget(), since the field needs the board's widget manager to receive the
    // focus.
    ASSERT_TRUE(RunScript("class Listener:\n"
                          "    def __init__(self):\n"
                          "        self.keys = []\n"
                          "    def on_key_enter(self, name):\n"
                          "        self.keys.append(name)\n"
                          "listener = Listener()\n"
                          "f = engine.CreateEdit(listener, None)\n"
                          "f.width = 100\nf.height = 20\nf.visible = 1\n"
                          "f.LostFocus()\n"
                          "engine.AddWidget(f, 'name')\n"
                          "f.GotFocus()\n"));
    // The focus is on a child of the board, which is the field just added.
    EXPECT_EQ(manager->GetFocusWidget()->GetParent(), board.get());
    manager->KeyDown(13);
    ASSERT_TRUE(RunScript("f.LostFocus()"));
    // Giving up the focus hands it to the board, so the second RETURN goes there and the
    // listener's list keeps its single entry.
    EXPECT_EQ(manager->GetFocusWidget(), board.get());
    manager->KeyDown(13);
    EXPECT_EQ(Repr("listener.keys"), "['RETURN']");
    ASSERT_TRUE(RunScript("f.Reset()"));
    // The manager holds a plain pointer to the board, so the board is taken off before its
    // unique_ptr frees it.
    manager->RemoveWidget(board.get());
}

} // namespace
