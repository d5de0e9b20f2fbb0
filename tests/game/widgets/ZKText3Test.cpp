// The script label "ZKPyText3": its attribute table, its text layers from "styles" and the
// height its wrapped text needs.
#include "engine/core/ZKEngine.h"
#include "engine/core/ZKTextTable.h"
#include "engine/media/ZKFont.h"
#include "game/app/ZKText3.h"
#include "tests/engine/media/MediaTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::Repr;
using widget_test::RunScript;

namespace {

// Every test starts with a label 120 wide that has no font and no text. The text table holds one
// text that is short and one long enough to wrap at that width.
class ScriptText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZKEngine::GetFontRegistry()->LoadFromXml(
            XmlRoot("<font name='body' type='System' face='DejaVu Sans' size='12'/>"));
        // A label is set by its key in this table, not by the text itself, so the entries must
        // exist before a test writes "t.label".
        ZKEngine::GetLocTable()->SetText("short", u"Tea");
        ZKEngine::GetLocTable()->SetText("long", u"Tea and cake for every guest who waits "
                                                 u"at the counter of the little café");
        ASSERT_TRUE(RunScript("class Brother:\n"
                              "    pass\n"
                              "t = engine.CreateText(Brother(), None)\n"
                              "t.width = 120\n"));
        ASSERT_TRUE(widget_test::DefineAttributeError());
        mText = widget_test::NativeAs<ZKText3>("t");
        ASSERT_NE(mText, nullptr);
    }
    void TearDown() override { RunScript("t.Reset()"); }

    widget_test::GameApp mApp;
    ZKText3* mText = nullptr;
};

TEST_F(ScriptText, AttributeTable)
{
    EXPECT_EQ(Repr("type(t).__name__"), "'ZKPyText3'");
    // With neither a font nor a label there is nothing to measure, so the height is 0.
    EXPECT_EQ(Repr("t.text_height"), "0");
    EXPECT_EQ(Repr("t.allow_mouse"), "0");
    EXPECT_EQ(Repr("t.visible"), "0");
    // These attributes are for writing only. Reading one raises an error, even for a valid name
    // such as "label".
    for (const char* name : {"label", "line_spacing", "justify", "valign", "hoffset", "styles",
                             "update_fn"})
        EXPECT_EQ(Repr("attribute_error('t." + std::string(name) + "')"),
                  "\"'ZKPyText3' object has no attribute '" + std::string(name) + "'\"")
            << name;
    // The height is worked out from the text, so a script can read it but not set it.
    EXPECT_EQ(Repr("attribute_error('t.text_height = 3')"),
              "\"'ZKPyText3' object has no attribute 'text_height'\"");
    // Styles that are no dictionary are ignored without an error.
    EXPECT_EQ(Repr("attribute_error('t.styles = \"x\"')"), "'no error'");
    ASSERT_TRUE(RunScript("t.justify = 1\nt.valign = 0\nt.hoffset = 'x'\nt.allow_mouse = 1\n"));
    EXPECT_EQ(mText->mJustify, 1);
    EXPECT_EQ(mText->mValign, 0);
    // A text given for a number is stored as -10000.
    EXPECT_EQ(mText->mHOffset, -10000);
    EXPECT_EQ(Repr("t.allow_mouse"), "1");
}

TEST_F(ScriptText, StylesFillTheLayersAndDefaultToOpaqueWhite)
{
    // The entries go to fixed layers: "shadow" is 0, "stroke" 1 and "normal" 2. Colours are alpha
    // first in the script, so [128, 1, 2, 3] becomes Color(1, 2, 3, 128).
    ASSERT_TRUE(RunScript("t.styles = {'normal': {'font': 'body', 'color': [255, 255, 0, 0]},\n"
                          "            'shadow': {'font': 'body', 'dcolor': [128, 1, 2, 3]}}\n"));
    const ZKTextLayers& layers = mText->GetTextLayers();
    EXPECT_NE(layers.Get(2).mFont, nullptr);
    EXPECT_EQ(layers.Get(2).mColor, Sexy::Color(255, 0, 0, 255));
    // The entry names no "dcolor", so the layer gets opaque white; the shadow's missing "color"
    // does the same below.
    EXPECT_EQ(layers.Get(2).mDisabledColor, Sexy::Color(255, 255, 255, 255));
    EXPECT_EQ(layers.Get(1).mFont, nullptr); // no "stroke" entry: left as it was
    EXPECT_EQ(layers.Get(0).mColor, Sexy::Color(255, 255, 255, 255));
    EXPECT_EQ(layers.Get(0).mDisabledColor, Sexy::Color(1, 2, 3, 128));

    // An unknown font leaves the normal layer without one.
    ASSERT_TRUE(RunScript("t.styles = {'normal': {'font': 'nope'}}"));
    EXPECT_EQ(layers.Get(2).mFont, nullptr);
    ASSERT_TRUE(RunScript("t.label = 'short'"));
    // The label is a valid key, but the height is measured with the normal layer's font, and
    // without one it stays 0.
    EXPECT_EQ(Repr("t.text_height"), "0");
}

TEST_F(ScriptText, TextHeightFollowsTheLabelAtOnceAndTheLineSpacing)
{
    // The heights are read right after the writes, with no update or drawing between, so each
    // write must measure the text at once. The number 5 is no label and leaves the old one in
    // place, while an unknown key leaves no text and a height of 0.
    ASSERT_TRUE(RunScript("t.styles = {'normal': {'font': 'body'}}\n"
                          "t.label = 'short'\n"
                          "one = t.text_height\n"
                          "t.label = 'long'\n"
                          "many = t.text_height\n"
                          "t.line_spacing = 40\n"
                          "spaced = t.text_height\n"
                          "t.label = 5\n"
                          "same = t.text_height\n"
                          "t.label = 'no such key'\n"));
    // The heights are compared with one another and not with fixed pixel counts, which would
    // depend on the font's exact measures.
    EXPECT_EQ(Repr("one > 0"), "True");
    EXPECT_EQ(Repr("many > one"), "True");
    EXPECT_EQ(Repr("spaced > many"), "True");
    EXPECT_EQ(Repr("same == spaced"), "True");
    EXPECT_EQ(Repr("t.text_height"), "0");
}

TEST_F(ScriptText, ADeadLabelIsQuiet)
{
    // The second argument may be None or a widget such as "t"; the 5 below is refused. After its
    // reset the label takes writes and a second reset quietly, and its attributes read as None.
    ASSERT_TRUE(RunScript("t2 = engine.CreateText(Brother(), t)\n"
                          "t2.Reset()\n"
                          "t2.label = 'short'\n"
                          "t2.Reset()\n"));
    EXPECT_EQ(Repr("t2.text_height"), "None");
    EXPECT_EQ(Repr("engine.CreateText(1)"), "None");
    EXPECT_EQ(Repr("engine.CreateText(Brother(), 5)"), "None");
}

} // namespace
