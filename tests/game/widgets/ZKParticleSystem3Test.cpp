// The script particle system "ZKPyParticleSystem3": made on a widget, tuned by writable
// attributes, stepped and drawn by its widget, and gone with its own "Reset" or its widget.
#include "game/app/ZKCandyWidget3.h"
#include "game/app/ZKParticleSystem3.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using widget_test::NativeOf;
using widget_test::Repr;
using widget_test::RunScript;

namespace {

// The system is made through its widget, and mSystem is taken from the widget's own list. Both
// pointers are plain: after "w.Reset()" neither may be used, and after "ps.Reset()" mSystem may
// not, so the tests that do this go on through the script or the widget.
class ScriptParticleSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunScript("class Brother:\n"
                              "    pass\n"
                              "w = engine.CreateWidget(Brother(), None)\n"
                              "ps = w.CreatePS('spark')\n"));
        ASSERT_TRUE(widget_test::DefineAttributeError());
        mWidget = NativeOf("w");
        ASSERT_NE(mWidget, nullptr);
        ASSERT_EQ(mWidget->GetParticleSystems().size(), 1u);
        mSystem = mWidget->GetParticleSystems()[0];
    }
    // This also runs after a test that has already reset "w", so a second reset must do no harm.
    void TearDown() override { RunScript("w.Reset()"); }

    ZKCandyWidget3* mWidget = nullptr;
    ZKParticleSystem3* mSystem = nullptr;
};

TEST_F(ScriptParticleSystem, StartsFromTheScriptDefaults)
{
    EXPECT_EQ(Repr("type(ps).__name__"), "'ZKPyParticleSystem3'");
    const ZKParticleSystemDesc& desc = mSystem->GetDesc();
    EXPECT_EQ(desc.image_id, "spark");
    EXPECT_EQ(desc.key_count, 2);
    // The default colours end at 1.01, just past a full life of 1.0.
    EXPECT_FLOAT_EQ(desc.keys[1].age, 1.01f);
    EXPECT_FLOAT_EQ(desc.born_speed, 30.0f);
    EXPECT_FLOAT_EQ(desc.pos_x, 800.0f);
    EXPECT_DOUBLE_EQ(desc.gravity_y, 20.0);
    EXPECT_EQ(desc.random_flags, 15);
    EXPECT_EQ(mSystem->GetLimit(), 30);
    // A new system gives off no particles until the script calls "Play".
    EXPECT_FALSE(mSystem->IsEmitting());
    EXPECT_EQ(mSystem->GetOwner(), mWidget);
}

TEST_F(ScriptParticleSystem, ParametersAreWriteOnlyAndTheTypeHasNoWidgetAttributes)
{
    // The writes cover four cases: a text for a number becomes -10000, a whole number is stored as
    // 3.0, a fraction is kept, and a flag is reduced to 0 or 1.
    ASSERT_TRUE(RunScript("ps.born_speed = 'fast'\n"
                          "ps.life_time = 3\n"
                          "ps.gravity_x = 1.5\n"
                          "ps.debug = 7\n"));
    EXPECT_FLOAT_EQ(mSystem->GetDesc().born_speed, -10000.0f);
    EXPECT_FLOAT_EQ(mSystem->GetDesc().life_time, 3.0f);
    EXPECT_DOUBLE_EQ(mSystem->GetDesc().gravity_x, 1.5);
    // The pool keeps the size it had when the system was made.
    EXPECT_EQ(mSystem->GetLimit(), 30);
    // "debug" can be read back, unlike the parameters, and the 7 written above reads as 1.
    EXPECT_EQ(Repr("ps.debug"), "1");
    EXPECT_EQ(Repr("attribute_error('ps.born_speed')"),
              "\"'ZKPyParticleSystem3' object has no attribute 'born_speed'\"");
    // "x" is refused for reading and for writing, since the system has no place of its own as a
    // widget has.
    EXPECT_EQ(Repr("attribute_error('ps.x')"), "\"'ZKPyParticleSystem3' object has no attribute 'x'\"");
    EXPECT_EQ(Repr("attribute_error('ps.x = 5')"),
              "\"'ZKPyParticleSystem3' object has no attribute 'x'\"");
}

TEST_F(ScriptParticleSystem, AgeColoursAreSortedAndTheLastEndsPastTheLife)
{
    // The later age is written first to show the sorting. Colours are alpha first, so [255, 0, 0,
    // 255] is opaque blue, and its age of 1.0 is stored as 1.01.
    ASSERT_TRUE(RunScript("ps.age_clr = {1.0: [255, 0, 0, 255], 0.0: [255, 255, 255, 255]}"));
    // A reference to the live description: the checks after later writes see the new values
    // without fetching it again.
    const ZKParticleSystemDesc& desc = mSystem->GetDesc();
    ASSERT_EQ(desc.key_count, 2);
    EXPECT_FLOAT_EQ(desc.keys[0].age, 0.0f);
    EXPECT_EQ(desc.keys[0].color.mRed, 255);
    EXPECT_FLOAT_EQ(desc.keys[1].age, 1.01f);
    EXPECT_EQ(desc.keys[1].color.mRed, 0);
    EXPECT_EQ(desc.keys[1].color.mBlue, 255);
    EXPECT_EQ(desc.keys[1].color.mAlpha, 255);

    // Not a dictionary: nothing changes and nothing is raised.
    EXPECT_EQ(Repr("attribute_error('ps.age_clr = [1, 2]')"), "'no error'");
    EXPECT_EQ(desc.key_count, 2);

    // Room for eight keys; the rest are dropped.
    ASSERT_TRUE(RunScript("ps.age_clr = dict((i / 10.0, [255, i, 0, 0]) for i in range(12))"));
    EXPECT_EQ(desc.key_count, 8);
    EXPECT_FLOAT_EQ(desc.keys[7].age, 1.01f);
    EXPECT_EQ(desc.keys[6].color.mRed, 6);
}

TEST_F(ScriptParticleSystem, MethodsTakeAnyArgumentsAndTheWidgetStepsItsSystems)
{
    widget_test::GameApp app;
    // "Play" ignores its extra arguments. "RemovePS" does not take the system off the widget: the
    // updates below still step it and call its "update_fn".
    ASSERT_TRUE(RunScript("calls = []\n"
                          "ps.update_fn = lambda dt: calls.append(dt)\n"
                          "assert ps.Play(1, 2, 3) is None\n"
                          "w.RemovePS(ps)\n"));
    EXPECT_TRUE(mSystem->IsEmitting());
    // One widget update is one step of the system, so 20 updates make 20 calls of "update_fn".
    for (int i = 0; i < 20; ++i)
        mWidget->Update();
    EXPECT_EQ(Repr("len(calls)"), "20");
    EXPECT_FALSE(mSystem->GetParticles().empty());
    // "ResetPS" drops the particles and stops the emission but keeps the system alive, so mSystem
    // can still be read here. "Reset" ends the system itself.
    ASSERT_TRUE(RunScript("assert ps.ResetPS('x') is None"));
    EXPECT_TRUE(mSystem->GetParticles().empty());
    EXPECT_FALSE(mSystem->IsEmitting());
}

TEST_F(ScriptParticleSystem, ResetLeavesTheWidgetAndASecondResetFindsNothing)
{
    // The second system is made first, so that one is left to count once "ps" has gone. The second
    // "Reset" and the "Play" on the dead system must raise nothing, or RunScript would fail.
    ASSERT_TRUE(RunScript("ps2 = w.CreatePS('spark')\n"
                          "ps.Reset()\n"
                          "ps.Reset()\n"
                          "ps.Play()\n"));
    ASSERT_EQ(mWidget->GetParticleSystems().size(), 1u);
    EXPECT_EQ(Repr("type(ps2).__name__"), "'ZKPyParticleSystem3'");
}

TEST_F(ScriptParticleSystem, TheWidgetTakesItsSystemsWithIt)
{
    // The script object "ps" outlives its native system. Calls and attribute writes on it are then
    // quiet, and a method answers None.
    ASSERT_TRUE(RunScript("w.Reset()\n"
                          "ps.Play()\n"
                          "ps.born_speed = 3\n"));
    EXPECT_EQ(Repr("ps.Stop()"), "None");
}

TEST_F(ScriptParticleSystem, BadArgumentsArePrintedAndAnsweredWithNone)
{
    // A name that is no text, or none at all, creates nothing: the widget still has its one
    // system.
    EXPECT_EQ(Repr("w.CreatePS(5)"), "None");
    EXPECT_EQ(Repr("w.CreatePS()"), "None");
    EXPECT_EQ(mWidget->GetParticleSystems().size(), 1u);
    // A particle system is not a widget, so neither the engine nor a widget takes it as a child.
    EXPECT_EQ(Repr("engine.AddWidget(ps, 'n')"), "None");
    EXPECT_EQ(Repr("w.AddWidget(ps, 'n')"), "None");
}

} // namespace
