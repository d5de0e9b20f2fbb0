/*
 * Builds dialogs by name from a screen file and checks their nested children, modal blocking,
 * input and button ids. Top-level dialogs are loaded first and then added to the widget manager,
 * which answers which widget lies at a point. Loading, showing and modal registration are separate
 * steps, and several tests depend on their order. Input that reaches the board is written to a
 * global record, which the test using it resets itself.
 */
#include "engine/ui/UiTestEngine.h"

#include "engine/core/XmlAccess.h"
#include "engine/ui/ZKDialog.h"
#include "engine/ui/ZKTutorialDialog.h"
#include "platform/framework/WidgetManager.h"
#include "engine/support/GameSeamDoubles.h"

#include <string>
#include <vector>

namespace {

class ZKDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        mUi = XmlOpenRootElement(ZK_TEST_FIXTURES "/ui/ui.xml");
        // Without the screen file no test here can work, so a failure to open it stops the test
        // before its body.
        ASSERT_TRUE(mUi);
        mManager = mEngine->mWidgetManager;
    }

    // A top-level dialog as the engine's owners make one: built, then handed to the manager.
    ZKDialog* Screen(const std::string& name)
    {
        auto* dialog = new ZKDialog(nullptr, mEngine.get());
        // The result is not checked here, so a misspelled name shows up only in the test's later
        // expectations.
        dialog->LoadByName(mUi, name);
        mManager->AddWidget(dialog);
        return dialog;
    }

    Dom::Node mUi;
    Sexy::WidgetManager* mManager = nullptr;
};

// The file mixes good and bad elements. A bad one is left out without stopping the load, so its
// neighbours are still built. The counts matter as much as the lookups, since a child kept under
// some other name would be noticed only there.
TEST_F(ZKDialogTest, ScreenIsBuiltWithNestedDialogsAndBadElementsSkipped)
{
    ZKDialog* menu = Screen("menu");
    EXPECT_EQ(Sexy::Rect(menu->mX, menu->mY, menu->mWidth, menu->mHeight), Sexy::Rect(10, 20, 400, 300));
    ZKCandyWidget* panel = menu->FindChild("panel");
    ASSERT_NE(dynamic_cast<ZKDialog*>(panel), nullptr);
    auto* hint = dynamic_cast<ZKTutorialDialog*>(panel->FindChild("hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsClickHide());
    // The nameless dialog goes with everything in it; wrong case, unknown and missing types too.
    EXPECT_EQ(panel->GetWidgets().size(), 1u);
    for (const char* name : {"orphan", "wrong_case", "unknown", "no_type"})
        EXPECT_EQ(menu->FindChild(name), nullptr) << name;
    // Two elements of one name both become children; the name finds the first.
    EXPECT_EQ(menu->GetWidgets().size(), 3u);
    EXPECT_EQ(menu->FindChild("popup")->mWidth, 200);
    EXPECT_EQ(hint->GetParentWidget(), panel);
}

TEST_F(ZKDialogTest, OnlyDialogsAreFoundByName)
{
    ZKDialog dialog(nullptr, mEngine.get());
    EXPECT_FALSE(dialog.LoadByName(mUi, "tutorial"));
    EXPECT_FALSE(dialog.LoadByName(mUi, "nowhere"));
    // The quote and the "or" are part of the name. They must not be read as part of a query, which
    // could otherwise match "panel" and load it.
    EXPECT_FALSE(dialog.LoadByName(mUi, "menu\" or @name=\"panel"));
    EXPECT_TRUE(dialog.GetWidgets().empty());
}

// The root from the broken file is passed on without a check, so LoadByName has to cope with it:
// it returns false and adds no children.
TEST_F(ZKDialogTest, MalformedScreenFileGivesNoScreen)
{
    const Dom::Node root = XmlOpenRootElement(ZK_TEST_FIXTURES "/ui/malformed.xml");
    ZKDialog dialog(nullptr, mEngine.get());
    EXPECT_FALSE(dialog.LoadByName(root, "menu"));
    EXPECT_TRUE(dialog.GetWidgets().empty());
}

// The hint was shown by its own element, but it does not count as visible until the menu around it
// is shown.
TEST_F(ZKDialogTest, ShowingTheScreenActivatesWhatWasShownInside)
{
    ZKDialog* menu = Screen("menu");
    ZKCandyWidget* hint = menu->FindChild("panel")->FindChild("hint");
    EXPECT_FALSE(hint->IsVisibleInTree());
    menu->SetVisible(true);
    EXPECT_TRUE(hint->IsVisibleInTree());
}

// The menu covers x 10 to 409 and y 20 to 319, so (300, 300) is inside it but outside the popup.
// While the popup is the modal base, that point finds no widget at all, and a point inside the
// popup still finds the popup.
TEST_F(ZKDialogTest, ModalDialogBlocksTheWidgetsBelowWhileItIsActive)
{
    ZKDialog* menu = Screen("menu");
    menu->SetVisible(true);
    auto* popup = static_cast<ZKDialog*>(menu->FindChild("popup"));
    EXPECT_FALSE(popup->IsModalRegistered()); // never shown, never registered
    EXPECT_EQ(mManager->GetWidgetAt(300, 300), menu);
    popup->SetVisible(true);
    EXPECT_TRUE(popup->IsModalRegistered());
    EXPECT_EQ(mManager->GetModalBase(), popup);
    EXPECT_EQ(mManager->GetWidgetAt(300, 300), nullptr);
    EXPECT_EQ(mManager->GetWidgetAt(15, 25), popup);
    popup->SetVisible(false);
    EXPECT_FALSE(popup->IsModalRegistered());
    EXPECT_EQ(mManager->GetWidgetAt(300, 300), menu);
    // Shown again so that the popup is registered when it is deleted below.
    popup->SetVisible(true);
    EXPECT_TRUE(popup->IsModalRegistered());
    // Deleting the base while it is registered frees what lies below.
    menu->RemoveChild("popup");
    delete popup;
    EXPECT_EQ(mManager->GetModalBase(), nullptr);
    EXPECT_EQ(mManager->GetWidgetAt(300, 300), menu);
}

// The menu has not been shown here, so registration comes from SetModal itself and not from
// activation.
TEST_F(ZKDialogTest, SetModalRegistersAtOnceEvenWhenHidden)
{
    ZKDialog* dialog = Screen("menu");
    dialog->SetModal(true);
    EXPECT_TRUE(dialog->IsModalRegistered());
    dialog->SetModal(false);
    EXPECT_FALSE(dialog->IsModalRegistered());
}

// The dialog is already visible after loading, so no later show would register it. The first
// frame's update has to catch up on that.
TEST_F(ZKDialogTest, DialogShownBeforeItsModalFlagWasReadRegistersAtItsFirstUpdate)
{
    ZKDialog* dialog = Screen("modal_shown");
    EXPECT_TRUE(dialog->mVisible);
    mManager->UpdateFrame();
    EXPECT_TRUE(dialog->IsModalRegistered());
}

// The corners add up to (10 + 5, 20 + 5) = (15, 25), so (16, 26) is one pixel inside the hint.
TEST_F(ZKDialogTest, TutorialWithClickHideHidesOnRelease)
{
    ZKDialog* menu = Screen("menu");
    menu->SetVisible(true);
    ZKCandyWidget* hint = menu->FindChild("panel")->FindChild("hint");
    // menu at (10, 20), panel at (5, 5) inside it, hint at its corner.
    mManager->MouseDown(16, 26, 0, 1);
    mManager->MouseUp(16, 26, 0, 1);
    EXPECT_FALSE(hint->mVisible);
}

// The handler writes to the same record as the board, so the list shows the order: the handler
// first, then the board.
TEST_F(ZKDialogTest, MouseDownHandlerHearsThePressFirstAndTheBoardStillGetsIt)
{
    struct Handler : Sexy::Widget {
        void MouseDown(int x, int y, int button, int clicks) override { gGameSeamRecord.calls.push_back("handler"); }
    };
    gGameSeamRecord.Reset();
    ZKDialog board(nullptr, mEngine.get());
    auto* dialog = new ZKDialog(&board, mEngine.get());
    board.AddChild("dialog", dialog);
    gGameSeamRecord.board = &board;
    auto* handler = new Handler;
    // The dialog does not take over the handler. The test deletes it itself, and the dialog must
    // notice that.
    dialog->SetMouseDownHandler(handler);
    dialog->MouseDown(1, 1, 0, 1);
    delete handler; // a handler that is gone is no longer called
    dialog->MouseDown(1, 1, 0, 1);
    EXPECT_EQ(gGameSeamRecord.calls, (std::vector<std::string>{"handler", "down 0 1", "down 0 1"}));
}

// No real button is needed: the click is reported to the inner dialog directly. That dialog does
// not handle the id and passes it up to its parent, where the override stores it.
TEST_F(ZKDialogTest, ButtonIdsTravelUpTheDialogTree)
{
    struct Root : ZKDialog {
        using ZKDialog::ZKDialog;
        void OnButton(int id) override { mIds.push_back(id); }
        std::vector<int> mIds;
    };
    Root root(nullptr, mEngine.get());
    auto* inner = new ZKDialog(&root, mEngine.get());
    root.AddChild("inner", inner);
    inner->ButtonClicked(7);
    EXPECT_EQ(root.mIds, std::vector<int>{7});
}

} // namespace

namespace {

// While locked, the lock dialog is found at points where the menu would be, so it takes the click
// and the menu is not even hovered. After unlocking, the widget under the mouse is worked out
// again at once, without another mouse move.
TEST_F(ZKDialogTest, LockDialogSwallowsAClickUntilUnlocked)
{
    ZKDialog* menu = Screen("menu");
    menu->SetVisible(true);
    ASSERT_NE(gWidgetsLockDialog, nullptr);
    LockWidgets();
    EXPECT_EQ(mManager->GetWidgetAt(300, 300), gWidgetsLockDialog);
    mManager->MouseDown(300, 300, 0, 1);
    mManager->MouseUp(300, 300, 0, 1);
    EXPECT_FALSE(menu->mIsOver);
    EXPECT_EQ(mManager->GetOverWidget(), gWidgetsLockDialog);
    UnlockWidgets();
    EXPECT_EQ(mManager->GetOverWidget(), menu);
}

} // namespace
