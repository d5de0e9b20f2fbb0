/*
 * Checks the behaviour that widgets share: transforms and screen rectangles, alpha, visibility,
 * children, textures, attributes and input. Most tests build a small tree by hand, with the parent
 * on the stack and heap children added by name, and ask the widget for its computed state without
 * a widget manager. Where an effect is loaded from XML, Show and Hide may only start a change,
 * which later Update calls finish. Activations and forwarded input go to two global records, which
 * the fixture clears before each test.
 */
#include "engine/ui/UiTestEngine.h"

#include "engine/media/ZKTexture.h"
#include "engine/ui/ZKCandyWidget.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/MemoryImage.h"
#include "platform/framework/WidgetManager.h"
#include "engine/support/GameSeamDoubles.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// One list for all tracked widgets, so that the order between parent and child can be checked and
// not just the number of calls.
std::vector<std::string> gActivations;

// Records its activations as "+name" and "-name".
class TrackedWidget : public ZKCandyWidget {
public:
    TrackedWidget(std::string name, ZKCandyWidget* parent) : ZKCandyWidget(parent), mName(std::move(name)) {}
    // The base runs first and the entry is written afterwards. Since the tests expect "+parent"
    // before "+child", the child must be activated after this method has returned, not from inside
    // the base call.
    void Activate() override
    {
        ZKCandyWidget::Activate();
        gActivations.push_back("+" + mName);
    }
    void Deactivate() override
    {
        ZKCandyWidget::Deactivate();
        gActivations.push_back("-" + mName);
    }
    void Update() override
    {
        ZKCandyWidget::Update();
        ++mUpdates;
    }

    std::string mName;
    int mUpdates = 0;
};

class ZKCandyWidgetTest : public UiTest {
protected:
    // Both records are global and would otherwise carry entries from one test into the next.
    void SetUp() override
    {
        UiTest::SetUp();
        gActivations.clear();
        gGameSeamRecord.Reset();
    }

    // Sends a point in the widget's own coordinates through its full transform and compares the
    // result with the expected screen position. The small tolerance allows for float rounding in
    // scaled and turned matrices.
    static void ExpectMaps(ZKCandyWidget& w, float x, float y, float ex, float ey)
    {
        Sexy::Matrix3 m;
        w.GetTransform(m);
        float ox = 0;
        float oy = 0;
        m.TransformPoint(x, y, ox, oy);
        EXPECT_NEAR(ox, ex, 1e-4) << "x of (" << x << ", " << y << ")";
        EXPECT_NEAR(oy, ey, 1e-4) << "y of (" << x << ", " << y << ")";
    }
};

// A point maps to (position + point - pivot) * scale + pivot. With pivot 0, the corner goes to
// (100 + 0) * 2 = 200. With pivot 150, the middle gives (100 + 50 - 150) * 2 + 150 = 150 and the
// corner (100 - 150) * 2 + 150 = 50.
TEST_F(ZKCandyWidgetTest, TransformScalesAboutAPointInTheParentsCoordinates)
{
    ZKCandyWidget w(nullptr);
    w.Resize(100, 100, 50, 50);
    w.SetScale(2.0f);
    ExpectMaps(w, 0, 0, 200, 200); // scale point (0, 0): the position scales too
    w.SetScalePointX(150);
    w.SetScalePointY(150);
    ExpectMaps(w, 50, 50, 150, 150); // the pivot stays put
    ExpectMaps(w, 0, 0, 50, 50);
}

// Screen y grows downward, so a point on the right that turns to (0, -1) has moved up, which is
// counter-clockwise to the viewer.
TEST_F(ZKCandyWidgetTest, PositiveAnglesTurnCounterClockwiseOnTheScreen)
{
    ZKCandyWidget w(nullptr);
    w.mAngle = 90.0f;
    // The angle is written straight into the field, so the transform has to be marked as out of
    // date by hand.
    w.InvalidateTransform();
    ExpectMaps(w, 1, 0, 0, -1);
    ExpectMaps(w, 0, 1, 1, 0);
}

// Position and offset are added first and truncated afterwards: 0.5 - 1 = -0.5 becomes 0, while
// truncating 0.5 first would give -1. The row with -10.7 rules out rounding down, which would give
// -11.
TEST_F(ZKCandyWidgetTest, FractionalPositionsTruncateTowardZero)
{
    struct Case {
        double x;
        int32_t offset;
        float expected;
    };
    for (const Case& c : {Case{10.7, 0, 10}, Case{-10.7, 0, -10}, Case{10.7, 3, 13}, Case{0.5, -1, 0}}) {
        ZKCandyWidget w(nullptr);
        w.mPosX = c.x;
        w.SetOffsetX(c.offset);
        w.InvalidateTransform();
        ExpectMaps(w, 0, 0, c.expected, 0);
    }
}

TEST_F(ZKCandyWidgetTest, ChildTransformComposesWithTheParentsAndFollowsItsChanges)
{
    ZKCandyWidget parent(nullptr);
    // Passing the parent to the constructor and adding the child by name are two separate steps,
    // and the tests do both.
    auto* child = new ZKCandyWidget(&parent);
    parent.AddChild("child", child);
    parent.Resize(10, 20, 100, 100);
    child->Resize(5, 5, 10, 10);
    // The positions add up: 10 + 5 = 15 and 20 + 5 = 25. Doubling the parent about its pivot (0,
    // 0) then doubles both, so the child's own offset is scaled too.
    ExpectMaps(*child, 0, 0, 15, 25);
    parent.SetScale(2.0f); // reaches the child without touching it
    ExpectMaps(*child, 0, 0, 30, 50);
}

TEST_F(ZKCandyWidgetTest, ScreenRectangleIsCutToTheParentAndAZeroSizeCountsAsTheWholeScreen)
{
    ZKCandyWidget parent(nullptr);
    parent.Resize(50, 50, 100, 100);
    auto* child = new ZKCandyWidget(&parent);
    parent.AddChild("child", child);
    child->Resize(80, -10, 40, 40);
    // The parent covers 50 to 149 both ways. The child starts at (130, 40) and is 40 x 40, so 20
    // columns are left before the right edge, and the 10 rows above the parent are cut off,
    // leaving 30.
    EXPECT_EQ(child->GetScreenRect(), Sexy::Rect(130, 50, 20, 30));
    auto* empty = new ZKCandyWidget(&parent);
    parent.AddChild("empty", empty);
    // With no size of its own, the widget starts from the whole screen, and the cut to the parent
    // leaves the parent's rectangle.
    EXPECT_EQ(empty->GetScreenRect(), Sexy::Rect(50, 50, 100, 100));
    ZKCandyWidget top(nullptr);
    EXPECT_EQ(top.GetScreenRect(), Sexy::Rect(0, 0, 1024, 768));
    child->Resize(500, 500, 10, 10);
    // A child wholly outside its parent gives the empty rectangle at the origin, not one with a
    // negative size.
    EXPECT_EQ(child->GetScreenRect(), Sexy::Rect());
}

// Two halves give 0.25 * 255 = 63.75, cut to 63. Results below 0 or above 1 are held at 0 and 255.
// Colourizing is on even at full alpha, and red stays at 255, so only the transparency changes.
TEST_F(ZKCandyWidgetTest, TreeAlphaMultipliesDownTheTreeAndStaysInRange)
{
    ZKCandyWidget parent(nullptr);
    auto* child = new ZKCandyWidget(&parent);
    parent.AddChild("child", child);
    Sexy::MemoryImage image(4, 4);
    struct Case {
        float parentAlpha;
        float childAlpha;
        int expected;
    };
    for (const Case& c : {Case{0.5f, 0.5f, 63}, Case{1, 1, 255}, Case{-10000, 1, 0}, Case{3, 1, 255}}) {
        parent.SetAlpha(c.parentAlpha);
        child->SetAlpha(c.childAlpha);
        Sexy::Graphics g(&image);
        child->ApplyTreeAlpha(&g);
        EXPECT_TRUE(g.GetColorizeImages());
        EXPECT_EQ(g.GetColor().mAlpha, c.expected) << c.parentAlpha << " x " << c.childAlpha;
        EXPECT_EQ(g.GetColor().mRed, 255);
    }
}

// A widget's own flag is not enough to activate it; its ancestors must be visible as well. Showing
// the child first therefore only stores the wish, and showing the parent activates both, parent
// first. Hiding goes in the same order.
TEST_F(ZKCandyWidgetTest, ShowingThroughAHiddenParentActivatesWhenTheParentShows)
{
    TrackedWidget parent("parent", nullptr);
    auto* child = new TrackedWidget("child", &parent);
    parent.AddChild("child", child);
    EXPECT_FALSE(parent.mVisible);
    EXPECT_FALSE(child->IsVisibleInTree());
    child->SetVisible(true);
    EXPECT_FALSE(child->IsVisibleInTree());
    EXPECT_TRUE(gActivations.empty());
    parent.SetVisible(true);
    EXPECT_TRUE(child->IsVisibleInTree());
    parent.SetVisible(false);
    parent.SetVisible(false); // no change, no calls
    EXPECT_EQ(gActivations, (std::vector<std::string>{"+parent", "+child", "-parent", "-child"}));
}

// Names need not be unique. Lookup and removal take the first match, but both twins are stored and
// activated in the order they were added.
TEST_F(ZKCandyWidgetTest, ChildrenUnderOneNameAllTakePartButTheNameFindsTheFirst)
{
    TrackedWidget parent("parent", nullptr);
    auto* first = new TrackedWidget("first", &parent);
    auto* second = new TrackedWidget("second", &parent);
    first->SetVisible(true);
    second->SetVisible(true);
    parent.AddChild("twin", first);
    parent.AddChild("twin", second);
    EXPECT_EQ(parent.FindChild("twin"), first);
    EXPECT_EQ(parent.FindChild("nobody"), nullptr);
    EXPECT_EQ(parent.GetWidgets().size(), 2u);
    parent.SetVisible(true);
    EXPECT_EQ(gActivations, (std::vector<std::string>{"+parent", "+first", "+second"}));
    parent.RemoveChild("twin");
    EXPECT_EQ(parent.FindChild("twin"), second);
    EXPECT_EQ(first->GetParentWidget(), nullptr);
    EXPECT_EQ(parent.GetWidgets().size(), 1u);
    // Removing a child does not delete it, so from that point the test has to do so.
    delete first;
}

TEST_F(ZKCandyWidgetTest, DeletedChildLeavesNoTraceInItsParent)
{
    ZKCandyWidget parent(nullptr);
    auto* child = new ZKCandyWidget(&parent);
    parent.AddChild("child", child);
    ASSERT_EQ(parent.GetEffectChildren().size(), 1u);
    // Deleted without RemoveChild, so the destructor itself must take the child out of the name
    // lookup, the effect children and the widget list.
    delete child;
    EXPECT_EQ(parent.FindChild("child"), nullptr);
    EXPECT_TRUE(parent.GetEffectChildren().empty());
    EXPECT_TRUE(parent.GetWidgets().empty());
    // Has no expectation of its own. It runs after the deletion because a pointer left behind in
    // the parent could be followed here.
    parent.InvalidateTransform();
}

// With an effect that takes over showing, Show only marks the change as pending. Hide replaces a
// pending show with a pending hide, even though the widget has not become visible yet.
TEST_F(ZKCandyWidgetTest, ShowAndHideLeaveTheChangeToAnEffectThatHandlesThem)
{
    ZKCandyWidget w(nullptr);
    w.LoadFromXml(Parse(R"(<element effect="slide" width="10" height="10"/>)"));
    ASSERT_NE(w.GetEffect(), nullptr);
    w.Show();
    EXPECT_TRUE(w.IsShowPending());
    EXPECT_FALSE(w.mVisible);
    w.Show(); // ignored while pending
    EXPECT_TRUE(w.IsShowPending());
    w.Hide();
    EXPECT_FALSE(w.IsShowPending());
    EXPECT_TRUE(w.IsHidePending());
    // The effect's own visibility change settles the state.
    static_cast<ZKIEffect&>(w).SetVisible(true);
    EXPECT_TRUE(w.mVisible);
    EXPECT_FALSE(w.IsShowPending());
    EXPECT_FALSE(w.IsHidePending());
}

// Update moves the timelines forward. Half a second in steps of 10 ms is 50 updates, with one step
// of leeway either way. The limit of 100 ends the loop if the widget does not appear, and 60
// updates are enough for the hide.
TEST_F(ZKCandyWidgetTest, OnShowAndOnHideEffectsCarryTheChangeOutOverTheirTimelines)
{
    TrackedWidget w("w", nullptr);
    w.LoadFromXml(Parse(R"(<element effect="slide" width="10" height="10"/>)"));
    w.Show();
    int steps = 0;
    while (!w.mVisible && steps < 100) {
        w.Update();
        ++steps;
    }
    EXPECT_TRUE(w.mVisible);
    EXPECT_GE(steps, 49); // half a second of 10 ms steps
    EXPECT_LE(steps, 51);
    EXPECT_FALSE(w.IsShowPending());
    w.Hide();
    EXPECT_TRUE(w.mVisible);
    for (int i = 0; i < 60; ++i)
        w.Update();
    EXPECT_FALSE(w.mVisible);
    EXPECT_FALSE(w.IsHidePending());
    // A single pair shows that neither the waiting nor the updates in between activated the widget
    // more than once.
    EXPECT_EQ(gActivations, (std::vector<std::string>{"+w", "-w"}));
}

TEST_F(ZKCandyWidgetTest, TexturesAreKeptByLayerThenInTheOrderAdded)
{
    ZKCandyWidget w(nullptr);
    auto* back = new ZKTexture();
    auto* top = new ZKTexture();
    auto* second = new ZKTexture();
    // The highest layer goes in first on purpose, so that sorting by layer can be told from plain
    // insertion order.
    w.AddTexture(3, top);
    w.AddTexture(0, back);
    w.AddTexture(0, second);
    w.AddTexture(1, nullptr);
    EXPECT_EQ(w.GetFirstTexture(), back);
    EXPECT_EQ(w.GetTexture(0, 1), second);
    // An index past the end of a layer, like a layer without textures, gives null.
    EXPECT_EQ(w.GetTexture(0, 2), nullptr);
    EXPECT_EQ(w.GetTexture(2, 0), nullptr);
    EXPECT_EQ(w.GetTexture(3, 0), top);
    // A texture added after the last move still gets the widget's geometry at the next update.
    w.Resize(40, 30, 10, 10);
    w.Update();
    auto* late = new ZKTexture();
    w.AddTexture(4, late);
    w.Update();
    EXPECT_EQ(late->GetClipRect(), Sexy::Rect(0, 0, 1024, 768));
    // The transform's x shift equals the widget's x, so the late texture was placed although the
    // widget has not moved since. Its clip is the whole screen, not the 10 x 10 widget, as there
    // is no parent to cut it.
    EXPECT_FLOAT_EQ(late->GetTransform().m02, 40.0f);
}

// No Update runs between the calls and the checks in the loop, so both changes must be complete
// when Show and Hide return.
TEST_F(ZKCandyWidgetTest, WithoutAnEffectMessageShowAndHideAreImmediate)
{
    // An "onshow" whose timeline never moves, or whose showing control is inactive or out of its
    // timeline's reach, can never show the widget: the widget shows itself.
    for (const char* xml :
         {R"(<element/>)", R"(<element effect="quiet"/>)", R"(<element effect="unknown"/>)",
          R"(<element effect="no_direction"/>)", R"(<element effect="misspelled_direction"/>)",
          R"(<element effect="inactive_show"/>)", R"(<element effect="past_the_end"/>)"}) {
        ZKCandyWidget w(nullptr);
        w.LoadFromXml(Parse(xml));
        w.Show();
        EXPECT_TRUE(w.mVisible) << xml;
        EXPECT_FALSE(w.IsShowPending());
        w.Hide();
        EXPECT_FALSE(w.mVisible) << xml;
    }
    // A ping-pong timeline turns without a direction, so its effect keeps the showing.
    ZKCandyWidget turning(nullptr);
    turning.LoadFromXml(Parse(R"(<element effect="ping_pong_show"/>)"));
    turning.Show();
    EXPECT_TRUE(turning.IsShowPending());
    for (int i = 0; i < 60 && !turning.mVisible; ++i)
        turning.Update();
    EXPECT_TRUE(turning.mVisible);
}

// Left out, alpha and mouse visibility are on, while visibility is off and a scale point
// coordinate is 0. Both "false" and "0" switch a flag off.
TEST_F(ZKCandyWidgetTest, CommonAttributesAreReadWithTheirDefaults)
{
    ZKCandyWidget w(nullptr);
    w.LoadFromXml(Parse(R"(<element x="3" y="-4" width="20" height="30" visible="true" scalepointx="7"/>)"));
    EXPECT_EQ(Sexy::Rect(w.mX, w.mY, w.mWidth, w.mHeight), Sexy::Rect(3, -4, 20, 30));
    EXPECT_TRUE(w.mVisible);
    EXPECT_TRUE(w.mHasAlpha);
    EXPECT_TRUE(w.mMouseVisible);
    EXPECT_EQ(w.mScalePoint.x, 7);
    EXPECT_EQ(w.mScalePoint.y, 0);
    ZKCandyWidget plain(nullptr);
    plain.LoadFromXml(Parse(R"(<element has_alpha="false" mousevisible="0"/>)"));
    EXPECT_FALSE(plain.mVisible);
    EXPECT_FALSE(plain.mHasAlpha);
    EXPECT_FALSE(plain.mMouseVisible);
}

// The record decides which widget counts as the board, and before it is set the input goes
// nowhere. Button and click count are passed on unchanged, and a drag arrives as a move.
TEST_F(ZKCandyWidgetTest, MouseInputIsForwardedToTheBoardAboveOnly)
{
    ZKCandyWidget board(nullptr);
    auto* child = new ZKCandyWidget(&board);
    board.AddChild("child", child);
    child->MouseDown(1, 1, 0, 2);
    EXPECT_TRUE(gGameSeamRecord.calls.empty());
    gGameSeamRecord.board = &board;
    child->MouseDown(1, 1, 1, 2);
    child->MouseUp(1, 1, 1, 2);
    child->MouseMove(1, 1);
    child->MouseDrag(1, 1);
    EXPECT_EQ(gGameSeamRecord.calls, (std::vector<std::string>{"down 1 2", "up 1", "move", "move"}));
}

// Neither widget is shown. A count of exactly 1 also means that the child is not updated twice,
// once through the manager and once through its parent.
TEST_F(ZKCandyWidgetTest, EveryWidgetIsUpdatedEvenWhileHidden)
{
    auto* w = new TrackedWidget("w", nullptr);
    auto* child = new TrackedWidget("child", w);
    w->AddChild("child", child);
    mEngine->mWidgetManager->AddWidget(w);
    mEngine->mWidgetManager->UpdateFrame();
    EXPECT_EQ(w->mUpdates, 1);
    EXPECT_EQ(child->mUpdates, 1);
}

// Geometry from "cfg\ui.xml" near the int range: the screen rectangle is cut to what lies on the
// screen instead of coming out of a float that no int holds.
TEST_F(ZKCandyWidgetTest, GeometryNearTheIntRangeStaysOnTheScreen)
{
    ZKCandyWidget parent(nullptr);
    parent.Resize(0, 0, 1024, 768);
    struct Case {
        const char* xml;
        Sexy::Rect screen;
    };
    // In the first row the right edge is -2000000000 + 2147483647 = 147483647, so the whole screen
    // is covered. In the second, 1024 - 100 = 924 columns remain. In the third, x plus width is
    // 4000000000, more than an int holds, and the start already lies beyond the screen.
    for (const Case& c : {Case{R"(<element x="-2000000000" width="2147483647" height="2147483647" y="-2000000000"/>)",
                               Sexy::Rect(0, 0, 1024, 768)},
                          Case{R"(<element x="100" width="2147483647" height="10"/>)", Sexy::Rect(100, 0, 924, 10)},
                          Case{R"(<element x="2000000000" y="10" width="2000000000" height="20"/>)", Sexy::Rect()},
                          Case{R"(<element x="2147483647" width="10" height="10"/>)", Sexy::Rect()}}) {
        auto* child = new ZKCandyWidget(&parent);
        child->LoadFromXml(Parse(c.xml));
        parent.AddChild("child", child);
        EXPECT_EQ(child->GetScreenRect(), c.screen) << c.xml;
        child->Update();
        // The name is used again in the next row, so the old child is taken out before it is
        // deleted.
        parent.RemoveChild("child");
        delete child;
    }
    // Offsets pushed past the range by an effect are held at its end.
    ZKCandyWidget far(nullptr);
    far.Resize(2000000000, 0, 10, 10);
    far.mOffset.x = 2000000000;
    Sexy::Matrix3 transform;
    far.GetTransform(transform);
    // Position and offset add up to 4000000000, which is held at INT_MAX. As a float, that limit
    // rounds to 2147483648, so the comparison is made in float.
    EXPECT_FLOAT_EQ(transform.m02, float(INT_MAX));
}

} // namespace
