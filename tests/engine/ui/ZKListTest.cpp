/*
 * Checks a scrolling list of text lines together with its scroll bar, through clicks, frame
 * updates and drawn pixels. List() puts the list into a dialog held by the widget manager, so
 * clicks use screen coordinates, 10 pixels more than those inside the list. A click on a scroll
 * button changes the bar's position, and the tests run a frame before they read the list's top
 * line. Lines are 20 pixels high, so line n of an unscrolled list starts 20 * n below its top. The
 * last tests do without the fixture's list and check a bar the list makes itself and a bar on its
 * own.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/support/GameSeamDoubles.h"
#include "engine/ui/ZKButton.h"
#include "engine/ui/ZKDialog.h"
#include "engine/ui/ZKList.h"
#include "engine/ui/ZKScrollBar.h"

#include <string>

namespace {

// Counts the renderings of its lines.
class CountingList : public ZKList {
public:
    using ZKList::ZKList;
    // The override does not call the base hook, yet the pixel tests still find text and selection,
    // so the lines themselves are drawn elsewhere.
    void OnRedraw() override { ++mRedraws; }
    int mRedraws = 0;
};

class ZKListTest : public WidgetTest {
protected:
    // A shown list at (10, 10), 100 wide, in the box font (20-pixel lines), black text on a
    // white background, green selection, a red 6 x 6 check 30 pixels in, in a shown dialog
    // that the widget manager holds. The scroll bar is 20 wide inside its right edge.
    CountingList* List(int height, const std::string& extra = "", bool withScroll = true)
    {
        // Each call makes a new dialog and leaves an earlier one in the manager, so a test that
        // calls twice has two lists in the same place and relies on DrawAlone to tell them apart.
        mScreen0 = new ZKDialog(nullptr, mEngine.get());
        mScreen0->Resize(0, 0, 200, 200);
        mScreen0->SetVisible(true);
        mManager->AddWidget(mScreen0);
        auto* list = new CountingList(mScreen0);
        const std::string scroll = withScroll ? R"(
            <element name="scroll" width="20" visible="true">
              <element name="up" width="20" height="20"><texture id="normal" texture="green"/></element>
              <element name="down" width="20" height="20"><texture id="normal" texture="green"/></element>
              <element name="slider" width="20" height="10"><texture id="normal" texture="yellow"/></element>
            </element>)" : "";
        list->LoadFromXml(Parse("<element x=\"10\" y=\"10\" width=\"100\" height=\"" + std::to_string(height) +
                                "\" visible=\"true\" sel_color=\"ff00ff00\" " + extra + ">" + scroll + R"(
            <texture id="normal" texture="white"/>
            <texture id="check" texture="red" width="6" height="6"/>
        </element>)"), mEngine.get());
        list->mCheckOffset = 30;
        // The second colour is the one a disabled list writes in: red, against black when enabled.
        list->SetTextAttr(ZKTextLayers::kNormal, &mFont, Sexy::Color(0, 0, 0), Sexy::Color(255, 0, 0));
        mScreen0->AddChild("list", list);
        return list;
    }

    static void AddLines(ZKList& list, int count)
    {
        // The number is one character counted up from '0', so it stays a digit only for counts up
        // to ten. Each line is six characters, 60 pixels wide.
        for (int i = 0; i < count; ++i)
            list.AddLine(u"line " + std::u16string(1, char16_t(u'0' + i)));
    }

    // Needs a list whose scroll bar has both buttons and a slider. False means that at least one
    // of them is hidden, not that all are.
    static bool ButtonsShown(const ZKList& list)
    {
        const ZKScrollBar* bar = list.GetScrollBar();
        return bar->GetUp()->mVisible && bar->GetDown()->mVisible && bar->GetSlider()->mVisible;
    }

    void Click(int x, int y)
    {
        mManager->MouseMove(x, y);
        mManager->MouseDown(x, y, 0, 1);
        mManager->MouseUp(x, y, 0, 1);
    }

    ZKDialog* mScreen0 = nullptr;
};

TEST_F(ZKListTest, ScrollRangeIsTheLinesBeyondOnePageAndHidesTheButtonsWithoutOne)
{
    CountingList* list = List(100);
    EXPECT_EQ(list->GetPageLines(), 5);
    EXPECT_FALSE(ButtonsShown(*list));
    AddLines(*list, 8);
    // 8 lines less the 5 that fit in 100 pixels leave 3 positions to scroll; with exactly 5 lines
    // nothing is left and the buttons go.
    EXPECT_EQ(list->GetScrollBar()->GetRange(), 3);
    EXPECT_TRUE(ButtonsShown(*list));
    list->Clear();
    AddLines(*list, 5);
    EXPECT_EQ(list->GetScrollBar()->GetRange(), 0);
    EXPECT_FALSE(ButtonsShown(*list));
}

TEST_F(ZKListTest, DownButtonScrollsLineByLineToTheEndOfTheRange)
{
    CountingList* list = List(100);
    AddLines(*list, 8);
    ZKButton* slider = list->GetScrollBar()->GetSlider();
    // The down button stands at the bottom of the bar, inside the list's right edge.
    for (int i = 0; i < 4; ++i) {
        // The list's bottom right corner is at (110, 110), which puts the 20 x 20 down button at
        // 90 to 110 both ways.
        Click(95, 105);
        mManager->UpdateFrame();
    }
    EXPECT_EQ(list->GetTopLine(), 3);
    EXPECT_EQ(slider->mY, list->GetScrollBar()->mY2 - slider->mHeight);
    Click(95, 15); // up
    mManager->UpdateFrame();
    EXPECT_EQ(list->GetTopLine(), 2);
    // A new line sends the list back to the top, even though the old position 2 would still be in
    // range.
    list->AddLine(u"more");
    mManager->UpdateFrame();
    EXPECT_EQ(list->GetTopLine(), 0);
}

TEST_F(ZKListTest, ClickOnALineCutAtTheBottomSelectsItAndScrollsByOneLine)
{
    // The record is global, so it is emptied before and after; otherwise calls from one test would
    // show up in another.
    gGameSeamRecord.Reset();
    gGameSeamRecord.board = mManager;
    CountingList* list = List(90);
    AddLines(*list, 8);
    Click(20, 10 + 85); // the fifth line, of which 10 pixels show
    EXPECT_EQ(list->GetSelectedItem(), 4);
    mManager->UpdateFrame();
    EXPECT_EQ(list->GetTopLine(), 1);
    Click(20, 15);
    EXPECT_EQ(list->GetSelectedItem(), 1);
    // Clicks on a list stay with the list.
    for (const std::string& call : gGameSeamRecord.calls)
        EXPECT_EQ(call.rfind("down", 0), std::string::npos) << call;
    gGameSeamRecord.Reset();
}

TEST_F(ZKListTest, ClearKeepsTheSelectedIndexForTheNextLines)
{
    CountingList* list = List(100, "", false);
    AddLines(*list, 5);
    list->SetSelectedItem(4);
    list->Clear();
    EXPECT_EQ(list->GetSelectedItem(), 4);
    AddLines(*list, 5);
    mManager->UpdateFrame();
    const Sexy::MemoryImage& screen = DrawAlone(*list);
    EXPECT_EQ(screen.GetPixel(10 + 95, 10 + 90), 0xFF00FF00u);
    EXPECT_EQ(screen.GetPixel(10 + 95, 10 + 70), 0u);
}

TEST_F(ZKListTest, SelectionShowsAsSoonAsItIsSet)
{
    CountingList* list = List(100, "", false);
    AddLines(*list, 3);
    mManager->UpdateFrame();
    EXPECT_EQ(DrawAlone(*list).GetPixel(10 + 95, 10 + 10), 0xFF00FF00u);
    list->SetSelectedItem(2);
    // No frame runs between the setter and this draw, so the setter itself must mark the lines for
    // redrawing.
    EXPECT_EQ(DrawAlone(*list).GetPixel(10 + 95, 10 + 10), 0u);
    EXPECT_EQ(mScreen.GetPixel(10 + 95, 10 + 50), 0xFF00FF00u);
}

TEST_F(ZKListTest, DisabledListUsesItsDisabledBackgroundAndColours)
{
    for (const bool withDisabledTexture : {true, false}) {
        CountingList* list = List(100, "", false);
        if (withDisabledTexture) {
            // Index 1 holds the disabled background. On the second pass it is left out, and the
            // list falls back to its normal white one.
            list->AddTexture(1, new ZKTexture());
            list->GetTexture(1, 0)->SetImage(Image("yellow"));
            list->GetTexture(1, 0)->SetRect(Sexy::Rect(0, 0, 10, 10));
        }
        AddLines(*list, 2);
        // Without a selection no green bar covers the first line, where the text and the
        // background are sampled.
        list->SetSelectedItem(-1);
        list->SetDisabled(true);
        mManager->UpdateFrame();
        const Sexy::MemoryImage& screen = DrawAlone(*list);
        EXPECT_EQ(screen.GetPixel(10 + 1, 10 + 5), kRed) << withDisabledTexture; // the text
        // Between the first two letters lies the background.
        EXPECT_EQ(screen.GetPixel(10 + 8, 10 + 5), withDisabledTexture ? kYellow : 0xFFFFFFFFu);
    }
}

TEST_F(ZKListTest, CheckImageIsCentredInTheActiveLineAtTheCheckOffset)
{
    CountingList* list = List(100, "", false);
    // Empty lines and no selection leave the check as the only thing that can paint red here.
    for (int i = 0; i < 3; ++i)
        list->AddLine(u"");
    list->SetSelectedItem(-1);
    list->SetActiveItem(1);
    mManager->UpdateFrame();
    const Sexy::MemoryImage& screen = DrawAlone(*list);
    // Line 1 runs from 20 to 40; the 6-pixel check from 27 to 33.
    EXPECT_EQ(screen.GetPixel(10 + 32, 10 + 29), kRed);
    // The centring is (20 - 6) / 2 = 7 pixels from the top of the line, so y 25 is just above the
    // check and y 34 just below it.
    EXPECT_NE(screen.GetPixel(10 + 32, 10 + 25), kRed);
    EXPECT_NE(screen.GetPixel(10 + 32, 10 + 34), kRed);
}

TEST_F(ZKListTest, LinesAreDrawnOnlyWhenSomethingChanged)
{
    CountingList* list = List(100, "", false);
    AddLines(*list, 3);
    DrawAlone(*list);
    DrawAlone(*list);
    EXPECT_EQ(list->mRedraws, 1);
    list->AddLine(u"x");
    DrawAlone(*list);
    EXPECT_EQ(list->mRedraws, 2);
}

TEST_F(ZKListTest, ListWithoutLineHeightTakesLinesAndClicksSafely)
{
    auto* list = new ZKList(nullptr);
    list->LoadFromXml(Parse(R"(<element width="100" height="100" visible="true" line_spacing="0">
        <element name="scroll" width="20" visible="true"/></element>)"), mEngine.get());
    mManager->AddWidget(list);
    AddLines(*list, 3);
    Click(10, 10);
    DrawAlone(*list);
    EXPECT_EQ(list->GetScrollBar()->GetRange(), 3);
    EXPECT_EQ(list->GetSelectedItem(), 0);
}

TEST_F(ZKListTest, ListWithoutScrollBarScrollsBackWhenItsLinesGo)
{
    CountingList* list = List(90, "", false);
    AddLines(*list, 8);
    // Each click on the cut line scrolls by one, so two clicks bring the top line to 2. Here no
    // frame is needed, because there is no bar to follow.
    Click(20, 10 + 85);
    Click(20, 10 + 85);
    EXPECT_EQ(list->GetTopLine(), 2);
    list->Clear();
    AddLines(*list, 2);
    EXPECT_EQ(list->GetTopLine(), 0);
}

TEST_F(ZKListTest, MadeScrollBarStandsBesideTheListWithButtonsCentredOnItsEdges)
{
    ZKList list(nullptr);
    list.Resize(0, 0, 100, 90);
    for (int32_t group = 0; group < 3; ++group) {
        for (int32_t state = 0; state < 4; ++state) {
            // The twelve specs are three groups of four states: up, down, slider. Only state 0
            // gets an image, which is why the over state is empty below. Sizes and offset must be
            // set before MakeScrollbar, which reads them.
            ZKTextureSpec& spec = list.mScrollTextures[group * 4 + state];
            spec.mImageId = state == 0 ? "green" : "";
            spec.mWidth = 16;
            spec.mHeight = group == 2 ? 8 : 14;
        }
    }
    list.mScrollBarOffset = 4;
    list.MakeScrollbar();
    const ZKScrollBar* bar = list.GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(list.FindChild("scroll"), bar);
    // The bar starts at 100 + 4 = 104. Each 14-pixel button is centred on an edge: the top one at
    // -7, the bottom one at 90 - 7 = 83. The slider's track is what lies between them, 7 to 83.
    EXPECT_EQ(Sexy::Rect(bar->mX, bar->mY, bar->mWidth, bar->mHeight), Sexy::Rect(104, 0, 16, 90));
    EXPECT_EQ(bar->GetUp()->mY, -7);
    EXPECT_EQ(bar->GetDown()->mY, 83);
    EXPECT_EQ(bar->mY1, 7);
    EXPECT_EQ(bar->mY2, 83);
    EXPECT_EQ(bar->GetSlider()->mWidth, 16);
    EXPECT_EQ(bar->GetSlider()->mHeight, 8);
    EXPECT_TRUE(bar->mVisible && bar->GetUp()->mVisible);
    EXPECT_FALSE(bar->GetUp()->GetStateTexture(ZKButton::kNormal)->IsEmpty());
    EXPECT_TRUE(bar->GetUp()->GetStateTexture(ZKButton::kOver)->IsEmpty());
    // A second call replaces the bar instead of adding another, so the pointer taken above must
    // not be used after it.
    list.MakeScrollbar();
    EXPECT_EQ(list.GetWidgets().size(), 1u);
    EXPECT_EQ(list.FindChild("scroll"), list.GetScrollBar());
}

TEST_F(ZKListTest, ScrollBarOfItsOwnMovesItsSliderWithoutAList)
{
    ZKScrollBar bar(nullptr);
    bar.LoadFromXml(Parse(R"(<element width="20" height="100" distx1="0" disty1="20" distx2="0" disty2="80">
        <element name="slider" width="20" height="10"/></element>)"), mEngine.get());
    bar.SetRange(4);
    bar.ButtonPress(ZKScrollBar::kDown);
    bar.ButtonPress(ZKScrollBar::kDown);
    // A press on the slider does not move the position, which stays at 2.
    bar.ButtonPress(ZKScrollBar::kSlider);
    bar.Update();
    EXPECT_EQ(bar.mPosition, 2);
    // The track from 20 to 80 leaves a 10-pixel slider 50 pixels of travel, and position 2 of 4 is
    // half of that.
    EXPECT_EQ(bar.GetSlider()->mY, 20 + 25);
    // A position written directly is not checked until Update, which pulls it back to the range.
    bar.mPosition = 9;
    bar.Update();
    EXPECT_EQ(bar.mPosition, 4);
    ZKScrollBar empty(nullptr);
    empty.SetRange(2);
    empty.ButtonPress(ZKScrollBar::kDown);
    empty.Update();
    EXPECT_EQ(empty.mPosition, 1);
}

} // namespace
