/*
 * Feeds mouse, key, update and draw calls to a widget manager and checks which widgets react, in
 * what order and with what coordinates. The fixture builds a tree of logging widgets that append
 * lines to one shared vector; a test drives the manager, then compares the lines it takes out.
 * Taking empties the vector, so a later comparison sees just what happened since. Other checks ask
 * the manager directly for the widget at a point or for its over, down, focus and modal widgets.
 */
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/Widget.h"
#include "platform/framework/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace Sexy;

namespace {

// Writes every call it gets into a shared log as "name:event".
class LogWidget : public Widget {
public:
    LogWidget(std::string name, std::vector<std::string>& log, int x, int y, int w, int h)
        : mName(std::move(name)), mLog(log)
    {
        Resize(x, y, w, h);
    }

    // The callback runs last because it may delete this widget. The line is already in the log by
    // then, and nothing after the call touches a member.
    void Update() override
    {
        Widget::Update();
        Note("update");
        if (mOnUpdate)
            mOnUpdate();
    }
    // Logs the translation the widget is drawn with, cut to whole numbers. A child at 5,5 in a
    // parent at 10,20 gives "draw@15,25".
    void Draw(Graphics* g) override
    {
        Note("draw@" + std::to_string(int(g->GetTransX())) + "," + std::to_string(int(g->GetTransY())));
    }
    void MouseEnter() override { Note("enter"); }
    void MouseLeave() override { Note("leave"); }
    void MouseMove(int x, int y) override { Note("move " + Pos(x, y)); }
    void MouseDrag(int x, int y) override { Note("drag " + Pos(x, y)); }
    void MouseDown(int x, int y, int button, int clicks) override
    {
        Note("down " + Pos(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clicks));
        // Last for the same reason as in Update: a test deletes the widget from here.
        if (mOnDown)
            mOnDown();
    }
    // Reads mIsOver at the moment of the call, so the log shows whether the flag was brought up to
    // date before the release was delivered.
    void MouseUp(int x, int y, int button, int clicks) override
    {
        Note("up " + Pos(x, y) + " b" + std::to_string(button) + (mIsOver ? " over" : " out"));
    }
    void KeyDown(int key) override
    {
        // Noted before the base handler, so a focus change made in there comes after the key line
        // in the log.
        Note("key " + std::to_string(key));
        Widget::KeyDown(key);
    }
    // The character is written as its decimal code, which keeps the log plain ASCII.
    void KeyChar(char32_t c) override { Note("char " + std::to_string(int(c))); }
    void GotFocus() override { Note("focus"); }
    void LostFocus() override { Note("unfocus"); }
    bool WantsFocus() override { return mWantsFocus; }

    // Off by default, so a press leaves the focus alone unless a test asks for it.
    bool mWantsFocus = false;
    std::function<void()> mOnDown;
    std::function<void()> mOnUpdate;

private:
    static std::string Pos(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    void Note(const std::string& what) { mLog.push_back(mName + ":" + what); }

    std::string mName;
    std::vector<std::string>& mLog;
};

class WidgetManagerTest : public ::testing::Test {
protected:
    // Without a parent the widget goes straight under the manager. The position is relative to the
    // parent, and the order of calls matters: of two overlapping siblings, the one made later is
    // on top.
    LogWidget* Make(const std::string& name, int x, int y, int w, int h, WidgetContainer* parent = nullptr)
    {
        auto* widget = new LogWidget(name, mLog, x, y, w, h);
        (parent != nullptr ? parent : &mManager)->AddWidget(widget);
        return widget;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        // Swaps contents and not objects, since the widgets hold a reference to mLog itself.
        out.swap(mLog);
        return out;
    }

    // Clears the tree while mLog still exists, so events sent during removal can still be written.
    void TearDown() override { mManager.RemoveAllWidgets(true, true); }

    // Declared before mManager and so destroyed after it; the widgets write through a reference to
    // this vector.
    std::vector<std::string> mLog;
    WidgetManager mManager{nullptr};
};

using Log = std::vector<std::string>;

TEST_F(WidgetManagerTest, TopmostWidgetUnderThePointerGetsTheMouse)
{
    Make("back", 0, 0, 100, 100);
    LogWidget* front = Make("front", 50, 50, 100, 100);
    // A child standing outside its parent's rectangle is still found, and on top of its parent.
    LogWidget* stray = Make("stray", 120, 0, 10, 10, front);
    int lx = 0;
    int ly = 0;
    EXPECT_EQ(mManager.GetWidgetAt(60, 60, &lx, &ly), front);
    // The local position is the point minus the widget's own corner: 60 - 50 = 10.
    EXPECT_EQ(lx, 10);
    EXPECT_EQ(ly, 10);
    EXPECT_EQ(mManager.GetWidgetAt(10, 10), mManager.GetWidgets().front());
    // The absolute corner of stray is 50 + 120 = 170 and 50 + 0 = 50, so 175,55 is 5,5 inside it,
    // although front ends at x 150.
    EXPECT_EQ(mManager.GetWidgetAt(175, 55, &lx, &ly), stray);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 5);
    EXPECT_EQ(mManager.GetWidgetAt(500, 500), nullptr);
}

TEST_F(WidgetManagerTest, WidgetsAtTheEndsOfTheIntRangeAreFoundAndDrawnWithoutWrapping)
{
    // Positions from a file can sit at the ends of the int range; sums with them stop there.
    auto place = [](WidgetContainer* parent, int x, int y, int w, int h) {
        auto* widget = new Widget();
        widget->Resize(x, y, w, h);
        parent->AddWidget(widget);
        return widget;
    };
    place(&mManager, INT_MIN, 0, 100, 100);
    // The right edge would be 50 past INT_MAX. A sum that wrapped would turn negative, and the hit
    // test at INT_MAX - 10 would miss.
    Widget* farRight = place(&mManager, INT_MAX - 50, 0, 100, 100);
    Widget* beyond = place(farRight, INT_MAX, 0, 10, 10);
    int lx = 0;
    int ly = 0;
    EXPECT_EQ(mManager.GetWidgetAt(5, 5), nullptr);
    EXPECT_EQ(mManager.GetWidgetAt(INT_MAX - 10, 5, &lx, &ly), farRight);
    // INT_MAX - 10 less the left edge INT_MAX - 50 is 40.
    EXPECT_EQ(lx, 40);
    mManager.MouseMove(5, 5);
    EXPECT_EQ(mManager.GetOverWidget(), nullptr);
    int ax = 0;
    int ay = 0;
    beyond->GetAbsPos(ax, ay);
    // Adding INT_MAX - 50 and INT_MAX stops at the limit.
    EXPECT_EQ(ax, INT_MAX);
    MemoryImage screen(64, 64);
    Graphics g(&screen);
    // There is no result to compare here; the draw pass just has to get through these positions.
    mManager.DrawScreen(&g);
}

TEST_F(WidgetManagerTest, MouseInvisibleWidgetIsPassedOverButItsChildrenAreFound)
{
    LogWidget* back = Make("back", 0, 0, 100, 100);
    LogWidget* glass = Make("glass", 0, 0, 100, 100);
    LogWidget* knob = Make("knob", 10, 10, 10, 10, glass);
    glass->mMouseVisible = false;
    EXPECT_EQ(mManager.GetWidgetAt(50, 50), back);
    EXPECT_EQ(mManager.GetWidgetAt(15, 15), knob);
    // Hiding goes further than clearing mMouseVisible: it takes knob out of the search too, so the
    // point falls through to back.
    glass->SetVisible(false);
    EXPECT_EQ(mManager.GetWidgetAt(15, 15), back);
}

TEST_F(WidgetManagerTest, RemovedAllowMouseFlagHidesTheSubtreeUnlessAChildAddsItBack)
{
    LogWidget* back = Make("back", 0, 0, 100, 100);
    LogWidget* panel = Make("panel", 0, 0, 100, 100);
    LogWidget* child = Make("child", 10, 10, 10, 10, panel);
    // The removed flag carries down to child, which is why the point inside it also gives back.
    // Adding the flag on child overrides that for child itself.
    panel->mWidgetFlagsMod.mRemoveFlags = WIDGETFLAGS_ALLOW_MOUSE;
    EXPECT_EQ(mManager.GetWidgetAt(15, 15), back);
    child->mWidgetFlagsMod.mAddFlags = WIDGETFLAGS_ALLOW_MOUSE;
    EXPECT_EQ(mManager.GetWidgetAt(15, 15), child);
}

TEST_F(WidgetManagerTest, MovesSendEnterLeaveAndLocalMoves)
{
    Make("a", 0, 0, 50, 50);
    Make("b", 50, 0, 50, 50);
    mManager.MouseMove(10, 10);
    mManager.MouseMove(60, 20);
    mManager.MouseExit();
    // The old widget is left before the new one is entered, and 60,20 becomes 10,20 inside b.
    // MouseExit sends the last leave but keeps the last position.
    EXPECT_EQ(Take(), (Log{"a:enter", "a:move 10,10", "a:leave", "b:enter", "b:move 10,20", "b:leave"}));
    EXPECT_EQ(mManager.mLastMouseX, 60);
    EXPECT_EQ(mManager.mLastMouseY, 20);
}

TEST_F(WidgetManagerTest, CapturedPressDragsAndKeepsTheOverFlagTrue)
{
    LogWidget* a = Make("a", 0, 0, 50, 50);
    Make("b", 50, 0, 50, 50);
    mManager.MouseMove(10, 10);
    mManager.MouseDown(10, 10, 0, 1);
    EXPECT_TRUE(a->mIsDown);
    mManager.MouseMove(70, 10); // off a, over b: b gets nothing while a holds the mouse
    EXPECT_FALSE(a->mIsOver);
    mManager.MouseMove(20, 10);
    EXPECT_TRUE(a->mIsOver);
    mManager.MouseUp(80, 10, 0, 1); // released outside
    EXPECT_FALSE(a->mIsDown);
    // While a holds the mouse, movement arrives as drags in its own coordinates, which may lie
    // outside it, as 70,10 does for a width of 50. Enter and leave still follow the pointer. The
    // entry into b waits until the release has been delivered.
    EXPECT_EQ(Take(), (Log{"a:enter", "a:move 10,10", "a:down 10,10 b0 c1", "a:leave", "a:drag 70,10",
                           "a:enter", "a:drag 20,10", "a:leave", "a:up 80,10 b0 out", "b:enter"}));
}

TEST_F(WidgetManagerTest, ClickCodesDecodeToButtonAndClicks)
{
    Make("a", 0, 0, 50, 50);
    mManager.MouseDown(5, 5, 1, 2);
    mManager.MouseUp(5, 5, 1, 2);
    mManager.MouseDown(5, 5, 2, 1);
    mManager.MouseUp(5, 5, 2, 1);
    // No move comes before the first press, so the press itself brings the enter. It appears once,
    // as the pointer stays on the widget through both clicks.
    EXPECT_EQ(Take(), (Log{"a:enter", "a:down 5,5 b1 c2", "a:up 5,5 b1 over", "a:down 5,5 b2 c1",
                           "a:up 5,5 b2 over"}));
}

TEST_F(WidgetManagerTest, WidgetDeletedInItsOwnPressHandlerLeavesNoReference)
{
    Make("under", 0, 0, 100, 100);
    LogWidget* a = Make("a", 0, 0, 50, 50);
    a->mWantsFocus = true;
    a->mOnDown = [a] { delete a; };
    mManager.MouseDown(10, 10, 0, 1);
    // The widget is gone before the manager gets control back from the handler, so neither the
    // down nor the focus pointer may still refer to it.
    EXPECT_EQ(mManager.GetDownWidget(), nullptr);
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    EXPECT_EQ(mManager.GetWidgets().size(), 1u);
    mManager.MouseMove(12, 12); // still pressed: nothing is captured, the widget below takes over
    mManager.MouseUp(12, 12, 0, 1);
    mManager.UpdateFrame();
    const Log log = Take();
    // A single enter shows that the move and the release agree on the widget below and do not
    // enter it twice.
    EXPECT_EQ(std::count(log.begin(), log.end(), "under:enter"), 1);
}

TEST_F(WidgetManagerTest, TreeChangesDuringTheUpdatePassAreSafe)
{
    LogWidget* parent = Make("parent", 0, 0, 100, 100);
    LogWidget* first = Make("first", 0, 0, 10, 10, parent);
    LogWidget* second = Make("second", 0, 0, 10, 10, parent);
    Make("hidden", 0, 0, 10, 10)->SetVisible(false);
    // The first child deletes its sibling and adds a new widget; then a later one deletes the
    // whole parent with the child whose update is still running.
    first->mOnUpdate = [&] {
        delete second;
        Make("late", 0, 0, 10, 10, parent);
        // Makes the callback run once; on the next frame it would delete second again.
        first->mOnUpdate = nullptr;
    };
    mManager.UpdateFrame();
    // The deleted sibling is skipped, and the widget added during the pass waits for the next one.
    // A hidden widget is still updated.
    EXPECT_EQ(Take(), (Log{"parent:update", "first:update", "hidden:update"}));
    mManager.UpdateFrame();
    EXPECT_EQ(Take(), (Log{"parent:update", "first:update", "late:update", "hidden:update"}));
    first->mOnUpdate = [&] {
        // The closure goes with the child it belongs to: keep what is needed on the stack.
        LogWidget* doomed = parent;
        doomed->RemoveAllWidgets(true);
        delete doomed;
    };
    mManager.UpdateFrame();
    // The pass goes on to hidden after the parent disappears; late is missing because it was
    // deleted with its parent.
    EXPECT_EQ(Take(), (Log{"parent:update", "first:update", "hidden:update"}));
}

TEST_F(WidgetManagerTest, RemovingTheHoveredWidgetSendsLeaveAndForgetsIt)
{
    LogWidget* a = Make("a", 0, 0, 50, 50);
    LogWidget* child = Make("child", 0, 0, 20, 20, a);
    child->mWantsFocus = true;
    mManager.MouseDown(5, 5, 0, 1);
    // Removes the parent, while the hovered, pressed and focused widget is its child: the manager
    // has to clear its state for the whole subtree.
    mManager.RemoveWidget(a);
    EXPECT_EQ(mManager.GetOverWidget(), nullptr);
    EXPECT_EQ(mManager.GetDownWidget(), nullptr);
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    EXPECT_EQ(child->mWidgetManager, nullptr);
    EXPECT_FALSE(child->mIsOver);
    EXPECT_FALSE(child->mIsDown);
    mManager.MouseUp(5, 5, 0, 1);
    // The release after the removal adds no line, as no widget holds the press any more.
    EXPECT_EQ(Take(), (Log{"child:enter", "child:focus", "child:down 5,5 b0 c1", "child:leave", "child:unfocus"}));
    // RemoveWidget detached a without deleting it, so the test frees the child and then a.
    a->RemoveAllWidgets(true);
    delete a;
}

TEST_F(WidgetManagerTest, DrawPassDrawsVisibleWidgetsDepthFirstWithTheirOwnTranslation)
{
    LogWidget* a = Make("a", 10, 20, 50, 50);
    Make("a1", 5, 5, 10, 10, a);
    LogWidget* hidden = Make("hidden", 0, 0, 10, 10);
    Make("under-hidden", 0, 0, 10, 10, hidden);
    hidden->SetVisible(false);
    Make("b", 100, 0, 10, 10);
    MemoryImage screen(200, 200);
    Graphics g(&screen);
    mManager.DrawScreen(&g);
    // A parent is drawn before its child, and under-hidden is missing because its parent is
    // hidden.
    EXPECT_EQ(Take(), (Log{"a:draw@10,20", "a1:draw@15,25", "b:draw@100,0"}));
}

TEST_F(WidgetManagerTest, KeysGoToTheFocusWidgetAndTabMovesTheFocus)
{
    LogWidget* a = Make("a", 0, 0, 50, 50);
    LogWidget* b = Make("b", 50, 0, 50, 50);
    a->mWantsFocus = true;
    a->mTabNext = b;
    b->mTabPrev = a;
    mManager.MouseDown(5, 5, 0, 1);
    mManager.MouseUp(5, 5, 0, 1);
    // Drops the lines from the click that gave a the focus.
    Take();
    mManager.KeyChar(U'é');
    mManager.KeyDown(9);
    EXPECT_EQ(mManager.GetFocusWidget(), b);
    mManager.KeyDown(16);
    EXPECT_TRUE(mManager.IsKeyDown(16));
    // With key 16 held, key 9 follows mTabPrev from b back to a; without it, key 9 followed
    // mTabNext. Note that b takes the focus this way although its mWantsFocus is false.
    mManager.KeyDown(9);
    EXPECT_EQ(mManager.GetFocusWidget(), a);
    mManager.KeyUp(16);
    EXPECT_FALSE(mManager.IsKeyDown(16));
    EXPECT_EQ(Take(), (Log{"a:char 233", "a:key 9", "a:unfocus", "b:focus", "b:key 16", "b:key 9", "b:unfocus",
                           "a:focus"}));
    delete b; // a tab neighbour that is gone is simply not there
    mManager.KeyDown(9);
    EXPECT_EQ(mManager.GetFocusWidget(), a);
}

TEST_F(WidgetManagerTest, ModalBaseBlocksTheWidgetsDrawnBelowIt)
{
    LogWidget* below = Make("below", 0, 0, 100, 100);
    below->mWantsFocus = true;
    mManager.SetFocus(below);
    LogWidget* dialog = Make("dialog", 20, 20, 40, 40);
    LogWidget* button = Make("button", 5, 5, 10, 10, dialog);
    mManager.PushModal(dialog);
    // Pushing the base takes the focus from a widget below it, and the later SetFocus on that
    // widget is refused.
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    EXPECT_EQ(mManager.GetWidgetAt(5, 5), nullptr);
    EXPECT_EQ(mManager.GetWidgetAt(50, 50), dialog);
    // The absolute corner of button is 20 + 5 = 25 on both axes.
    EXPECT_EQ(mManager.GetWidgetAt(26, 26), button);
    mManager.SetFocus(below);
    EXPECT_EQ(mManager.GetFocusWidget(), nullptr);
    // What is added later is drawn above the base and keeps the mouse.
    LogWidget* tip = Make("tip", 0, 0, 10, 10);
    EXPECT_EQ(mManager.GetWidgetAt(5, 5), tip);
    // A hidden base still blocks.
    dialog->SetVisible(false);
    // The point 50,90 is outside dialog but inside below, so a null result means the block is
    // still in force.
    EXPECT_EQ(mManager.GetWidgetAt(50, 90), nullptr);
    mManager.PopModal(dialog);
    EXPECT_EQ(mManager.GetWidgetAt(50, 90), below);
    mManager.PushModal(dialog);
    dialog->RemoveAllWidgets(true);
    delete dialog; // a deleted base frees the widgets below it
    EXPECT_EQ(mManager.GetModalBase(), nullptr);
    EXPECT_EQ(mManager.GetWidgetAt(50, 90), below);
}

TEST_F(WidgetManagerTest, BringToFrontChangesWhichWidgetTakesTheMouse)
{
    // Both widgets share one rectangle, so stacking order alone decides the hit.
    LogWidget* a = Make("a", 0, 0, 50, 50);
    LogWidget* b = Make("b", 0, 0, 50, 50);
    EXPECT_EQ(mManager.GetWidgetAt(5, 5), b);
    mManager.BringToFront(a);
    EXPECT_EQ(mManager.GetWidgetAt(5, 5), a);
    mManager.BringToBack(a);
    EXPECT_EQ(mManager.GetWidgetAt(5, 5), b);
}

} // namespace
