// Script widgets and their wrappers: the per-update callback with its escape-menu rule, adding
// and removing children, and wrappers that outlive their native widget.
#include "engine/level/ZKGameTime.h"
#include "engine/ui/ZKCandyWidget.h"
#include "game/app/ZKCandyWidget3.h"
#include "game/app/ZKEngine3.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/game/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using script_test::CapturedStderr;
using widget_test::NativeOf;
using widget_test::Repr;
using widget_test::RunScript;

namespace {

// Gives each test a widget w whose update callback appends its argument to b.calls, so the list
// shows how often the callback ran and with which values.
class ScriptWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The step is a global that the callbacks receive as milliseconds, so it is set here and
        // put back to zero in TearDown.
        gBoardFrameSeconds = 0.01f;
        ASSERT_TRUE(RunScript("class Brother:\n"
                        "    def __init__(self):\n"
                        "        self.calls = []\n"
                        "    def record(self, ms):\n"
                        "        self.calls.append(ms)\n"
                        "b = Brother()\n"
                        "w = engine.CreateWidget(b, None)\n"
                        "w.update_fn = b.record\n"));
        // The native pointer is valid only until w is reset; tests that reset w must not use it
        // afterwards.
        mWidget = NativeOf("w");
        ASSERT_NE(mWidget, nullptr);
    }
    void TearDown() override
    {
        gBoardFrameSeconds = 0.0f;
        RunScript("w.Reset()");
    }

    ZKCandyWidget3* mWidget = nullptr;
};

TEST_F(ScriptWidgets, UpdateFnGetsTheBoardStepInMilliseconds)
{
    mWidget->Update();
    // A step of zero does not suppress the callback; it is called with 0.0.
    gBoardFrameSeconds = 0.0f;
    mWidget->Update();
    // The board's single-precision 0.01 s, times 1000.
    EXPECT_EQ(Repr("b.calls"), "[9.999999776482582, 0.0]");
}

TEST_F(ScriptWidgets, UpdateFnSetToNoneOrDeletedIsNoLongerCalled)
{
    RunScript("w.update_fn = None");
    mWidget->Update();
    // Setting the callback again first makes sure that the deletion, not the earlier None, is what
    // silences it.
    RunScript("w.update_fn = b.record\ndel w.update_fn");
    mWidget->Update();
    EXPECT_EQ(Repr("b.calls"), "[]");
}

TEST_F(ScriptWidgets, AnUpdateFnThatCannotBeCalledIsKeptAndNeverCalled)
{
    CapturedStderr err;
    RunScript("w.update_fn = 5");
    mWidget->Update();
    EXPECT_EQ(err.Text(), "");
    // The int stays stored as it is, and the update passes over it without printing an error.
    EXPECT_EQ(mWidget->mUpdateFn.GetType(), kPyTypeInt);
}

TEST_F(ScriptWidgets, ARaisingUpdateFnIsPrintedAndTheUpdateGoesOn)
{
    RunScript("def fail(ms):\n    raise RuntimeError('spilt coffee')\nw.update_fn = fail\n");
    CapturedStderr err;
    // Two updates in a row show that an exception does not stop the widget from being updated
    // again.
    mWidget->Update();
    mWidget->Update();
    EXPECT_NE(err.Text().find("spilt coffee"), std::string::npos);
    EXPECT_EQ(Repr("w.x"), "0.0");
}

TEST_F(ScriptWidgets, EscapeMenuLeavesOnlyMenuRootsAndTheirChildrenCalled)
{
    widget_test::GameApp app;
    // Writing 0 to is_menu_root still marks the root, since any value does. The inner widget has
    // no mark of its own and counts only through its parent.
    RunScript("root = engine.CreateWidget(b, None)\n"
        "root.is_menu_root = 0\n"
        "inner = engine.CreateWidget(b, None)\n"
        "root.AddWidget(inner, 'inner')\n"
        "menu_calls = []\n"
        "inner.update_fn = menu_calls.append\n"
        "engine.esc_menu_active = 1\n");
    EXPECT_EQ(Repr("engine.esc_menu_active"), "1");
    // Both widgets are updated while the menu is open, but only the one below the menu root may
    // have its callback run.
    mWidget->Update();
    NativeOf("inner")->Update();
    EXPECT_EQ(Repr("b.calls"), "[]");
    EXPECT_EQ(Repr("menu_calls"), "[9.999999776482582]");

    RunScript("engine.esc_menu_active = 0");
    // With the flag cleared the same widget is called again; the update skipped earlier is not
    // made up for, so there is one entry.
    mWidget->Update();
    EXPECT_EQ(Repr("b.calls"), "[9.999999776482582]");
    RunScript("root.Reset()");
}

TEST_F(ScriptWidgets, EscapeMenuFlagTakesAnyValueThatIsNoNumberAsSet)
{
    widget_test::GameApp app;
    const struct {
        // Numbers are cut to whole ones before the test for zero, so 0.5 gives 0 while 2 gives 1.
        const char* value;
        int flag;
    } cases[] = {{"0", 0}, {"2", 1}, {"'x'", 1}, {"None", 1}, {"0.5", 0}};
    for (const auto& c : cases) {
        RunScript(std::string("engine.esc_menu_active = ") + c.value);
        EXPECT_EQ(app.Get().mEscMenuActive.load(), c.flag) << c.value;
    }
    // The tests after this one expect the menu to be closed.
    app.Get().mEscMenuActive = 0;
}

TEST_F(ScriptWidgets, ResetLeavesAQuietWrapper)
{
    CapturedStderr err;
    // Every use after the first Reset goes to a wrapper without a native widget: a second Reset, a
    // read, two method calls and a write. None of them may raise, or the script would not
    // complete.
    ASSERT_TRUE(RunScript("w.Reset()\n"
                    "dead = (w.Reset(), w.x, w.AddWidget(w, 'self'), w.SetTexture('a', 0, 0, 1, 1, 0, 1, 1, 0))\n"
                    "w.alpha = 0.5\n"));
    EXPECT_EQ(Repr("dead"), "(None, None, None, None)");
    const std::string text = err.Text();
    EXPECT_NE(text.find("this ZKPyCandyWidget3 was reset: 'x' reads as None"), std::string::npos);
    EXPECT_NE(text.find("was reset: SetTexture does nothing"), std::string::npos);
    EXPECT_NE(text.find("was reset: 'alpha' is not written"), std::string::npos);
    // The type's name does not depend on the native widget, so it still reads normally.
    EXPECT_EQ(Repr("type(w).__name__"), "'ZKPyCandyWidget3'");
    EXPECT_EQ(NativeOf("w"), nullptr);
}

TEST_F(ScriptWidgets, ChildrenOfADestroyedParentLeaveQuietWrappers)
{
    // AddWidget makes w the owner of c, so destroying w destroys the child as well.
    RunScript("c = engine.CreateWidget(b, None)\nw.AddWidget(c, 'child')\n");
    EXPECT_EQ(NativeOf("c")->GetParentWidget(), mWidget);
    RunScript("w.Reset()");
    // The wrapper c was never reset by the script, yet it behaves as if it had been.
    EXPECT_EQ(Repr("(c.x, c.Reset())"), "(None, None)");
}

TEST_F(ScriptWidgets, AWidgetOutlivesTheParentItWasOnlyMadeFor)
{
    // Here w is only the engine parent named at creation, which affects visibility but does not
    // make it the owner of c.
    RunScript("c = engine.CreateWidget(b, w)\nc.visible = 1\nw.visible = 1\n");
    EXPECT_EQ(Repr("c.visible"), "1");
    RunScript("w.Reset()");
    // The link has to be cleared when w dies, or c would point to a destroyed widget the next time
    // its visibility is read.
    EXPECT_EQ(NativeOf("c")->GetParentWidget(), nullptr);
    // With no parent left, the child's own flag alone decides.
    EXPECT_EQ(Repr("(c.visible, c.Reset())"), "(1, None)");
}

TEST_F(ScriptWidgets, ResetOfAnAttachedChildDetachesItFirst)
{
    RunScript("c = engine.CreateWidget(b, None)\nw.AddWidget(c, 'child')\n");
    ASSERT_EQ(mWidget->GetWidgets().size(), 1u);
    // The parent's list must lose its entry before the child is destroyed, otherwise the parent's
    // next update would visit a dead widget.
    RunScript("c.Reset()");
    EXPECT_TRUE(mWidget->GetWidgets().empty());
    mWidget->Update();
}

TEST_F(ScriptWidgets, AWidgetResetByItsOwnCallbackGoesAfterTheUpdate)
{
    // The callback resets the widget whose update is still running and then writes to it; the
    // native object has to last until that update returns.
    RunScript("c = engine.CreateWidget(b, None)\n"
        "w.AddWidget(c, 'child')\n"
        "def reset_self(ms):\n"
        "    c.Reset()\n"
        "    c.x = 5\n"
        "c.update_fn = reset_self\n");
    ZKCandyWidget3* child = NativeOf("c");
    // The widget is destroyed by the time this call is over, so the pointer must not be used
    // again.
    child->Update();
    EXPECT_TRUE(mWidget->GetWidgets().empty());
    EXPECT_EQ(NativeOf("c"), nullptr);
}

// A key or list callback runs outside any widget's update: what it resets goes at the end of the
// frame's update pass, or at exit.
TEST(ScriptWidgetCallbacks, AWidgetResetByACallbackGoesAtTheEndOfTheFrameOrAtExit)
{
    // Held by pointer so that the application can be ended in the middle of the test.
    auto app = std::make_unique<widget_test::GameApp>();
    ASSERT_TRUE(RunScript("class Resetter:\n"
                          "    def on_key_enter(self, key):\n"
                          "        self.w.Reset()\n"
                          "r1, r2 = Resetter(), Resetter()\n"
                          "r1.w = engine.CreateWidget(r1, None)\n"
                          "r2.w = engine.CreateWidget(r2, None)\n"));
    ZKCandyWidget3* first = NativeOf("r1.w");
    ZKCandyWidget3* second = NativeOf("r2.w");
    ASSERT_NE(second, nullptr);
    // The count is taken with both widgets alive and serves as the base for the two checks below.
    const size_t live = ZKPyWidgetBrotherInterface::LiveWidgetCount();

    first->CallBrotherMethod("on_key_enter", "A");
    // The wrapper is cut off as soon as the callback has run, while the native widget's end is
    // checked only after the update pass.
    EXPECT_EQ(NativeOf("r1.w"), nullptr);
    app->Get().DoUpdateFramesF(0.0f);
    EXPECT_EQ(ZKPyWidgetBrotherInterface::LiveWidgetCount(), live - 1);

    second->CallBrotherMethod("on_key_enter", "A");
    // No update pass follows the second callback, so ending the application has to clear away the
    // waiting widget.
    app.reset();
    EXPECT_EQ(ZKPyWidgetBrotherInterface::LiveWidgetCount(), live - 2);
    RunScript("del r1, r2\n");
}

// Level threads make and reset script widgets while the main thread destroys others, each
// destruction walking the live widgets: the walk must never meet one half built or half gone.
TEST(ScriptWidgetThreads, WidgetsMadeAndResetOnAnotherThreadAreWalkedOnlyWhenWhole)
{
    // A parent that no script widget was created for, so the walks find nothing to change and only
    // the walking itself is exercised.
    ZKCandyWidget3 parent(nullptr, nullptr);
    // Runs a first script on the main thread before the second thread uses the interpreter.
    ASSERT_TRUE(RunScript("pass"));
    std::atomic<bool> done{false};
    std::atomic<int> walks{0};
    // On a loaded machine one batch may be made before the main thread walks at all: batches
    // go on until the walks have met them a good many times.
    std::thread maker([&done, &walks] {
        // Makes at least one batch of 300 widgets and repeats until 50 walks are counted. The main
        // thread keeps walking until done is set, so neither loop can wait for the other for ever.
        do
            RunScript("for _ in range(300):\n    engine.CreateWidget(None, None).Reset()\n");
        while (walks.load() < 50);
        done = true;
    });
    while (!done.load()) {
        // Called without taking the interpreter lock, so the walk cannot rely on that lock to keep
        // the other thread's widgets still.
        ZKPyWidgetBrotherInterface::ForgetCreationParent(&parent);
        ++walks;
    }
    maker.join();
    EXPECT_GT(walks, 0);
}

TEST_F(ScriptWidgets, AddAndRemoveWidgetTakeOnlyLiveScriptWidgets)
{
    CapturedStderr err;
    ASSERT_TRUE(RunScript("class ZKPyCandyWidget3:\n"
                    "    pass\n"
                    "fake = ZKPyCandyWidget3()\n"
                    "c = engine.CreateWidget(b, None)\n"
                    "results = (w.AddWidget(fake, 'fake'), w.AddWidget(5, 'int'), w.AddWidget(None, 'n'),\n"
                    "           w.AddWidget(c, 'one'), w.AddWidget(c, 'two'), w.RemoveWidget(fake))\n"));
    // Successful and refused calls both answer None, so the widget list and the printed text have
    // to tell them apart.
    EXPECT_EQ(Repr("results"), "(None, None, None, None, None, None)");
    // A class that borrows the type's name is still no script widget, and says so.
    EXPECT_NE(err.Text().find("AddWidget: a script widget is needed, not ZKPyCandyWidget3"),
              std::string::npos);
    // Adding the same child twice leaves one entry, which takes the later name.
    ASSERT_EQ(mWidget->GetWidgets().size(), 1u);
    EXPECT_EQ(NativeOf("c")->mName, "two");

    // Two children never share a key, whatever the script names them.
    RunScript("d = engine.CreateWidget(b, None)\nw.AddWidget(d, 'two')\n");
    EXPECT_EQ(mWidget->GetWidgets().size(), 2u);
    // The second removal finds nothing to detach: the count goes from 2 to 1 and stays there.
    RunScript("w.RemoveWidget(c)\nw.RemoveWidget(c)\n");
    EXPECT_EQ(mWidget->GetWidgets().size(), 1u);
    EXPECT_EQ(Repr("(c.Reset(), d.Reset())"), "(None, None)");
}

TEST_F(ScriptWidgets, AWidgetCannotGoBelowItself)
{
    CapturedStderr err;
    // With c below w, adding w to c would close a circle that no walk over the children could
    // leave; adding w to itself is the shortest such circle.
    RunScript("c = engine.CreateWidget(b, None)\nw.AddWidget(c, 'child')\n"
        "c.AddWidget(w, 'loop')\nw.AddWidget(w, 'self')\n");
    EXPECT_NE(err.Text().find("cannot go below itself"), std::string::npos);
    // The refused call has not given w a parent.
    EXPECT_EQ(mWidget->GetParent(), nullptr);
    // The child is still attached to w here, so its Reset also takes it out of w before TearDown
    // resets w.
    RunScript("c.Reset()");
}

TEST_F(ScriptWidgets, BadArgumentsArePrintedAndAnsweredWithNone)
{
    CapturedStderr err;
    // SetTexture gets 8 arguments here, one fewer than the 9 used in the test of the reset
    // wrapper, and the others have a missing or wrongly typed one.
    ASSERT_TRUE(RunScript("bad = (w.SetTexture('img', 0, 0, 10, 10, 0, 1, 1), w.AddWidget(w),\n"
                    "       w.SetMaskWidget(5), engine.CreateWidget(b, 5), engine.WriteLog(3))\n"));
    EXPECT_EQ(Repr("bad"), "(None, None, None, None, None)");
    const std::string text = err.Text();
    EXPECT_NE(text.find("TypeError"), std::string::npos);
    // The printed error has to name the number of arguments that really arrived.
    EXPECT_NE(text.find("(8 given)"), std::string::npos);
}

} // namespace
