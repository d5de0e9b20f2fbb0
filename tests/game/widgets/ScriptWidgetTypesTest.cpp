// What every script widget type shares, checked for each: its factory and type name, the
// common attributes, "update_fn" once per update (also when it resets its own widget) and a
// wrapper that goes quiet once its widget is gone.
#include "engine/ui/ZKCandyWidget.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::Repr;
using widget_test::RunScript;
using widget_test::WidgetOf;

namespace {

struct WidgetType {
    const char* factory;
    const char* typeName;
};

// Adding a row runs every test below for the new type. A typeName serves both as the expected
// Python type name and as the gtest name suffix, so it has to be unique and hold only letters,
// digits and underscores.
const WidgetType kTypes[] = {
    {"CreateText", "ZKPyText3"},       {"CreateEdit", "ZKPyEditWidget3"},
    {"CreateListbox", "ZKPyList3"},    {"CreateCheckbox", "ZKPyCheckBox3"},
    {"CreateSlider", "ZKPySlider3"},
};

class ScriptWidgetTypes : public ::testing::TestWithParam<WidgetType> {
protected:
    void SetUp() override
    {
        // The factory name is spliced into the script, so each type is built the same way: a plain
        // parent with w inside it. The names live in "__main__" and outlast a test, so each SetUp
        // replaces them.
        ASSERT_TRUE(RunScript(std::string("class Brother:\n"
                                          "    pass\n"
                                          "parent = engine.CreateWidget(Brother(), None)\n"
                                          "w = engine.") +
                              GetParam().factory + "(Brother(), parent)\n"
                                                   "parent.AddWidget(w, 'child')\n"));
        ASSERT_TRUE(widget_test::DefineAttributeError());
        mWidget = WidgetOf("w");
        ASSERT_NE(mWidget, nullptr);
    }
    // Some tests have already reset w or its parent by now. A dead wrapper answers None to Reset()
    // instead of raising, so the script still gets as far as the parent.
    void TearDown() override { RunScript("w.Reset()\nparent.Reset()\n"); }

    // Borrowed from the wrapper. After w.Reset() or parent.Reset() it must not be used; ask
    // WidgetOf("w") again, which then gives null.
    ZKCandyWidget* mWidget = nullptr;
};

TEST_P(ScriptWidgetTypes, NewWidgetsReadTheCommonDefaults)
{
    EXPECT_EQ(Repr("type(w).__name__"), std::string("'") + GetParam().typeName + "'");
    EXPECT_EQ(Repr("(w.x, w.y, w.width, w.height, w.visible, w.alpha, w.angle, w.hover, w.debug)"),
              "(0.0, 0.0, 0.0, 0.0, 0, 1.0, 0.0, 0, 0)");
    EXPECT_EQ(Repr("attribute_error('w.foo = 1')"),
              std::string("\"'") + GetParam().typeName + "' object has no attribute 'foo'\"");
    ASSERT_TRUE(RunScript("w.x = 10.5\nw.is_menu_root = 0\n"));
    EXPECT_EQ(Repr("w.x"), "10.5");
    // The script reads back 10.5 while the integer field holds only the whole part, 10.
    EXPECT_EQ(mWidget->mX, 10);
    // Writing 0 still leaves the native flag non-zero.
    EXPECT_NE(mWidget->mMenuRoot, 0);
}

TEST_P(ScriptWidgetTypes, UpdateFnRunsOncePerUpdateAndMayResetItsOwnWidget)
{
    ASSERT_TRUE(RunScript("steps = []\n"
                          "w.update_fn = lambda ms: steps.append(ms)\n"));
    mWidget->Update();
    mWidget->Update();
    EXPECT_EQ(Repr("steps"), "[0.0, 0.0]");
    ASSERT_TRUE(RunScript("del w.update_fn"));
    mWidget->Update();
    EXPECT_EQ(Repr("len(steps)"), "2");

    // The callback goes on after w.Reset(), so the 'reset' entry proves that the function reached
    // its end with its own widget already gone.
    ASSERT_TRUE(RunScript("def reset_self(ms):\n"
                          "    w.Reset()\n"
                          "    steps.append('reset')\n"
                          "w.update_fn = reset_self\n"));
    mWidget->Update();
    EXPECT_EQ(Repr("steps[-1]"), "'reset'");
    EXPECT_EQ(WidgetOf("w"), nullptr);
    EXPECT_EQ(WidgetOf("parent")->GetWidgets().size(), 0u);
    // The Python name w still refers to the wrapper, which answers None where a raised error would
    // give "<raised>".
    EXPECT_EQ(Repr("(w.x, w.Reset())"), "(None, None)");
}

TEST_P(ScriptWidgetTypes, AWidgetGoesWithItsParentAndItsWrapperGoesQuiet)
{
    // The write to the dead wrapper has to be ignored without an exception, or RunScript would
    // return false.
    ASSERT_TRUE(RunScript("parent.Reset()\nw.x = 3\n"));
    EXPECT_EQ(Repr("(w.x, w.Reset())"), "(None, None)");
}

INSTANTIATE_TEST_SUITE_P(EveryType, ScriptWidgetTypes, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.typeName); });

} // namespace
