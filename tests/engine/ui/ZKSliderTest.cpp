/*
 * Checks a slider that turns presses inside its zone into a value and shows that value with a bar
 * and a thumb. Slider() loads the children from an element, sets the maximum and hands the widget
 * to the manager, so Press() arrives as real mouse input. Setting a value passes it to the bar at
 * once, while clamping and moving the thumb wait for the slider's next Update.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/ui/ZKBar.h"
#include "engine/ui/ZKSlider.h"
#include "engine/ui/ZKText.h"

#include <string>

namespace {

class ZKSliderTest : public WidgetTest {
protected:
    // A shown slider 200 x 20 at (0, 0) in the widget manager: zone x 10 to 110, dead zones
    // 15 and 30, a bar, a back and a 20-pixel thumb at x 10; maximum 50.
    ZKSlider* Slider(const std::string& extra = "")
    {
        auto* slider = new ZKSlider(nullptr);
        slider->LoadFromXml(Parse(R"(<element width="200" height="20" visible="true"
            mz_x="10" mz_y="0" mz_width="100" mz_height="20" mz_dz1="15" mz_dz2="30" )" + extra + R"(>
            <element type="zktext" name="back" width="200" height="20"/>
            <element type="zkbar" name="bar" width="100" height="20" seg_width="10">
              <texture id="fill" texture="green"/><texture id="empty" texture="red"/>
            </element>
            <element type="whatever" name="thumb" x="10" y="2" width="20" height="16" visible="true"/>
        </element>)"), mEngine.get());
        slider->SetMax(50);
        mManager->AddWidget(slider);
        return slider;
    }

    void Press(int x, int y)
    {
        mManager->MouseMove(x, y);
        mManager->MouseDown(x, y, 0, 1);
        mManager->MouseUp(x, y, 0, 1);
    }
};

TEST_F(ZKSliderTest, ElementGivesZoneChildrenAndThumbMargin)
{
    ZKSlider* slider = Slider();
    EXPECT_NE(dynamic_cast<ZKText*>(slider->GetBack()), nullptr);
    EXPECT_NE(slider->GetBar(), nullptr);
    // The unknown type "whatever" still yields a text widget for the thumb.
    EXPECT_NE(dynamic_cast<ZKText*>(slider->GetThumb()), nullptr);
    EXPECT_EQ(slider->mThumbMargin, 10);
    EXPECT_EQ(slider->mZoneWidth, 100);
    EXPECT_EQ(slider->mDeadZone2, 30);
    // Children must not take the mouse, or a press on the thumb or bar would not reach the slider.
    for (const Sexy::Widget* child : slider->GetWidgets())
        EXPECT_FALSE(child->mMouseVisible);
    EXPECT_EQ(slider->GetBar()->GetMax(), 50);
}

TEST_F(ZKSliderTest, PressInTheZoneProportionAndTheEndDeadZone)
{
    ZKSlider* slider = Slider();
    Press(60, 10);
    // (60 - 10) * 50 / 100 = 25: the proportion runs over the whole zone width, with the dead
    // zones not subtracted.
    EXPECT_EQ(slider->GetValue(), 25);
    Press(5, 10);
    EXPECT_EQ(slider->GetValue(), 25); // outside the zone
    slider->mZoneWidth = 200;
    Press(171, 10);
    // By proportion x 171 would give 161 * 50 / 200 = 40, and x 14 below would give 1; the dead
    // zones turn these into the maximum and 0.
    EXPECT_EQ(slider->GetValue(), 50); // past width - dz2
    Press(14, 10);
    EXPECT_EQ(slider->GetValue(), 0);
}

TEST_F(ZKSliderTest, DisabledSliderOrZoneWithoutWidthKeepsTheValue)
{
    ZKSlider* slider = Slider();
    slider->SetValue(7);
    slider->SetDisabled(true);
    Press(60, 10);
    EXPECT_EQ(slider->GetValue(), 7);
    slider->SetDisabled(false);
    // The press falls exactly on the start of a zone of width 0, where the proportion would divide
    // by zero.
    slider->mZoneX = 60;
    slider->mZoneWidth = 0;
    Press(60, 10);
    EXPECT_EQ(slider->GetValue(), 7);
}

TEST_F(ZKSliderTest, ValueIsClampedByTheNextUpdateOfAVisibleSliderButTheBarKeepsIt)
{
    ZKSlider* slider = Slider();
    slider->SetValue(80);
    EXPECT_EQ(slider->GetValue(), 80);
    slider->Update();
    EXPECT_EQ(slider->GetValue(), 50);
    // The bar received 80 when the value was set, and clamping the slider's value does not pass
    // the new one on.
    EXPECT_EQ(slider->GetBar()->GetValue(), 80);
    slider->SetVisible(false);
    slider->SetValue(-3);
    slider->Update();
    EXPECT_EQ(slider->GetValue(), -3);
}

TEST_F(ZKSliderTest, ThumbTravelsBetweenTheMargins)
{
    ZKSlider* slider = Slider();
    slider->SetMax(100);
    const struct {
        int32_t value;
        // The travel is 200 - 2 * 10 - 20 = 160, so value 50 of 100 gives 10 + 80 = 90.
        int thumbX;
    } cases[] = {{50, 90}, {0, 10}, {100, 170}};
    for (const auto& c : cases) {
        slider->SetValue(c.value);
        slider->Update();
        EXPECT_EQ(slider->GetThumb()->mX, c.thumbX) << c.value;
        EXPECT_EQ(slider->GetThumb()->mY, 2);
    }
}

TEST_F(ZKSliderTest, WithoutMaximumTheThumbStaysWhereTheElementPutIt)
{
    ZKSlider* slider = Slider();
    slider->SetMax(0);
    slider->SetValue(5);
    slider->Update();
    EXPECT_EQ(slider->GetThumb()->mX, 10);
    EXPECT_EQ(slider->GetValue(), 0);
}

TEST_F(ZKSliderTest, HiddenBarIsDrawnByTheSliderOnce)
{
    ZKSlider* slider = Slider();
    slider->SetValue(25);
    slider->Update();
    const Sexy::MemoryImage& screen = DrawAlone(*slider);
    // The bar is half full at 25 of 50, so its 100 pixels change colour at x 50.
    EXPECT_EQ(screen.GetPixel(2, 5), kGreen);
    EXPECT_EQ(screen.GetPixel(52, 5), kRed);
    slider->GetBar()->SetVisible(true);
    // A visible bar is drawn as a child widget, so the slider must leave it out or it would be
    // drawn twice.
    EXPECT_EQ(DrawAlone(*slider).GetPixel(2, 5), 0u); // the widget manager draws it now
}

} // namespace
