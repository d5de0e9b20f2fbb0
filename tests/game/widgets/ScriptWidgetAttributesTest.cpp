// The attribute table of the script widget type "ZKPyCandyWidget3" as scripts see it.
#include "engine/ui/ZKCandyWidget.h"
#include "game/app/ZKCandyWidget3.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::NativeOf;
using widget_test::Repr;
using widget_test::RunScript;

namespace {

// Gives each test a new widget w with the script object b behind it. The script names are globals
// of one interpreter, so SetUp defines them afresh and TearDown resets the native widget.
class ScriptWidgetAttributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunScript("class Brother:\n"
                        "    pass\n"
                        "b = Brother()\n"
                        "w = engine.CreateWidget(b, None)\n"
                        "def attribute_error(code):\n"
                        "    try:\n"
                        "        exec(code, globals())\n"
                        "    except AttributeError as e:\n"
                        "        return str(e)\n"
                        "    return 'no error'\n"));
    }
    void TearDown() override { RunScript("w.Reset()"); }
};

// A script expression and the exact repr it must give; comparing text tells the float 0.0 from the
// int 0.
struct ReadCase {
    const char* expression;
    const char* repr;
};

TEST_F(ScriptWidgetAttributes, NewWidgetReadsItsDefaults)
{
    const ReadCase cases[] = {
        {"type(w).__name__", "'ZKPyCandyWidget3'"},
        {"w.x", "0.0"},
        {"w.y", "0.0"},
        {"w.width", "0.0"},
        {"w.height", "0.0"},
        {"w.visible", "0"},
        {"w.allow_mouse", "0"},
        {"w.alpha", "1.0"},
        {"w.angle", "0.0"},
        {"w.hover", "0"},
        {"w.debug", "0"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(Repr(c.expression), c.repr) << c.expression;
}

TEST_F(ScriptWidgetAttributes, WriteOnlyNamesRaiseOnReadAndReadOnlyNamesOnWrite)
{
    // Other tests write many of these names, so they do exist; reading one still fails with the
    // message for an unknown name. Code that needs such a value must look at the native widget.
    const char* writeOnly[] = {"update_fn", "scale", "scale_x", "scale_y", "color", "is_mask",
                               "allow_solid_rect", "rotatepoint_x", "scalepoint_y",
                               "is_menu_root", "chart_val", "debug_needs"};
    for (const char* name : writeOnly)
        EXPECT_EQ(Repr("attribute_error('w." + std::string(name) + "')"),
                  "\"'ZKPyCandyWidget3' object has no attribute '" + std::string(name) + "'\"")
            << name;
    // 'hover' can be read but not written, and the refusal is the same as for 'foo', which is not
    // an attribute at all. Deleting an unknown name ends alike.
    EXPECT_EQ(Repr("attribute_error('w.hover = 1')"),
              "\"'ZKPyCandyWidget3' object has no attribute 'hover'\"");
    EXPECT_EQ(Repr("attribute_error('w.foo = 1')"),
              "\"'ZKPyCandyWidget3' object has no attribute 'foo'\"");
    EXPECT_EQ(Repr("attribute_error('del w.foo')"),
              "\"'ZKPyCandyWidget3' object has no attribute 'foo'\"");
    // No name falls back to the interpreter's generic lookup.
    EXPECT_EQ(Repr("attribute_error('w.__class__')"),
              "\"'ZKPyCandyWidget3' object has no attribute '__class__'\"");
}

TEST_F(ScriptWidgetAttributes, NumbersGoThroughTheScriptConversions)
{
    // Each expression builds a tuple whose elements run from left to right, so the write comes
    // before the read, and the index picks out the value read. All cases share one widget and run
    // in order, so later ones start from what earlier ones left.
    const ReadCase cases[] = {
        // Positions keep their fraction, in single precision.
        {"(setattr(w, 'x', 10.5), w.x)[1]", "10.5"},
        {"(setattr(w, 'x', 0.1), w.x)[1]", "0.10000000149011612"},
        // A size write goes through the engine's whole-number resize.
        {"(setattr(w, 'x', 10.5), setattr(w, 'width', 50), w.x, w.width)[2:]", "(10.0, 50.0)"},
        {"(setattr(w, 'width', 7.9), w.width)[1]", "7.0"},
        // A deletion or a value that is no number writes -10000.
        {"(delattr(w, 'alpha'), w.alpha)[1]", "-10000.0"},
        {"(setattr(w, 'angle', 'x'), w.angle)[1]", "-10000.0"},
        {"(setattr(w, 'debug', None), w.debug)[1]", "1"},
        {"(setattr(w, 'debug', 0.5), w.debug)[1]", "0"},
        {"(setattr(w, 'debug', 'yes'), w.debug)[1]", "1"},
        {"(setattr(w, 'visible', True), w.visible)[1]", "1"},
        {"(setattr(w, 'allow_mouse', 1), w.allow_mouse)[1]", "1"},
        {"(setattr(w, 'allow_mouse', 0), w.allow_mouse)[1]", "0"},
        // The colour's alpha is stored directly: 127 / 255 in single precision.
        {"(setattr(w, 'color', [0.5, 1, 0, 0]), w.alpha)[1]", "0.49803921580314636"},
    };
    // The width case shows why order counts: x is 10.5 until the size write, which turns it into
    // 10.0, and a width of 7.9 is cut to 7 rather than rounded.
    for (const ReadCase& c : cases)
        EXPECT_EQ(Repr(c.expression), c.repr) << c.expression;
}

TEST_F(ScriptWidgetAttributes, WritesReachTheNativeWidget)
{
    ASSERT_TRUE(RunScript("w.x = 10.5\nw.y = 3\nw.scale = 2\nw.scale_x = 3\nw.rotatepoint_x = 5\n"
                    "w.scalepoint_y = 6\nw.color = [1, 0.5, 0.25, 0]\nw.is_mask = 1\n"
                    "w.allow_solid_rect = 1\nw.is_menu_root = 0\n"));
    ZKCandyWidget3* widget = NativeOf("w");
    ASSERT_NE(widget, nullptr);
    // The native position is whole: the script's 10.5 arrives here as 10.
    EXPECT_EQ(widget->mX, 10);
    EXPECT_EQ(widget->mY, 3);
    // 'scale' sets both directions to 2, then 'scale_x' replaces only the horizontal one with 3.
    EXPECT_FLOAT_EQ(widget->mScaleX, 3.0f);
    EXPECT_FLOAT_EQ(widget->mScaleY, 2.0f);
    // rotatepoint_x and scalepoint_y land in the same native point, so the rotation and scale
    // names share one centre.
    EXPECT_EQ(widget->mScalePoint.x, 5);
    EXPECT_EQ(widget->mScalePoint.y, 6);
    // The list starts with alpha, so red is the second entry: 0.5 times 255 is 127.5, cut to 127
    // and divided by 255 again. Green goes from 0.25 to 63.75 and is cut to 63.
    EXPECT_FLOAT_EQ(widget->mColorR, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(widget->mColorG, 63.0f / 255.0f);
    EXPECT_FLOAT_EQ(widget->mColorB, 0.0f);
    EXPECT_TRUE(widget->mIsMask);
    EXPECT_TRUE(widget->mAllowSolidRect);
    // Every value marks a menu root, 0 included.
    EXPECT_EQ(widget->mMenuRoot, 1);
}

// Names are looked up by identity first; a name built at run time is the same name all the same.
TEST_F(ScriptWidgetAttributes, NamesBuiltAtRunTimeWriteTheSameAttributes)
{
    ASSERT_TRUE(RunScript("setattr(w, ''.join(['x']), 7.5)\nsetattr(w, 'de' + 'bug', 1)\n"
                          "setattr(w, 'scale' + '_y', 4)\n"));
    EXPECT_EQ(Repr("(w.x, w.debug)"), "(7.5, 1)");
    // 'scale_y' is checked on the native side because scripts cannot read it.
    EXPECT_FLOAT_EQ(NativeOf("w")->mScaleY, 4.0f);
    ASSERT_TRUE(widget_test::DefineAttributeError());
    EXPECT_EQ(Repr("attribute_error(\"setattr(w, 'no' + 'where', 1)\")"),
              "\"'ZKPyCandyWidget3' object has no attribute 'nowhere'\"");
}

TEST_F(ScriptWidgetAttributes, VisibleFollowsTheEngineParents)
{
    // The second argument of CreateWidget makes p the engine parent of c without any AddWidget
    // call.
    ASSERT_TRUE(RunScript("p = engine.CreateWidget(b, None)\n"
                    "c = engine.CreateWidget(b, p)\n"
                    "c.visible = 1\n"));
    // The child's own flag is already set, but p is still hidden, and the attribute answers for
    // the whole chain of parents.
    EXPECT_EQ(Repr("c.visible"), "0");
    ASSERT_TRUE(RunScript("p.visible = 1"));
    // Nothing was written to c in between: showing the parent is enough to change the child's
    // answer.
    EXPECT_EQ(Repr("c.visible"), "1");
    // Both were made by this test, and TearDown only resets w.
    RunScript("c.Reset()\np.Reset()");
}

} // namespace
