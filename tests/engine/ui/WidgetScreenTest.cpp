/*
 * Loads whole screens from XML and checks the widgets that come out of them. The first test looks
 * at the class, label and a few attributes of each child, then updates and draws the screen. The
 * second brings widgets into pressed, hovered and disabled states, hides the screen and checks
 * that the image reference counts fall to zero. Both drive the screen through the widget manager's
 * UpdateFrame, so it has to be added to the manager first.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/core/XmlAccess.h"
#include "engine/ui/ZKAnim.h"
#include "engine/ui/ZKBar.h"
#include "engine/ui/ZKButton.h"
#include "engine/ui/ZKCheckBox.h"
#include "engine/ui/ZKDialog.h"
#include "engine/ui/ZKEditWidget.h"
#include "engine/ui/ZKList.h"
#include "engine/ui/ZKScrollBar.h"
#include "engine/ui/ZKSlider.h"
#include "engine/ui/ZKText.h"

namespace {

class WidgetScreenTest : public WidgetTest {};

template <typename Widget>
bool IsA(ZKCandyWidget* widget)
{
    // A null pointer casts to null, so a child that was not found counts as the wrong type and
    // fails the check instead of crashing.
    return dynamic_cast<Widget*>(widget) != nullptr;
}

TEST_F(WidgetScreenTest, ScreenElementsBecomeTheWidgetsTheirTypesName)
{
    // The texts go in before the screen is loaded, so that its labels can resolve to them.
    Loc().SetText("ok", u"OK");
    Loc().SetText("title", u"Options");
    const Dom::Node ui = XmlOpenRootElement(ZK_TEST_FIXTURES "/widgets/ui.xml");
    auto* screen = new ZKDialog(nullptr, mEngine.get());
    ASSERT_TRUE(screen->LoadByName(ui, "options"));
    mManager->AddWidget(screen);

    EXPECT_TRUE(IsA<ZKButton>(screen->FindChild("ok")));
    EXPECT_TRUE(IsA<ZKText>(screen->FindChild("title")));
    EXPECT_TRUE(IsA<ZKBar>(screen->FindChild("progress")));
    EXPECT_TRUE(IsA<ZKList>(screen->FindChild("names")));
    EXPECT_TRUE(IsA<ZKScrollBar>(screen->FindChild("pager")));
    EXPECT_TRUE(IsA<ZKCheckBox>(screen->FindChild("sound")));
    EXPECT_TRUE(IsA<ZKSlider>(screen->FindChild("volume")));
    EXPECT_TRUE(IsA<ZKEditWidget>(screen->FindChild("player")));
    EXPECT_TRUE(IsA<ZKAnim>(screen->FindChild("steam")));
    EXPECT_EQ(screen->FindChild("wrong_case"), nullptr);

    EXPECT_EQ(static_cast<ZKButton*>(screen->FindChild("ok"))->GetLabel(), u"OK");
    EXPECT_EQ(static_cast<ZKText*>(screen->FindChild("title"))->GetLabel(), u"Options");
    auto* list = static_cast<ZKList*>(screen->FindChild("names"));
    // Fatal, unlike the checks around it, because the next line reads through the pointer.
    ASSERT_NE(list->GetScrollBar(), nullptr);
    EXPECT_EQ(list->GetScrollBar()->mX, 130);
    EXPECT_EQ(static_cast<ZKSlider*>(screen->FindChild("volume"))->mThumbMargin, 5);
    EXPECT_EQ(static_cast<ZKScrollBar*>(screen->FindChild("pager"))->mY2, 80);
    // A whole screen of them updates and draws.
    for (int i = 0; i < 3; ++i)
        mManager->UpdateFrame();
    Sexy::MemoryImage frame(1024, 768);
    Sexy::Graphics g(&frame);
    mManager->DrawScreen(&g);
}

// Every state that a widget's update reads its textures in leaves the images alone once the
// screen is hidden: a pressed and a hovered button, a disabled text and a disabled list.
TEST_F(WidgetScreenTest, HiddenScreenHoldsNoImage)
{
    // "clear" appears only as a disabled texture and "blue" only as a pressed one, so their counts
    // show whether those states were reached.
    const Dom::Node root = Parse(R"(<root><element type="zkdialog" name="s" width="400" height="300">
        <texture id="normal" texture="white"/>
        <element type="zkbutton" name="pressed" width="80" height="30">
          <texture id="normal" texture="green"/><texture id="over" texture="red"/>
          <texture id="down" texture="blue"/></element>
        <element type="zkbutton" name="hovered" y="40" width="80" height="30">
          <texture id="normal" texture="green"/><texture id="over" texture="yellow"/></element>
        <element type="zktext" name="text" y="80" width="80" height="30">
          <texture id="normal" texture="green"/><texture id="disabled" texture="clear"/></element>
        <element type="zklist" name="list" y="120" width="80" height="60">
          <texture id="normal" texture="green"/><texture id="disabled" texture="clear"/></element>
        </element></root>)");
    auto* screen = new ZKDialog(nullptr, mEngine.get());
    ASSERT_TRUE(screen->LoadByName(root, "s"));
    mManager->AddWidget(screen);
    screen->SetVisible(true);
    // The XML gives no visible attribute, so each child is shown by hand as well as the screen.
    for (const char* name : {"pressed", "hovered", "text", "list"})
        screen->FindChild(name)->SetVisible(true);
    auto* pressed = screen->FindChild("pressed");
    pressed->mIsDown = true;
    pressed->mIsOver = true;
    screen->FindChild("hovered")->mIsOver = true;
    screen->FindChild("text")->SetDisabled(true);
    screen->FindChild("list")->SetDisabled(true);
    mManager->UpdateFrame();
    // Guards the test itself: if the update had taken no reference, the zero counts below would
    // prove nothing.
    EXPECT_GT(Image("clear").GetDesc()->GetReferences(), 0);

    screen->SetVisible(false);
    // Widgets let go of their images during an update, not necessarily at the moment of hiding, so
    // a few frames run first.
    for (int i = 0; i < 3; ++i)
        mManager->UpdateFrame();
    // The count is read through a handle from the registry and still has to be 0, so the lookup
    // itself adds no reference.
    for (const char* id : {"red", "green", "blue", "yellow", "white", "clear"})
        EXPECT_EQ(Image(id).GetDesc()->GetReferences(), 0) << id;
}

} // namespace
