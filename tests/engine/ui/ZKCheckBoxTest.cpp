/*
 * Checks a box with two values, three looks for each, and a colour tint. A click changes the value
 * at once, but the picture follows in the next Update, so the tests update before reading the
 * visible texture. Mouse tests go through the widget manager, while the texture tests set the
 * hover and disabled state directly.
 */
#include "engine/ui/WidgetTestSupport.h"

#include "engine/ui/ZKCheckBox.h"
#include "engine/ui/ZKDialog.h"

#include <string>

namespace {

class ZKCheckBoxTest : public WidgetTest {
protected:
    // A shown box at (20, 20), 10 x 10, in the widget manager, with the given textures.
    ZKCheckBox* Box(const std::string& textures)
    {
        auto* box = new ZKCheckBox(nullptr);
        box->LoadFromXml(Parse("<element x=\"20\" y=\"20\" width=\"10\" height=\"10\" visible=\"true\">" +
                               textures + "</element>"));
        // Without this, the mouse events sent to the manager would not reach the box.
        mManager->AddWidget(box);
        return box;
    }

    // The shown texture as "checked/look", or "none".
    static std::string Shown(const ZKCheckBox& box)
    {
        // Looks are collected over both values, not just the current one, so a texture left on by
        // mistake shows up as a second word, as in "normal check_normal".
        std::string shown;
        // Indexed by the look number, so the order has to match that of the box, and there must be
        // a word for each of the kLooks looks.
        const char* looks[] = {"normal", "over", "disabled"};
        for (bool checked : {false, true}) {
            for (int32_t look = 0; look < ZKCheckBox::kLooks; ++look) {
                const ZKTexture* texture = box.GetLookTexture(checked, look);
                if (texture != nullptr && texture->IsVisible())
                    shown += std::string(shown.empty() ? "" : " ") + (checked ? "check_" : "") + looks[look];
            }
        }
        return shown.empty() ? "none" : shown;
    }

    // A full click at one point. The move comes first so that the box is hovered when the press
    // and the release arrive.
    void Click(int x, int y)
    {
        mManager->MouseMove(x, y);
        mManager->MouseDown(x, y, 0, 1);
        mManager->MouseUp(x, y, 0, 1);
    }
};

constexpr const char* kAllSix = R"(<texture id="normal" texture="green"/><texture id="over" texture="yellow"/>
    <texture id="disabled" texture="red"/><texture id="check_normal" texture="blue"/>
    <texture id="check_over" texture="white"/><texture id="check_disabled" texture="clear"/>)";

// One box goes through all the rows, so each row also checks that the texture of the row before
// was hidden again. The disabled rows keep the hover on, which shows that disabled wins over it.
TEST_F(ZKCheckBoxTest, ShownTextureFollowsStateMouseAndDisabledFlag)
{
    const struct {
        bool checked;
        bool over;
        bool disabled;
        const char* shown;
    } cases[] = {
        {false, false, false, "normal"},
        {false, true, false, "over"},
        {false, true, true, "disabled"},
        {true, false, false, "check_normal"},
        {true, true, false, "check_over"},
        {true, true, true, "check_disabled"},
    };
    ZKCheckBox* box = Box(kAllSix);
    for (const auto& c : cases) {
        box->SetChecked(c.checked);
        box->mIsOver = c.over;
        box->SetDisabled(c.disabled);
        box->Update();
        EXPECT_EQ(Shown(*box), c.shown);
    }
}

// A missing over element and one with an undeclared image must act alike: the box keeps its normal
// picture instead of showing nothing.
TEST_F(ZKCheckBoxTest, HoverWithoutAnOverImageShowsTheNormalTexture)
{
    for (const char* over : {"", R"(<texture id="over" texture="undeclared"/>)"}) {
        ZKCheckBox* box = Box(std::string(R"(<texture id="normal" texture="green"/>)") + over);
        box->mIsOver = true;
        box->Update();
        EXPECT_EQ(Shown(*box), "normal") << over;
    }
}

TEST_F(ZKCheckBoxTest, ReleaseOverTheBoxTogglesItOnceTheNextUpdateShowsIt)
{
    ZKCheckBox* box = Box(kAllSix);
    box->Update();
    Click(25, 25);
    EXPECT_TRUE(box->IsChecked());
    // The value has already changed, but the picture is still the one from the first update. The
    // next update changes both parts at once, to checked and hovered.
    EXPECT_EQ(Shown(*box), "normal");
    box->Update();
    EXPECT_EQ(Shown(*box), "check_over");
    Click(25, 25);
    EXPECT_FALSE(box->IsChecked());
}

// The press alone does not toggle the box. The release at (100, 100) comes after the mouse has
// left, so the value stays as it was.
TEST_F(ZKCheckBoxTest, ReleaseAfterTheMouseLeftDoesNotToggle)
{
    ZKCheckBox* box = Box(kAllSix);
    mManager->MouseMove(25, 25);
    mManager->MouseDown(25, 25, 0, 1);
    mManager->MouseMove(100, 100);
    mManager->MouseUp(100, 100, 0, 1);
    EXPECT_FALSE(box->IsChecked());
}

TEST_F(ZKCheckBoxTest, DisabledBoxDoesNotToggle)
{
    ZKCheckBox* box = Box(kAllSix);
    box->SetDisabled(true);
    Click(25, 25);
    EXPECT_FALSE(box->IsChecked());
}

// The pixel's colours are already multiplied by its alpha. Half the dialog's alpha gives about
// 127, so full red and blue read 127 as well, not 255, and green stays 0. A tolerance of 1 allows
// for rounding of 127.5.
TEST_F(ZKCheckBoxTest, ColourMultipliersTintTheBoxAndItsAlphaFollowsTheTree)
{
    ZKDialog dialog(nullptr, mEngine.get());
    dialog.SetVisible(true);
    dialog.SetAlpha(0.5f);
    auto* box = new ZKCheckBox(&dialog);
    box->LoadFromXml(Parse(R"(<element width="10" height="10" visible="true">
        <texture id="normal" texture="white"/></element>)"));
    dialog.AddChild("box", box);
    // Set before Update, so that the update and the drawing after it work with the new
    // multipliers.
    box->mColorR = 1.0f;
    box->mColorG = 0.0f;
    box->mColorB = 3.0f; // out of range: taken as 1
    box->Update();
    const uint32_t pixel = DrawAlone(*box).GetPixel(5, 5);
    EXPECT_NEAR(int(pixel >> 24), 127, 1);
    EXPECT_NEAR(int((pixel >> 16) & 0xff), 127, 1);
    EXPECT_EQ((pixel >> 8) & 0xff, 0u);
    EXPECT_NEAR(int(pixel & 0xff), 127, 1);
}

} // namespace
